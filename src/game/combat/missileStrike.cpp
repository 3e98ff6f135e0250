/*
 * Places bomb holders on the road ahead of the moving reference and runs the fall of each bomb.
 * MissileFire compares the distance left with its thresholds and uses lastPos as the z the
 * reference must reach before the next strike. Placing a holder switches it on; the missileRocket
 * then falls, bursts, resets itself and switches its root object off, ready to be placed again.
 */
#include "game/combat/missileStrike.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/cameras/camShake.h"
#include "game/levels/levelRules.h"
#include "game/combat/enemyRider.h"
#include "game/combat/projectilePool.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "platform/services.h"

void MissileFire::awake() {
  setEnabled(levels::rules(platform::prefs().getInt("levels")).enemies.bombStrike);
  minDistance = 100;
  if (eng::GameObject* c = car.get()) z = c->transform().position().z;
  lastPos = z + 100;
  combat::ProjectilePool::prime(missile1.get());
  combat::ProjectilePool::prime(missile2.get());
}

void MissileFire::place(eng::GameObject* holder, float xMin, float xMax) {
  if (!holder) return;
  holder->transform().setPosition({eng::Random::range(xMin, xMax), kY, z + kAhead});
  holder->setActive(true);
  ++strikes;
}

void MissileFire::update() {
  if (!bikeScript) {
    bikeScript = combat::playerBikeScript();
    levelID = combat::enemyLevelID(bikeScript);
  }
  const combat::RiderState s = refreshCopies(bikeScript, levelID);
  if (!combat::raceRunning() || !s.fair()) return;
  eng::GameObject* c = car.get();
  if (!c) return;
  const float d = playerHealthBar::Remainingdistance;
  if (d > kDouble && d < kFar) {
    // The shorter spacing counts from the next strike on, as lastPos was set with the old one: a
    // strike at z 500 has set 600, and later ones add 50.
    if (d <= kCloser) minDistance = 50;
    z = c->transform().position().z;
    if (z >= lastPos) {
      place(missile1.get(), 1.2f, 4.3f);
      lastPos = z + static_cast<float>(minDistance);
    }
  } else if (d <= kDouble) {
    z = c->transform().position().z;
    const eng::GameObject* end = levelClearTransform.get();
    // Both holders go down in x ranges that do not overlap, 1.2 to 2.7 and 2.85 to 4.3, unless the
    // finish is within 30 units of the reference.
    if (z >= lastPos && end && end->transform().position().z > z + kAhead) {
      place(missile2.get(), 1.2f, 2.7f);
      place(missile1.get(), 2.85f, 4.3f);
      lastPos = z + static_cast<float>(minDistance);
    }
  }
}

// ---- A falling bomb -------------------------------------------------------------------------

void missileRocket::start() {
  bombHit = false;
  once = true;
  startingPosition = transform().localPosition();
}

void missileRocket::update() {
  transform().setPosition(transform().position() + transform().forward() * (kFall * eng::Time::deltaTime()));
  const float y = transform().position().y;
  // Without once the burst and the shake would repeat every frame while the bomb sinks on from
  // 0.35 to -3.
  if (y <= kBurstAt && once) {
    burst();
    if (camshakeScript) camshakeScript->shake(shakeAmount, shakeDuration);
    once = false;
  } else if (y <= kGoneAt) {
    // The local position is restored before the root goes off, so the next placing starts the fall
    // from the top.
    reset();
    if (eng::Transform* root = transform().root()) root->gameObject()->setActive(false);
  }
}

void missileRocket::burst() {
  bombHit = true;
  if (auto* x = explotion.get()) x->setActive(true);
  if (explosion) explosion->play();
}

void missileRocket::reset() {
  once = true;
  transform().setLocalPosition(startingPosition);
  if (auto* x = explotion.get()) x->setActive(false);
  if (explosion) explosion->stop();
}

void missileRocket::struck(const eng::GameObject* other) {
  if (combat::partOfPlayer(other)) burst();
}

void missileRocket::onCollisionEnter(const eng::Collision& c) { struck(c.gameObject); }
void missileRocket::onTriggerEnter(eng::Collider& other) { struck(other.gameObject()); }
