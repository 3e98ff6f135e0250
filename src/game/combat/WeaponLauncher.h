// A gun's launcher: spawns what the player sees of a shot (the projectiles, the muzzle flash,
// the ejected case, the shot sound) and spends one round of "ammos". Whether a shot hits is
// decided by weaponAI::pistolDamage, not by the projectiles. What it throws comes from pools
// made when the launcher wakes, sized for what one launcher can have in the air at once at its
// fire rate, so shooting allocates nothing.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/projectilePool.h"

#include <string>
#include <vector>

namespace eng {
struct AudioClip;
class AudioSource;
}  // namespace eng

class WeaponLauncher : public eng::Component {
 public:
  ENG_COMPONENT(WeaponLauncher)

  std::string Missile;                             // projectile prefab
  std::vector<eng::Ref<eng::GameObject>> MissileOuter;  // muzzle points, used in turn
  int NumBullet = 1;         // projectiles per shot
  float Spread = 1;          // random offset of each projectile's direction, in hundredths
  float ForceShoot = 60;     // push along the direction (units per second without a body)
  float MissileLifeTime = 0.6f;  // s a projectile without a body flies
  float FireRate = 0.1f;     // s between shots at the least
  std::string Muzzle;        // muzzle-flash prefab
  float MuzzleLifeTime = 0.06f;
  std::string Shell;         // ejected case prefab
  eng::Ref<eng::GameObject> ShellOuter;
  float ShellLifeTime = 0.8f;
  float ShellOutForce = 1.5f;
  std::vector<const eng::AudioClip*> SoundGun;
  float nextFireTime = 0;

  // One shot (see the source for the order of its steps).
  void Shoot();
  int shotsFired() const { return shots_; }
  // Makes the pools of the projectiles, flashes and cases (done when it wakes).
  void fillPools();
  // Copies of each kind that can be out at once: the shots fired within `lifetime`, one more.
  int shotsInFlight(float lifetime) const;

  void awake() override;

 private:
  size_t currentOuter_ = 0;
  int shots_ = 0;
  eng::AudioSource* audio_ = nullptr;
  combat::ProjectilePool missiles_, muzzles_, shells_;
};
