// The opening camera move of a race: one of three moves around the player in rotation from
// race to race, then the hand-over to the race camera, which enables steering, attacks and
// pausing.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
class Animation;
}

class startAnimation : public eng::Component {
 public:
  ENG_COMPONENT(startAnimation)
  startAnimation();

  static inline int counter = 0;  // which opening comes next: 1, 2, 3, 1, ... over races

  bool startCounter = true;            // the object still has to be placed for the opening
  eng::Ref<eng::GameObject> MainCamera;  // the race camera, shown when the opening ends
  eng::Ref<eng::GameObject> healthbar;   // HUD health bar, hidden during the opening

  static constexpr float kLength = 5.95f;  // seconds of game time

  void startanimating();
  void AnimationCompleted();
  void turnThisOff();

  void start() override;

 private:
  eng::Animation* anim_ = nullptr;
};
