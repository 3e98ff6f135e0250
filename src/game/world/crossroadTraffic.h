// Crossroad traffic. Crossroad groups stand at the junctions (chowkTrafficManagement deals them
// onto the junctions at random). The nearest crossroad car ahead of the rider drives across
// the road once the rider is within 25 units (findTarget, on the bike); a car that should stop
// screeches, smokes and brakes in its "carStopper" zone when the rider is about to pass, waits
// 5 s and drives on (carStop). A car in a group named with "opposite" releases the group's
// first child, an oncoming car, as it starts. Cars go back to their start once 10 units behind
// the rider.
//
// A group:  group root [0] oncoming car (oppositeCar; only in "opposite" groups)
//                      crossroad car (isMove) > body collider (tag "chowkCar"), stop detector
//                        (carStop), wheels
//                      zones "carSound", "carStopper" (and "oppositeCarSound", "oppositeCarStopper")
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
struct AudioClip;
class AudioSource;
}  // namespace eng
class heavyBikeTurnControls;
class turnLevelcontrols;

// The four wheels of a crossroad or oncoming car and how they turn.
struct crossWheels {
  std::array<eng::Ref<eng::GameObject>, 4> wheels;
  // bikes spin their wheels about z at 400 degrees per second, "Low" cars about z at 200,
  // others about x at 200.
  void spin(bool bike, bool low, float dt) const;
};

class chowkTrafficManagement : public eng::Component {
 public:
  ENG_COMPONENT(chowkTrafficManagement)

  // The junctions along the road, about 95 apart.
  static constexpr std::array<float, 16> kJunctions{
      -847.21f, -753, -656.95f, -561.51f, -466.42f, -370.65f, -275.9f, -179.6f,
      -85.46f,  10.25f, 105.13f, 200.91f, 295.45f, 390.81f, 486.07f, 581.47f};

  std::vector<float> Zpos;
  std::vector<eng::Transform*> hurdles;  // the crossroad groups
  int totalPosition = 0;

  void awake() override;
};

class isMove : public eng::Component {
 public:
  ENG_COMPONENT(isMove)

  static constexpr float kResetBehind = 10;

  eng::Ref<eng::GameObject> player;
  float pos_x = 0, pos_y = 0, pos_z = 0;  // starting local position
  bool rotateTire = false;                // driving
  crossWheels wheels;
  bool opposite = false;
  eng::Ref<eng::GameObject> oppositeCarToMove;
  bool bike = false, low = false;

  void start() override;
  void update() override;

 private:
  eng::AudioSource* audio_ = nullptr;
};

class oppositeCar : public eng::Component {
 public:
  ENG_COMPONENT(oppositeCar)

  eng::Ref<eng::GameObject> player;
  bool translate = false;  // driving
  float pos_x = 0, pos_y = 0, pos_z = 0;
  crossWheels wheels;
  bool bike = false, low = false;

  void start() override;
  void update() override;

 private:
  eng::AudioSource* audio_ = nullptr;
};

class findTarget : public eng::Component {
 public:
  ENG_COMPONENT(findTarget)

  static constexpr float kReach = 25;             // the nearest car ahead this close crosses
  static constexpr float kSpeed = 50, kBoostSpeed = 70;  // x the physics step, per frame

  // Defined and registered in the source file.
  static bool startmove;  // the nearest crossroad car is within reach
  static bool carBrake;   // a crossroad car is braking

  eng::Ref<eng::GameObject> target_obj;
  eng::Ref<eng::GameObject> player;  // the bike in the scene, its rider model once started
  float dist = 0;
  bool isboost = false;
  int levelNumber = 9;
  isMove* carScript = nullptr;

  void start() override;
  void update() override;

 private:
  std::vector<eng::Ref<eng::GameObject>> cars_;  // every "chowkCar" of the scene, found at start
};

class carStop : public eng::Component {
 public:
  ENG_COMPONENT(carStop)
  carStop();

  static constexpr float kWait = 5;  // s a braking car waits

  isMove* script = nullptr;
  const eng::AudioClip* brakeSound = nullptr;
  eng::Ref<eng::GameObject> player;  // the rider model
  int levelID = 0;                   // 1 harley rider, 0 heavy-bike rider
  heavyBikeTurnControls* playerScript = nullptr;
  turnLevelcontrols* playerScript1 = nullptr;
  bool levelClear = false, playerCrashed = false;
  bool shouldStop = false;           // this car brakes for the rider
  bool playAudioOnce = true, stopOnce = true;
  eng::Ref<eng::GameObject> smoke;   // tyre smoke
  std::string smokePrefab = "tyreSmoke";  // the copy on the second car, made at start
  bool twoCars = false;

  void setValue();

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  eng::GameObject* car() const;
  eng::AudioSource* carAudio() const;
  eng::GameObject* bikeRoot() const;
  bool aheadOfBike() const;
  void brakeEffect();
  void pauseCarSound();
  void makeSecondSmoke();

  eng::Ref<eng::GameObject> secondSmoke_;  // of `smokePrefab`, switched on by each brake
};
