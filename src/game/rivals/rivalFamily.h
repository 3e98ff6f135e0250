// The older rival riders, kept for the scenes of the wide road (the free-ride and endless roads,
// about twice as wide as the career road): the same rubber band and the same frame as the
// career rivals (newLevelHarley), with wider lanes, wider dodges and simpler falls.
//
//   level1Harley   the pair of the wide road: a left one (isleft 1) waiting far behind and a
//                  right one (isleft 0) riding from 50 ahead; dodges hurdles, has a side sensor
//                  (level1PlayerDetection)
//   followPlayer   a lone chaser coming from 400 behind on its own lane; steps round cars
//   newlevelHeavy  the tall rider on the far lane (x 8.5), from 5 behind; dodges hurdles
//   enemy_movement the endless road's rider: rubber band only, a random costume each time
//
// What differs between the first three is their `WideRoadRules` and their lanes; the rules
// they share live in `wideRoadRider`.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/rivals/taggedObjects.h"

#include <array>
#include <string_view>

namespace eng {
class RigidBody;
struct Texture;
class WheelCollider;
}  // namespace eng
class heavyBikeTurnControls;
class turnLevelcontrols;

// How one wide-road member differs from the others.
struct WideRoadRules {
  float followAfter;          // s from start to following
  std::string_view dodgeTag;  // what it steers round
  float dodgeWindow;          // obstacle within this much across (either side) is dodged
  float probeLength;          // side probe from (x + 0.6, y + 1)
  bool probeSeesPlayerOnly;   // the probe is blocked by the player only (not other bikes)
  float passAt;               // dodge lane: obstacle x ± this
  const char* fallModel;      // rider model that plays "death" when a car hits it
};

// The shared rules of the wide-road members.
class wideRoadRider : public eng::Component {
 public:
  explicit wideRoadRider(const WideRoadRules& rules);

  static constexpr float kDodgeWithin = 35;   // obstacles further ahead are ignored
  static constexpr float kDodgeDone = 0.5f;   // within this of the dodge lane the dodge is over
  static constexpr float kParkBehind = 100;   // parked this far behind the player
  static constexpr float kResetAfter = 5;     // s to parking after a fall or the player's crash
  static constexpr float kGetUpAfter = 3;     // s from a car's hit to getting up
  static constexpr float kGetUpSkip = 20;     // getting up puts it this far forward

  // Scene wiring.
  eng::Ref<eng::GameObject> com;                // centre-of-mass marker
  eng::WheelCollider* wheel_r = nullptr;        // own rear wheel
  eng::Ref<eng::WheelCollider> wheel_r_player;  // the player's rear wheel
  eng::Ref<eng::GameObject> playerTransform;    // the player's bike
  eng::Ref<heavyBikeTurnControls> heavyPlayer;
  eng::Ref<turnLevelcontrols> harleyPlayer;
  std::array<eng::Texture*, 5> bike{};
  std::array<eng::Texture*, 5> biker{};

  // State (as newLevelHarley's).
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> childPlayer;
  float own_vel_magnitude = 0, player_vel_magnitude = 0;
  bool flag = false;
  float player_patchup_speed = 0.75f;
  bool crash = false, skipClick = false, itselfCrashed = false, death = false;
  float xPosition = 0;
  bool xOnce = true;
  bool avoidCar = false;
  bool FollowPlayer = false;
  bool isCrashed = false;
  int layerMask = 512;
  bool resetOnce = true;
  eng::Ref<eng::GameObject> targetObj;
  float dist = 0;
  int bikeCostume = 0, bikerCostume = 0;
  bool playerLeftSide = false, playerRightSide = false, playerAhead = false;

  const WideRoadRules& rules() const { return rules_; }
  eng::GameObject* GetTarget();
  void speed_up();
  void adopt_player_speed();
  void setPos();
  void resetPosition();
  void resetXonce() { xOnce = true; }
  void resetConstraints();
  void stopFollowing() { FollowPlayer = false; }
  void startFollowing() { FollowPlayer = true; }

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(const eng::Collision& c) override;

 protected:
  // The member's lanes.
  virtual float startLane() const = 0;  // xPosition at start
  virtual float edgeLane() const = 0;   // far ahead of the player, after isCrashed, getting up
  virtual float boostLane() const = 0;  // while the player boosts away
  virtual float parkLane() const = 0;   // parked behind the player
  // Where following starts (or, for a member that waits, where it is parked).
  virtual void beginFollowing(float playerZ) = 0;
  // The player-ahead rule waits for a z gap of 2 (else it applies at any gap).
  virtual bool aheadNeedsGap() const { return true; }
  // The first rows of the player-ahead rule; false when none matched and the shared rows apply.
  virtual bool ownAheadRows(float px, float rx) = 0;
  // The rider model that plays "race" when it gets up, and the costume it is dressed in.
  virtual eng::GameObject* getUpModel() const;
  virtual void dress(bool gettingUp) = 0;

