/*
 * Turns a press of the trigger into the visible and audible parts of a shot. awake() finds or adds
 * the audio source and fills one pool for each prefab that is named; Shoot() then pays the round,
 * tests the fire rate and takes a flash, projectiles and a case from those pools. The pool sizes
 * rest on the same two-period gap that Shoot() enforces, so the two must change together.
 */
#include "game/combat/WeaponLauncher.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/projectileMover.h"
#include "game/profile/profile.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>

namespace {
// Caps the shots counted for a pool, before projectiles per shot are multiplied in: 16 shots of 3
// projectiles still make 48 copies.
constexpr int kMostShotsInFlight = 16;

// What a pooled copy flies with and how long it lives; a copy without a mover gets one.
projectileMover& launched(eng::GameObject* o, float lifetime) {
  auto* m = o->getComponent<projectileMover>();
  if (!m) {
    m = o->addComponent<projectileMover>();
    // The muzzle flash is given no velocity by its caller, so an added mover has to start at rest.
    m->velocity = {0, 0, 0};
  }
  m->lifetime = lifetime;
  return *m;
}
}  // namespace

void WeaponLauncher::awake() {
  audio_ = getComponent<eng::AudioSource>();
  if (!audio_) audio_ = gameObject()->addComponent<eng::AudioSource>();
  fillPools();
}

int WeaponLauncher::shotsInFlight(float lifetime) const {
  // A shot is refused until two fire-rate periods have passed since the last one.
  const float gap = std::max(2 * FireRate, 1.0f / 60.0f);
  // A flash of 0.06 s at a fire rate of 0.1 s gives 0.06 / 0.2 = 0.3, rounded up to 1, plus one: 2
  // copies. The floor of 1/60 s on the gap keeps a fire rate of 0 from dividing by zero.
  const int n = static_cast<int>(std::ceil(std::max(lifetime, 0.0f) / gap)) + 1;
  return std::min(n, kMostShotsInFlight);
}

void WeaponLauncher::fillPools() {
  eng::Engine& e = gameObject()->engine();
  if (!Missile.empty()) {
    missiles_.configure(Missile, shotsInFlight(MissileLifeTime) * std::max(NumBullet, 1));
    missiles_.fill(e);
  }
  if (!Muzzle.empty()) {
    muzzles_.configure(Muzzle, shotsInFlight(MuzzleLifeTime));
    muzzles_.fill(e);
  }
  if (!Shell.empty()) {
    shells_.configure(Shell, shotsInFlight(ShellLifeTime));
    shells_.fill(e);
  }
}

void WeaponLauncher::Shoot() {
  namespace key = profile::key;
  auto& p = platform::prefs();
  const int rounds = p.getInt(key::ammos);
  if (rounds < 1) return;
  // The round is spent before the fire-rate test: a shot pressed too soon still costs it.
  p.setInt(key::ammos, rounds - 1);

  const float now = eng::Time::time();
  // nextFireTime already holds the last shot's time plus one period: after a shot at 1.0 s with a
  // rate of 0.1 it is 1.1, and the next must come later than 1.2.
  if (now <= nextFireTime + FireRate) return;
  nextFireTime = now;
  ++shots_;

  eng::Transform* muzzle = &transform();
  if (!MissileOuter.empty()) {
    if (currentOuter_ >= MissileOuter.size()) currentOuter_ = 0;
    // An unset muzzle point still uses up its turn; that shot leaves from the launcher itself.
    if (auto* o = MissileOuter[currentOuter_].get()) muzzle = &o->transform();
    ++currentOuter_;
  }
  eng::Engine& e = eng::Engine::current();
  const eng::Vec3 at = muzzle->position();
  const eng::Quat rot = muzzle->rotation();
  if (!Muzzle.empty())
    if (auto* flash = muzzles_.take(e, at, rot)) launched(flash, MuzzleLifeTime);

  if (!Missile.empty()) {
    // Projectiles start at the muzzle point but aim along the launcher's own forward. A Spread of
    // 1 shifts each axis by at most 0.01 before normalising.
    const eng::Vec3 fwd = transform().forward();
    for (int i = 0; i < NumBullet; ++i) {
      const eng::Vec3 dir = eng::normalized(
          fwd + eng::Vec3{eng::Random::range(-Spread, Spread), eng::Random::range(-Spread, Spread),
                          eng::Random::range(-Spread, Spread)} /
                    100.0f);
      eng::GameObject* b = missiles_.take(e, at, eng::lookRotation(dir));
      if (!b) continue;
      if (auto* body = b->getComponent<eng::RigidBody>()) {
        // A pooled copy may still carry speed from its last flight, which would add to the new
        // push.
        body->setVelocity({0, 0, 0});
        body->addForce(dir * ForceShoot, eng::ForceMode::Impulse);
      } else {
        launched(b, MissileLifeTime).velocity = dir * ForceShoot;
      }
    }
  }
  if (!Shell.empty()) {
    eng::Transform* out = ShellOuter ? &ShellOuter->transform() : &transform();
    if (auto* s = shells_.take(e, out->position(), out->rotation()))
      launched(s, ShellLifeTime).velocity = out->right() * ShellOutForce + eng::Vec3{0, ShellOutForce, 0};
  }

  if (p.getInt(key::sound, 1) == 1 && !SoundGun.empty() && audio_) {
    const int k = eng::Random::range(0, static_cast<int>(SoundGun.size()));
    audio_->playOneShot(SoundGun[static_cast<size_t>(k)]);
  }
  nextFireTime += FireRate;
}
