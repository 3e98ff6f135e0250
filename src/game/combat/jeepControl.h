// The armoured jeep of the jeep levels: it closes in from far ahead, then rides 20 units ahead
// of the player weaving across the road while its launcher fires rockets. The player's guns
// take its ten hit points (pistol 1, shotgun 2, missile 3); at 0 it explodes, leaves its wreck
// and moves the finish to just behind it. On a level whose goal it is, the finish clears the
// level only once it is destroyed.
//
//   jeep root (jeepControl)          moves forward on its own while the player is down
//     enemyCar (tag "jeep")          the body the guns aim at, held 20 ahead of the bike
//       healthBar, impact flash, explodedJeep (the wreck, detached when it explodes)
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/combatTargets.h"

#include <string>

namespace eng {
struct AudioClip;
class AudioSource;
struct Material;
class MeshRenderer;
}  // namespace eng
class heavyBikeTurns;

class jeepControl : public eng::Component, public jeepTarget {
 public:
  ENG_COMPONENT(jeepControl)
  jeepControl();
  ~jeepControl() override;

  static constexpr int kHealth = 10;
  static constexpr float kStartAhead = 205;   // units ahead of the bike at the start
  static constexpr float kRideAhead = 20;     // units ahead once it has closed in
  static constexpr float kApproachSpeed = 40; // units per physics step length, closing in
  static constexpr float kAwaySpeed = 20;     // units per second while the player is down
  static constexpr float kWeave = 10;         // sideways speed factor on `val`
  static constexpr float kAchievementDistance = 1000;  // units left to the finish

  // Shared race state (registered, so every race starts from its default).
  static inline bool towardPlayer = true;  // still closing in on the player

  int health = kHealth;
  int levelNumber = 0;
  int levelID = 2;                     // 2 heavy bike, 3 harley
  eng::Ref<eng::GameObject> enemyCar;  // the moving jeep body
  eng::Ref<eng::GameObject> playerBike;
  eng::Ref<eng::GameObject> healthBar;  // its renderer shows one of the four materials
  eng::Material* new13 = nullptr;       // full
  eng::Material* new9 = nullptr;
  eng::Material* new1 = nullptr;
  eng::Material* new0 = nullptr;        // empty
  eng::Ref<eng::GameObject> shieldPickup;
  eng::Ref<eng::GameObject> impactGameobject;
  eng::Ref<eng::GameObject> explodedJeep;
  eng::Ref<eng::GameObject> levelClear;  // the finish marker
  const eng::AudioClip* hitSound = nullptr;
  const eng::AudioClip* exploisionSound = nullptr;
  float val = 0;        // sideways drift rate
  bool check = true;    // a new drift rate may be scheduled
  bool playerCrashed = false, playerDead = false;

  // A shot of the gun named in gunName landed.
  void onFire() override;
  // Scheduled by name.
  void rand();
  void offEffect();

  // The health bar's material for a health value.
  eng::Material* barFor(int hp) const;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void setUp();
  void explode();
  void playOnBike(const eng::AudioClip* clip);
  void showBar();
  heavyBikeTurns* bike_ = nullptr;
};
