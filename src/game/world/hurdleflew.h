// On a hurdle or cone: the first touch of the bike (or a player's attack) sends it flying
// forward; it is switched off 3 s later.
#pragma once

#include "engine/component.h"

class hurdleflew : public eng::Component {
 public:
  ENG_COMPONENT(hurdleflew)
  hurdleflew();

  bool forceonce = false;

  void start() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;

  void fly();
  void hide();
};