  eng::GameObject* child(std::string_view name) const;
  void moveTo(float x, float z);  // y kept

 private:
  eng::Routine startFollow();
  void playerAheadRule();
  void dodge();
  void sideApproach();
  void heightGuard();
  void copyPlayerState();
  eng::Transform* playerRoot() const;
  float playerTorque() const;

  const WideRoadRules& rules_;
  TaggedObjects obstacles_;
  eng::RigidBody* body_ = nullptr;
  eng::Ref<eng::RigidBody> playerBody_;
};

class level1Harley : public wideRoadRider {
 public:
  ENG_COMPONENT(level1Harley)
  static const WideRoadRules kRules;
  level1Harley() : wideRoadRider(kRules) {}

  int oppoBikeID = 0;                // 0 fat rider, 1 tall rider
  int isleft = 0;                    // 1: waits behind until called; 0: rides from 50 ahead
  float intendedxPosition = -3.8f;
  float extendedxPosition = -4.85f;

 protected:
  float startLane() const override { return intendedxPosition; }
  float edgeLane() const override { return extendedxPosition; }
  float boostLane() const override { return intendedxPosition; }
  float parkLane() const override { return extendedxPosition; }
  void beginFollowing(float playerZ) override;
  bool aheadNeedsGap() const override { return isleft != 1; }
  bool ownAheadRows(float px, float rx) override;
  eng::GameObject* getUpModel() const override;
  void dress(bool gettingUp) override;
};

class followPlayer : public wideRoadRider {
 public:
  ENG_COMPONENT(followPlayer)
  static const WideRoadRules kRules;
  followPlayer() : wideRoadRider(kRules) {}

  float originlaXPosition = 0;  // its own lane

 protected:
  float startLane() const override { return -3.8f; }
  float edgeLane() const override { return originlaXPosition; }
  float boostLane() const override { return -4; }
  float parkLane() const override { return -5; }
  void beginFollowing(float playerZ) override;
  bool ownAheadRows(float px, float rx) override;
  void dress(bool gettingUp) override;
};

class newlevelHeavy : public wideRoadRider {
 public:
  ENG_COMPONENT(newlevelHeavy)
  static const WideRoadRules kRules;
  static constexpr float kLane = 8.5f;  // the far lane it keeps to
  newlevelHeavy() : wideRoadRider(kRules) {}

 protected:
  float startLane() const override { return kLane; }
  float edgeLane() const override { return kLane; }
  float boostLane() const override { return kLane; }
  float parkLane() const override { return kLane; }
  void beginFollowing(float playerZ) override;
  bool ownAheadRows(float px, float rx) override;
  eng::GameObject* getUpModel() const override;
  void dress(bool gettingUp) override;
};

// The endless road's rider: only the rubber band (always on), its lane fixed at x -3.8.
class enemy_movement : public eng::Component {
 public:
  ENG_COMPONENT(enemy_movement)
  enemy_movement();

  static constexpr float kLane = -3.8f;

  eng::WheelCollider* wheel_r = nullptr;
  eng::Ref<eng::WheelCollider> wheel_r_player;
  eng::Ref<eng::GameObject> player;
  std::array<eng::Texture*, 5> bike{};
  std::array<eng::Texture*, 5> biker{};
  float own_vel_magnitude = 0, player_vel_magnitude = 0;
  bool flag = false;
  float player_patchup_speed = 0.7f;
  int oppoBikeNo = 0;  // 1 on the root named "heavybike endless": the tall rider
  bool death = false;
  bool resetOnce = true;

  void speed_up();
  void adopt_player_speed();
  void setPos();
  void resetPosition();

  void start() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  void dressAtRandom();
  eng::GameObject* riderModel() const;
  eng::RigidBody* body_ = nullptr;
  eng::Ref<eng::RigidBody> playerBody_;
  bool down_ = false;  // a car knocked it down: no torque until it gets up
};

// The wide road's side sensor for level1Harley: the player is to a side beyond 2.25 across (in
// the rider's frame), else ahead or behind. It never moves the rider.
class level1PlayerDetection : public eng::Component {
 public:
  ENG_COMPONENT(level1PlayerDetection)
  static constexpr float kSide = 2.25f;
  eng::Ref<eng::GameObject> otherTransform;  // the player's bike
  wideRoadRider* script1 = nullptr;          // the rider on the same object

  void start() override;
  void update() override;
};
