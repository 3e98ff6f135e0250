// The helicopter of the helicopter levels: it hovers 50 units ahead of the player drifting
// across the road, and every 4 s its launcher fires a missile that homes on the player for a
// moment and then flies straight on. After a revival it holds fire for three cycles.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/combat/enemyRider.h"
#include "game/combat/projectilePool.h"

namespace eng {
class AudioSource;
class ParticleEmitter;
}  // namespace eng
class heavyBikeTurns;

class heliControls : public eng::Component {
 public:
  ENG_COMPONENT(heliControls)
  heliControls();

  static constexpr float kAhead = 50;   // units ahead of the bike
  static constexpr float kCycle = 4;    // s between shots
  static constexpr float kDrift = 20;   // sideways speed factor on `val`
  static constexpr int kHoldCycles = 3; // cycles of silence after a revival

  // Shared race state (registered, so every race starts from its default).
  static inline bool heliMove = false;  // fire now
  static inline bool revive = false;    // hold fire after a revival

  eng::Ref<eng::GameObject> playerBike;
  float val = 0;          // sideways drift rate
  bool check = true, resetOnce = true;
  int counter = 0;

  void rand();
  void resetBool();

  void awake() override;
  void update() override;

 private:
  eng::AudioSource* audio_ = nullptr;
};

class heliMissileShoot : public eng::Component, public combat::riderCopies {
 public:
  ENG_COMPONENT(heliMissileShoot)
  heliMissileShoot();

  // Missiles made with the scene: one leaves every 4 s and each is gone 8 s later at the
  // latest (mostly once the player has passed it), so three are out at the most.
  static constexpr int kMissiles = 4;

  const char* rocket1 = "heliMissile";  // prefab of a missile
  const char* target = "heliTarget";    // prefab of a target marker
  eng::Vec3 targetPos{0, 0, 0};
  eng::Ref<eng::GameObject> bike;
  heavyBikeTurns* bikeScript = nullptr;
  int levelID = 2;  // the copies of the rider's state come from riderCopies
  int shots = 0;  // missiles fired this race
  combat::ProjectilePool missiles;  // of `rocket1`, filled a second into the race

  void Shoot();
  void revive();
  void Target();
  void fillPool();

  void awake() override;
  void start() override;
  void update() override;
};

// A missile is armed each time it is switched on (fresh from its prefab or taken from the
// launcher's pool): its body shown, its blast back on it and off.
class heliMissileScript : public eng::Component {
 public:
  ENG_COMPONENT(heliMissileScript)
  heliMissileScript();

  static constexpr float kFollowFor = 1;  // s of homing unless the level says less
  static constexpr float kLifetime = 8;   // s before a missile that met nothing is removed

  eng::Ref<eng::GameObject> bomb;       // the object tagged "Player"
  eng::Ref<eng::GameObject> explotion;  // the blast, detached when it goes off
  eng::ParticleEmitter* explosion = nullptr;
  float speed = 30;  // units per second; the level's row sets it
  bool follow = true, once = true, bombHit = false;
  int levelID = 0;   // the stored "levels"

  void followPlayerOff();
  void reset();
  void putAway();  // the missile and its blast, wherever that went

  void onEnable() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void struck(const eng::GameObject* other);
};
