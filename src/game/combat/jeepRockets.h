// The armoured jeep's rocket launcher and its rockets. The launcher waits 12 s, then fires at
// the player every 5 s (4 s with 1500 units left, 2 s with 700); after the player goes down it
// tries again 7 s later, and after a revival it holds fire for 10 s + 1 s. A rocket aims at
// the player with a little sideways error, flies at 50 units per second and pays 50 to the
// race's money when it misses and falls behind.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/enemyRider.h"
#include "game/combat/projectilePool.h"

namespace eng {
struct AudioClip;
}
class heavyBikeTurns;
class jeepControl;

class Rocketshoot : public eng::Component, public combat::riderCopies {
 public:
  ENG_COMPONENT(Rocketshoot)
  Rocketshoot();

  static constexpr float kFirstShot = 12;     // s after the start
  static constexpr float kRetryAfterDown = 7; // s after the player went down
  static constexpr float kReviveHold = 10;    // s of silence after a revival
  static constexpr float kNear = 1500, kNearer = 700;  // units left to the finish
  // Rockets made with the scene: one leaves every 2 s at the most and each is gone within a
  // second or two (past the player or on him), so four are never all in the air.
  static constexpr int kRockets = 4;

  // Shared race state (registered, so every race starts from its default).
  static inline float shootRange = 5;     // s between shots
  static inline bool jeepRevive = false;  // a revival asked for the pause

  jeepControl* jeep = nullptr;
  eng::Ref<eng::GameObject> bike;  // the player's bike root
  heavyBikeTurns* bikeScript = nullptr;
  const char* rocket = "jeepRocket";  // prefab of a rocket
  const eng::AudioClip* missileFireSound = nullptr;
  int levelID = 2;  // the copies of the rider's state come from riderCopies
  int shots = 0;  // rockets fired this race
  combat::ProjectilePool rockets;  // of `rocket`, filled a second into the race

  void Shoot();
  void reviveOff();
  void revive();
  void fillPool();

  void awake() override;
  void start() override;
};

// A rocket is armed each time it is switched on (fresh from its prefab or taken from the
// launcher's pool) and put away by switching it off.
class RocketDestroy : public eng::Component {
 public:
  ENG_COMPONENT(RocketDestroy)
  RocketDestroy();

  static constexpr float kLifetime = 12;  // s
  static constexpr float kSpeed = 50;     // units per second
  static constexpr float kAim = 1.2f;     // most sideways error of the aim
  static constexpr int kMissPay = 50;     // paid when it falls behind the player
  static constexpr float kBehind = 0.5f;  // units behind the player that count as a miss

  // Shared race state (registered, so every race starts from its default).
  static inline bool hit = false;  // a rocket has just hit the player
  static inline eng::Ref<eng::GameObject> bike;  // the player, as the last rocket found it

  void onEnable() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void struck(const eng::GameObject* other);
  void putAway();
  eng::Ref<eng::GameObject> player_;
  bool done_ = false;
};
