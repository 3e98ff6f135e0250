// The bomb strike of the strike level: as the player rides the last 2000 units, bombs fall
// onto the road 30 units ahead of him, one every 100 units of travel (every 50 from 1200 left)
// and, over the last 1000, two side by side, until the finish is 30 units away. Each bomb
// holder carries a falling bomb that bursts at the road, sinks away and puts its holder back
// for the next strike.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/combat/enemyRider.h"

namespace eng {
class ParticleEmitter;
}
class camShake;
class heavyBikeTurns;

class MissileFire : public eng::Component, public combat::riderCopies {
 public:
  ENG_COMPONENT(MissileFire)

  static constexpr float kAhead = 30;       // units ahead of the reference
  static constexpr float kY = 0.135f;
  static constexpr float kFar = 2000, kDouble = 1000, kCloser = 1200;  // units left

  eng::Ref<eng::GameObject> car;                  // what the strikes are placed ahead of
  eng::Ref<eng::GameObject> levelClearTransform;  // the level's end
  eng::Ref<eng::GameObject> missile1, missile2;   // the bomb holders
  int minDistance = 100;
  float lastPos = 0, z = 0;
  int levelID = 2;  // 2 heavy bike, 3 harley; the rider's state copies come from riderCopies
  heavyBikeTurns* bikeScript = nullptr;
  int strikes = 0;  // holders placed this race

  void awake() override;
  void update() override;

 private:
  void place(eng::GameObject* holder, float xMin, float xMax);
};

class missileRocket : public eng::Component {
 public:
  ENG_COMPONENT(missileRocket)

  static constexpr float kFall = 6;        // units per second along its forward
  static constexpr float kBurstAt = 0.35f; // height of the road's surface
  static constexpr float kGoneAt = -3;     // height where it is put back

  eng::Ref<eng::GameObject> explotion;
  eng::ParticleEmitter* explosion = nullptr;
  camShake* camshakeScript = nullptr;
  float shakeAmount = 0.05f, shakeDuration = 0.05f;
  eng::Vec3 startingPosition{0, 0, 0};
  bool once = true, bombHit = false;

  void reset();

  void start() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void burst();
  void struck(const eng::GameObject* other);
};
