/*
 * Flies the helicopter ahead of the player and runs its missiles from signal to blast.
 * heliControls keeps the timing and raises the static heliMove once a cycle; heliMissileShoot
 * takes that signal down, waits a second and draws a missile from its pool. The missile arms
 * itself when switched on, turns after the player for a while, then flies straight until it
 * strikes him or its lifetime ends. The static revive flag goes the other way, from the launcher
 * to the controls, and suspends the signals for some cycles.
 */
#include "game/combat/helicopter.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/levels/levelRules.h"
#include "game/combat/enemyRider.h"
#include "game/combat/jeepRockets.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "platform/services.h"

namespace {
eng::InspectorFields fields{
    {"heliControls.heliMove", &heliControls::heliMove},
    {"heliControls.revive", &heliControls::revive},
};
constexpr eng::Vec3 kBelowLauncher{0, 0.5f, 0};
constexpr float kShootDelay = 1;  // s after the cycle's signal
}  // namespace

heliControls::heliControls() {
  defineOp("rand", [this] { rand(); });
  defineOp("resetBool", [this] { resetBool(); });
}

// heliMove and revive are static and would outlive this object, so they are cleared here; a signal
// left standing would make the launcher fire early.
void heliControls::awake() {
  counter = 0;
  resetOnce = check = true;
  heliMove = revive = false;
  audio_ = getComponent<eng::AudioSource>();
  if (audio_) {
    if (combat::soundOff()) {
      audio_->setEnabled(false);
    } else {
      audio_->setEnabled(true);
      audio_->loop = true;
      audio_->play();
    }
  }
  eng::Time::setTimeScale(1);
  if (!playerBike) playerBike = combat::playerBike();
}

void heliControls::update() {
  // Returning here also keeps new drift and firing timers from being set before the race and the
  // camera are ready.
  if (!combat::raceRunning() || !tiltControl::startTiltAfterCam) {
    if (audio_) audio_->pause();
    return;
  }
  if (audio_ && audio_->enabled() && !audio_->isPlaying()) {
    if (audio_->isPaused()) audio_->unPause();
    else audio_->play();
  }
  eng::GameObject* bike = playerBike.get();
  if (!bike) return;
  // Only z is tied to the bike, so a bike at -600 puts the helicopter at -550 while its height and
  // sideways place carry over.
  eng::Vec3 p = transform().position();
  p.z = bike->transform().position().z + kAhead;
  // resetOnce and check each stand for "no timer pending". They drop when the timer is set and
  // rise again in its handler; without them every frame would queue another call.
  if (resetOnce) {
    invoke("resetBool", kCycle);
    resetOnce = false;
  }
  if (check) {
    invoke("rand", 1);
    check = false;
  }
  // The hit flag is consumed here, and costs the helicopter one frame of drift.
  if (RocketDestroy::hit) {
    RocketDestroy::hit = false;
    transform().setPosition(p);
    return;
  }
  if (p.x <= 1.25f || p.x >= 4.25f) {
    if (p.x <= 1.2f) p.x = 1.25f;
    if (p.x >= 4.25f) p.x = 4.1f;
  }
  // A val of 0.05 gives 0.05 * 20 = 1 unit per second; the largest draw, near 0.1, gives about 2.
  p.x += val * eng::Time::deltaTime() * kDrift;
  transform().setPosition(p);
}

// Runs about once a second and always picks the opposite sign, so the helicopter weaves instead of
// leaving to one side. val starts at 0, which makes the first drift negative.
void heliControls::rand() {
  val = val < 0 ? eng::Random::range(0.02f, 0.0999f) : eng::Random::range(-0.1f, -0.0001f);
  check = true;
}

// During a hold the cycle only counts. After a revival at 0 s with a cycle just begun, the ends at
// 4, 8 and 12 s stay silent, the third lifts the hold, and the one at 16 s signals again.
void heliControls::resetBool() {
  if (revive) {
    if (++counter >= kHoldCycles) {
      revive = false;
      heliMove = false;
      counter = 0;
    }
  } else {
    heliMove = true;
  }
  resetOnce = true;
}

// ---- The launcher ---------------------------------------------------------------------------

heliMissileShoot::heliMissileShoot() {
  defineOp("Shoot", [this] { Shoot(); });
  defineOp("revive", [this] { revive(); });
  defineOp("Target", [this] { Target(); });
  defineOp("fillPool", [this] { fillPool(); });
}

void heliMissileShoot::awake() { missiles.configure(rocket1, kMissiles); }

void heliMissileShoot::fillPool() { missiles.fill(gameObject()->engine()); }

void heliMissileShoot::start() {
  invoke("fillPool", combat::ProjectilePool::kFillAfter);
  if (!bike) bike = combat::playerBike();
  if (!bikeScript && bike) bikeScript = bike->getComponent<heavyBikeTurns>();
  levelID = combat::enemyLevelID(bikeScript);
}

