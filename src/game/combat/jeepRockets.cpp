/*
 * Fires rockets from a launcher and flies each one until it strikes or is put away. Shoot()
 * schedules its own next call, so that timer chain is the firing rhythm; it takes rockets from the
 * pool that fillPool() stocks. Switching a rocket on runs onEnable(), which arms and aims it once,
 * and update() then flies it in a straight line. A miss and a strike both end in putAway(), and a
 * strike also raises the shared hit flag for jeepControl.
 */
#include "game/combat/jeepRockets.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/enemyRider.h"
#include "game/combat/jeepControl.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "game/rider/turnLevelcontrols.h"

namespace {
eng::InspectorFields fields{
    {"Rocketshoot.shootRange", &Rocketshoot::shootRange},
    {"Rocketshoot.jeepRevive", &Rocketshoot::jeepRevive},
    {"RocketDestroy.hit", &RocketDestroy::hit},
};
constexpr eng::Vec3 kBelowLauncher{0, 0.5f, 0};
}  // namespace

Rocketshoot::Rocketshoot() {
  defineOp("Shoot", [this] { Shoot(); });
  defineOp("reviveOff", [this] { reviveOff(); });
  defineOp("revive", [this] { revive(); });
  defineOp("fillPool", [this] { fillPool(); });
}

void Rocketshoot::awake() {
  shootRange = 5;
  rockets.configure(rocket, kRockets);
}

void Rocketshoot::fillPool() { rockets.fill(gameObject()->engine()); }

void Rocketshoot::start() {
  if (!bike) bike = combat::playerBike();
  if (!bikeScript && bike) bikeScript = bike->getComponent<heavyBikeTurns>();
  levelID = combat::enemyLevelID(bikeScript);
  invoke("fillPool", combat::ProjectilePool::kFillAfter);
  invoke("Shoot", kFirstShot);
}

void Rocketshoot::Shoot() {
  eng::GameObject* b = bike.get();
  if (b) transform().lookAt(combat::aimPoint(b));
  // revive() just raises the flag, so the pause is counted from the next Shoot() call: reviveOff()
  // comes 10 s after it and the next try 1 s later.
  if (jeepRevive) {
    cancelInvoke("Shoot");
    invoke("reviveOff", kReviveHold);
    return;
  }
  const float left = playerHealthBar::Remainingdistance;
  // The nearer limit is tested first, since 600 units left satisfies both tests and must give 2.
  if (left <= kNearer) shootRange = 2;
  else if (left <= kNear) shootRange = 4;

  const combat::RiderState s = refreshCopies(bikeScript, levelID);

  if (combat::raceRunning()) {
    if (s.fair() && jeep && jeep->health > 0) {
      if (b && missileFireSound && !combat::soundOff())
        if (auto* a = b->getComponent<eng::AudioSource>()) a->playOneShot(missileFireSound);
      if (rockets.take(gameObject()->engine(), transform().position() - kBelowLauncher, transform().rotation()))
        ++shots;
    }
    invoke("Shoot", shootRange);
  }
  if (s.down()) {
    // Replaces the shot scheduled just above; without the cancel two chains would run side by
    // side.
    cancelInvoke("Shoot");
    invoke("Shoot", kRetryAfterDown);
  }
}

void Rocketshoot::reviveOff() {
  jeepRevive = false;
  invoke("Shoot", 1);
}

void Rocketshoot::revive() { jeepRevive = true; }

// ---- A rocket -------------------------------------------------------------------------------

RocketDestroy::RocketDestroy() {
  defineOp("putAway", [this] { putAway(); });
}

void RocketDestroy::onEnable() {
  if (combat::ProjectilePool::priming()) return;
  done_ = false;
  cancelInvoke("putAway");
  invoke("putAway", kLifetime);
  bike = combat::playerBike();
  player_ = bike;
  if (eng::GameObject* b = bike.get()) {
    eng::Vec3 aim = combat::aimPoint(b);
    aim.x += eng::Random::range(-kAim, kAim);
    transform().lookAt(aim);
  }
}

void RocketDestroy::update() {
  if (done_) return;
  eng::GameObject* p = player_.get();
  // The jeep fires from ahead, so rockets travel towards lower z: with the player at z 100, a
  // rocket below 99.5 has missed.
  if (p && transform().position().z < p->transform().position().z - kBehind) {
    heavyBikeTurnControls::score += kMissPay;
    turnLevelcontrols::score += kMissPay;
    heavyBikeTurns::opponentCrashedCash += kMissPay;
    heavyBikeTurns::score += kMissPay;
    putAway();
    return;
  }
  if (!hit) transform().setPosition(transform().position() + transform().forward() * (kSpeed * eng::Time::deltaTime()));
}

void RocketDestroy::struck(const eng::GameObject* other) {
  // done_ makes a rocket that touches several player colliders count once.
  if (done_ || !combat::partOfPlayer(other)) return;
  hit = true;
  putAway();
}

void RocketDestroy::putAway() {
  done_ = true;
  // Drops the lifetime timer, so a rocket reused from the pool is not put away early by the timer
  // of its previous flight.
  cancelInvoke("putAway");
  combat::ProjectilePool::putAway(gameObject());
}

void RocketDestroy::onCollisionEnter(const eng::Collision& c) { struck(c.gameObject); }
void RocketDestroy::onTriggerEnter(eng::Collider& other) { struck(other.gameObject()); }
