#include "game/combat/WeaponLauncher.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/projectileMover.h"
#include "game/profile/profile.h"
#include "platform/services.h"

void WeaponLauncher::awake() {
  audio_ = getComponent<eng::AudioSource>();
  if (!audio_) audio_ = gameObject()->addComponent<eng::AudioSource>();
}

void WeaponLauncher::Shoot() {
  namespace key = profile::key;
  auto& p = platform::prefs();
  const int rounds = p.getInt(key::ammos);
  if (rounds < 1) return;
  // The round is spent before the fire-rate test: a shot pressed too soon still costs it.
  p.setInt(key::ammos, rounds - 1);

  const float now = eng::Time::time();
  if (now <= nextFireTime + FireRate) return;
  nextFireTime = now;
  ++shots_;

  eng::Transform* muzzle = &transform();
  if (!MissileOuter.empty()) {
    if (currentOuter_ >= MissileOuter.size()) currentOuter_ = 0;
    if (auto* o = MissileOuter[currentOuter_].get()) muzzle = &o->transform();
    ++currentOuter_;
  }
  eng::Engine& e = eng::Engine::current();
  const eng::Vec3 at = muzzle->position();
  const eng::Quat rot = muzzle->rotation();
  if (!Muzzle.empty() && e.hasPrefab(Muzzle))
    if (auto* flash = e.instantiate(Muzzle, at, rot)) e.destroy(flash, MuzzleLifeTime);

  if (!Missile.empty() && e.hasPrefab(Missile)) {
    const eng::Vec3 fwd = transform().forward();
    for (int i = 0; i < NumBullet; ++i) {
      const eng::Vec3 dir = eng::normalized(
          fwd + eng::Vec3{eng::Random::range(-Spread, Spread), eng::Random::range(-Spread, Spread),
                          eng::Random::range(-Spread, Spread)} /
                    100.0f);
      eng::GameObject* b = e.instantiate(Missile, at, eng::lookRotation(dir));
      if (!b) continue;
      if (auto* body = b->getComponent<eng::RigidBody>())
        body->addForce(dir * ForceShoot, eng::ForceMode::Impulse);
      else if (auto* m = b->getComponent<projectileMover>())
        m->velocity = dir * ForceShoot;
    }
  }
  if (!Shell.empty() && e.hasPrefab(Shell)) {
    eng::Transform* out = ShellOuter ? &ShellOuter->transform() : &transform();
    if (auto* s = e.instantiate(Shell, out->position(), out->rotation())) {
      if (auto* m = s->getComponent<projectileMover>())
        m->velocity = out->right() * ShellOutForce + eng::Vec3{0, ShellOutForce, 0};
      e.destroy(s, ShellLifeTime);
    }
  }

  if (p.getInt(key::sound, 1) == 1 && !SoundGun.empty() && audio_) {
    const int k = eng::Random::range(0, static_cast<int>(SoundGun.size()));
    audio_->playOneShot(SoundGun[static_cast<size_t>(k)]);
  }
  nextFireTime += FireRate;
}