void heliMissileShoot::update() {
  if (!combat::raceRunning()) return;
  // The signal is taken down at once so that it yields one shot, not one per frame. With the
  // delay, a signal at 4 s fires at about 5 s.
  if (heliControls::heliMove) {
    heliControls::heliMove = false;
    invoke("Shoot", kShootDelay);
  }
}

void heliMissileShoot::Shoot() {
  // The player may have crashed or finished during the delay, so his state is read again now
  // rather than when the signal came.
  const combat::RiderState s = refreshCopies(bikeScript, levelID);
  if (!combat::raceRunning() || !s.fair()) return;
  // shots counts only missiles the pool really handed out.
  if (missiles.take(gameObject()->engine(), transform().position() - kBelowLauncher, transform().rotation()))
    ++shots;
}

// Clears a signal not yet taken as well as starting the hold, so the launcher can't act on it in
// the same frame.
void heliMissileShoot::revive() {
  heliControls::heliMove = false;
  heliControls::revive = true;
}

void heliMissileShoot::Target() {
  targetPos = {eng::Random::range(1.2f, 4.5f), 0.139f, transform().position().z - 130};
  eng::Engine& e = gameObject()->engine();
  if (e.hasPrefab(target)) e.instantiate(target, targetPos, transform().rotation());
}

// ---- A missile ------------------------------------------------------------------------------

heliMissileScript::heliMissileScript() {
  defineOp("followPlayerOff", [this] { followPlayerOff(); });
  defineOp("reset", [this] { reset(); });
  defineOp("putAway", [this] { putAway(); });
}

// Undoes whatever the last flight left: the blast may have been detached and the body hidden.
// Timers are cancelled too, since an old putAway would remove the new flight early. While the pool
// is priming it stops there, so a stored missile neither aims nor starts timers.
void heliMissileScript::onEnable() {
  if (eng::GameObject* x = explotion.get()) {
    if (x->transform().parent() != &transform()) x->transform().setParent(&transform(), false);
    x->transform().setLocalPosition({0, 0, 0});
    x->setActive(false);
  }
  if (explosion) explosion->stop();
  if (eng::GameObject* body = gameObject()->child(0)) body->setActive(true);
  cancelInvoke();
  if (combat::ProjectilePool::priming()) return;
  once = follow = true;
  bombHit = false;
  bomb = combat::playerBike();
  levelID = platform::prefs().getInt("levels");
  if (eng::GameObject* b = bomb.get()) transform().lookAt(combat::aimPoint(b));
  invoke("followPlayerOff", kFollowFor);
  const levels::LevelRules& rules = levels::rules(levelID);
  if (rules.heliMissileSpeed > 0) speed = rules.heliMissileSpeed;
  // Both timers run and the earlier one ends the homing, as nothing turns follow back on in
  // flight. A level value of 0.35 therefore cuts it to 0.35 s, while one above 1 changes nothing.
  if (rules.heliFollowOffTime > 0) invoke("followPlayerOff", rules.heliFollowOffTime);
  invoke("putAway", kLifetime);
}

// After a strike the blast is no longer a child, so it must be put away separately from the
// missile.
void heliMissileScript::putAway() {
  cancelInvoke();
  if (eng::GameObject* x = explotion.get()) combat::ProjectilePool::putAway(x);
  combat::ProjectilePool::putAway(gameObject());
}

void heliMissileScript::update() {
  if (bombHit) return;
  if (follow)
    if (eng::GameObject* b = bomb.get()) transform().lookAt(combat::aimPoint(b));
  // Once follow is off the rotation stays as last aimed, so the same step carries it straight on;
  // at speed 30 a 0.02 s frame moves it 0.6 units.
  transform().setPosition(transform().position() + transform().forward() * (speed * eng::Time::deltaTime()));
}

void heliMissileScript::followPlayerOff() { follow = false; }

void heliMissileScript::reset() {
  if (auto* x = explotion.get()) x->setActive(false);
  if (explosion) explosion->stop();
  once = true;
}

// Collisions and triggers both end here, and bombHit lets only the first contact with the player
// count. The missile object stays on with its body hidden, because its pending putAway still has
// to collect it and the detached blast.
void heliMissileScript::struck(const eng::GameObject* other) {
  if (bombHit || !combat::partOfPlayer(other)) return;
  bombHit = true;
  if (auto* x = explotion.get()) {
    x->setActive(true);
    x->transform().setParent(nullptr);
    if (explosion) explosion->play();
  }
  if (eng::GameObject* body = gameObject()->child(0)) body->setActive(false);
  once = false;
}

void heliMissileScript::onCollisionEnter(const eng::Collision& c) { struck(c.gameObject); }
void heliMissileScript::onTriggerEnter(eng::Collider& other) { struck(other.gameObject()); }
