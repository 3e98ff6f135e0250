// A rival biker of the career races: a physics bike with a driven rear wheel whose speed is
// tied to the player's like a rubber band (it accelerates while more than 3 units behind and
// copies the player's speed once ahead) and whose place across the road is one target,
// xPosition, eased towards every frame. Rules around that target bring it onto the player's
// flank to fight, step it round hurdles and mines, line it up with ramps and move it out of
// the way. It falls when it hits something beside the player and is put back on the road; it
// is parked behind the player while the player is down. On the rival's root, beside its body.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/rider/peerLinks.h"
#include "game/rivals/taggedObjects.h"

#include <array>

namespace eng {
struct AudioClip;
class Collider;
class RigidBody;
struct Texture;
class WheelCollider;
}  // namespace eng
class heavyBikeTurnControls;
class turnLevelcontrols;
namespace levels {
struct LevelRules;
}

class newLevelHarley : public eng::Component, public RivalFollower {
 public:
  ENG_COMPONENT(newLevelHarley)
  newLevelHarley();

  // Scene wiring.
  const eng::AudioClip* explosionSound = nullptr;  // a mine blows the rival up
  eng::Ref<eng::GameObject> com;                   // centre-of-mass marker
  eng::WheelCollider* wheel_r = nullptr;           // own rear wheel (on this rival's tree)
  eng::Ref<eng::WheelCollider> wheel_r_player;     // the player's rear wheel: its torque is copied
  eng::Ref<eng::GameObject> playerTransform;       // the player's bike
  eng::Ref<heavyBikeTurnControls> heavyPlayer;     // the player's controllers
  eng::Ref<turnLevelcontrols> harleyPlayer;
  std::array<eng::Texture*, 5> bike{};             // costume textures of the bike ...
  std::array<eng::Texture*, 5> biker{};            // ... and of the biker
  int oppoBikeID = 0;  // model type: 0 fat rider ("biker_fat-01", "bike_body"), 1 tall ("biker-v3", "bike_crb")
  int isleft = 0;      // 1 the rival of the left edge, 0 the right one
  float intendedxPosition = -3.8f;   // lane taken when following starts and after a boost
  float extendedxPosition = -4.85f;  // edge lane after resets, knock-outs and far from the player

  // State.
  bool attackedThroughGun = false;   // a pistol knock-out: hold extendedxPosition
  eng::Ref<eng::GameObject> player;  // the player's bike (tag "Player")
  eng::Ref<eng::GameObject> childPlayer;  // the player's rider model
  float own_vel_magnitude = 0, player_vel_magnitude = 0;
  bool flag = false;                 // matched the player's speed once while ahead
  float player_patchup_speed = 0.75f;
  bool crash = false;                // the player was knocked down (copied each frame)
  bool skipClick = false;            // the player is being put back on the bike (each step)
  bool itselfCrashed = false;        // this rival is down
  bool death = false;                // the player is dead (copied each frame)
  float xPosition = 0;               // target x
  bool xOnce = true;                 // the side nudges are armed
  bool avoidCar = false;             // a dodge or ramp line-up is under way
  bool FollowPlayer = false;         // rubber band on; off: mirror the player
  void followPlayer(bool on) override { FollowPlayer = on; }
  bool isCrashed = false;            // one-frame request: back to the edge lane
  int layerMask = 512;               // side probes see layer 9 only
  bool resetOnce = true;             // one scheduled reset per fall
  eng::Ref<eng::GameObject> targetObj;
  float dist = 0;
  int bikeCostume = 0, bikerCostume = 0;
  bool playerLeftSide = false, playerRightSide = false, playerAhead = false;  // newPlayerDetection
  int playerBikeID = 1;              // 1 heavy bike, 0 harley
  int levelID = 1;                   // "levels"

  // Nearest obstacle (or ramp start) ahead of the rival, or nullptr.
  eng::GameObject* GetTarget();
  eng::GameObject* GetRamp();
  void speed_up();
  void adopt_player_speed();
  // Scheduled by name.
  void setPos();
  void resetPosition();
  void resetXonce();
  void resetConstraints();
  // Called by the steering and the revival.
  void stopFollowing();
  void startFollowing();
  void revive();  // the player revived: pending parking and getting up are dropped

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;

  // One frame of the rules, for tests that drive the rival without the engine's frame.
  static constexpr float kEase = 0.1f;

 private:
  eng::Routine startFollow();
  void ease();
  void heightGuard();
  void playerAheadRule();
  void lateralRules();
  void dodge(eng::GameObject* obstacle);
  void rampLineUp(eng::GameObject* ramp);
  void sideApproach();
  static bool raceRunning();
  bool probeFree(float dirX, float length) const;
  bool nearPlayer() const;
  void fall();
  void skipAhead();
  void dress();
  void advanceCostume();
  void playOnRider(const char* clip);
  float playerMotorTorque() const;
  eng::Transform* playerRoot() const;

  const levels::LevelRules* level_ = nullptr;
  // The things looked for ahead, gathered once per scene by each rival (a list kept across
  // engines would hold the last race's objects).
  TaggedObjects obstacles_{"newLevelHurdle"};
  TaggedObjects ramps_{"rampStart"};
  eng::RigidBody* body_ = nullptr;
  eng::Ref<eng::RigidBody> playerBody_;
  eng::GameObject* rider_ = nullptr;  // the rider model "opponentFatguy" (own child)
};
