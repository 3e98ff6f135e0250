// On a roadside prop the bike knocks over: close to the rider's line (or anywhere near while
// boosting) it gets a free body and is switched off 3 s later.
#pragma once

#include "engine/component.h"

class Hit : public eng::Component {
 public:
  ENG_COMPONENT(Hit)
  Hit();

  eng::Transform* player = nullptr;  // the rider model (the bike in the scene, replaced at start)
  bool once = false;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

  void knockOver();
  void hide();
};
