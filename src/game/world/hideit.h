// On a roadside object: switched off a second after the rider has left it 5 to 10 units behind.
#pragma once

#include "engine/component.h"

class hideit : public eng::Component {
 public:
  ENG_COMPONENT(hideit)
  hideit();

  eng::Transform* player = nullptr;  // the rider model
  bool scoreOnce = true;

  void start() override;
  void update() override;
  void hide();
};
