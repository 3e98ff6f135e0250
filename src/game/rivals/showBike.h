// A rival bike that only shows off at the start of a race: it rides its own lane for the first
// 15 s, steps round the cars ahead (to the side the player is not on), revs up once the race is
// on, falls when a car hits it and gets up 20 units further on, and then switches itself off.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/rivals/taggedObjects.h"

namespace eng {
class Animation;
class RigidBody;
class WheelCollider;
}  // namespace eng

class showBike : public eng::Component {
 public:
  ENG_COMPONENT(showBike)
  showBike();

  static constexpr float kShowTime = 15;  // s before it switches itself off

  // Scene wiring.
  eng::Ref<eng::GameObject> com;          // centre-of-mass marker
  eng::WheelCollider* wheel_r = nullptr;  // its rear wheel
  bool reduce = false;                    // brake instead of accelerate

  // State.
  float xPosition = 0;  // the lane it steers to
  bool avoidCar = false;
  bool FollowPlayer = false;  // never set: it keeps to itself
  int layerMask = 512;        // the side probe sees the player's layer only
  eng::Ref<eng::GameObject> targetObj;
  float dist = 0;

  // Scheduled by name.
  void disable();
  void setPos();

  void start() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  eng::Animation* bikeAnimation() const;  // on its fourth child
  void playOnRider(const char* clip);

  eng::RigidBody* body_ = nullptr;
  TaggedObjects cars_{"car"};
};
