// Lane traffic: cars that drive ahead in the rider's direction on the four lanes at a fixed
// speed, start when the rider comes within 40 units, may change lane with blinking
// indicators, and stop for good once the rider has passed them.
//
// A lane car:  root (startMove; turned half a turn, so its backward axis points along +z)
//                [0] body (newLevelCarMove): model, wheels, blinkers and their glow
//                      collider "laneCar" (tag "car", layer 14; laneChangeCollision, carCollision)
//                [1] wreck (shown when the rider's weapons destroy the car)
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/combatTargets.h"

#include <string>

namespace eng {
class MeshRenderer;
}

// A headlight's lens flare: a glowing sprite whose brightness the car sets.
class lensFlare : public eng::Component {
 public:
  ENG_COMPONENT(lensFlare)
  float brightness = 0.15f;  // 0..1; drawn as the glow's opacity
  eng::MeshRenderer* glow = nullptr;
  void setBrightness(float b);
  void awake() override;
};

// A lane car's gate, and on the car-hunt levels the hunted car the weapons wreck.
class startMove : public eng::Component, public huntedCar {
 public:
  ENG_COMPONENT(startMove)

  static constexpr float kWakeDistance = 40;  // starts when the rider is this close behind
  static constexpr float kFinishGap = 2;      // stops this close to the finish

  // hitCounter (weapon hits taken) and missileHit (blown up: stopped for good) come from
  // huntedCar.
  eng::Ref<eng::GameObject> player;      // the object tagged "Player"
  eng::Ref<eng::GameObject> finishLine;  // else the object tagged "Finish"
  bool startMoving = false;
  eng::Ref<lensFlare> laser, subtle;     // the headlights' flares

  void start() override;
  void update() override;
};

class newLevelCarMove : public eng::Component {
 public:
  ENG_COMPONENT(newLevelCarMove)
  newLevelCarMove();

  static constexpr float kClearanceRay = 0.75f;  // a car this close ahead is cleared away
  static constexpr float kClearedJump = 65;      // how far on a cleared car is moved
  static constexpr float kLaneSeconds = 20;      // between lane decisions
  static constexpr float kBlinkEvery = 0.2f;

  float currentLane = 0;
  bool moveTowardLane1 = false, moveTowardLane2 = false, moveTowardLane3 = false,
       moveTowardLane4 = false;
  float Lane1 = 1.46f, Lane2 = 2.42f, Lane3 = 3.32f, Lane4 = 4.11f;
  float target = 0;
  eng::Ref<eng::GameObject> player;  // the player's bike
  bool checkForLaneChange = false;
  std::string move = "start";        // copy of the race mode
  float normalSpeed = 5, tiltSpeed = 0.3f;  // units per second
  eng::Ref<eng::GameObject> leftIndicator, rightIndicator, leftspotlight, rightspotlight;
  int levelNumber = 0;
  bool movingLeft = false, movingRight = false;
  bool turnLeftIndicatorOn = false, turnrightIndicatorOn = false;
  float myTimer = 1;
  eng::Ref<eng::GameObject> WheelFL, wheelRL, wheelFR, wheelRR;
  bool keepMoving = true;
  startMove* script = nullptr;
  bool reset = true;  // blinker phase

  // Forward and sideways speed for a selected bike number (others keep the given values).
  static void speedsFor(int bikeCount, float& normal, float& tilt);

  void checkForIndicator();
  void turnOffIndicator();
  void laneReset();
  void leftIndicatorSetting();
  void rightIndicatorSetting();

  void start() override;
  void update() override;

 private:
  void clearAhead();
  void steer(float dt);
  void lean(float yaw, float roll, float dt);
  void spotlights(bool on);
  eng::Transform* root_ = nullptr;
  bool firstLook_ = true;
};

// On a lane car's collider: the rider's touch stops the car's lane change.
class laneChangeCollision : public eng::Component {
 public:
  ENG_COMPONENT(laneChangeCollision)
  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  void touched(const eng::GameObject* other);
};

// On a lane car's collider: of two cars that touch, the one ahead is cleared away.
class carCollision : public eng::Component {
 public:
  ENG_COMPONENT(carCollision)
  carCollision();
  void disable();
  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  void touched(eng::Collider* other);
};

// A collider that counts as a car to the clearing rules: layer 14, named with "Car" or "barrel".
bool isClearableCar(const eng::Collider* c);
