// The target cars of the car hunt: a car group parked in a lane that drives off down the road
// when the player comes within 40 units, until it is blown up or nears the finish. The
// player's guns and missile wreck it through the hunted-car interface.
//
//   group (huntTarget)
//     [0] the intact car   -> its collider (tag "newLevelHurdle", layer 14)
//     [1] the wreck        (shown when the car is blown up)
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/combatTargets.h"

class huntTarget : public eng::Component, public huntedCar {
 public:
  ENG_COMPONENT(huntTarget)

  static constexpr float kWakeDistance = 40;  // starts when the player is this close behind
  static constexpr float kFinishGap = 2;      // stops this close to the finish
  static constexpr float kSpeed = 5;          // units per second

  eng::Ref<eng::GameObject> player;      // the object tagged "Player"
  eng::Ref<eng::GameObject> finishLine;  // else the object tagged "Finish"
  bool startMoving = false;

  void start() override;
  void update() override;
};

namespace combat {
// The hunted car a collider belongs to (on its car's parent, the group); nullptr when none.
huntedCar* huntedCarOf(eng::GameObject* col);
// Blows up the hunted car of collider `col`: one car off the hunt's count, its wreck shown and
// the intact car hidden. False (and nothing done) when col is not a hunted car's or the car is
// wrecked already.
bool wreckHuntedCar(eng::GameObject* col);
}  // namespace combat
