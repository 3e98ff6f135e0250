/*
 * Drives the short-lived effects of the fights, each component on its own clock. Projectiles and
 * fireballs reset themselves in onEnable(), because the same object is switched on again for later
 * shots. A wreck frees its parts in breakApart() and leaves their drag to the settle() routine,
 * while the laser runs as a routine that goes round once a frame. Both routines are stopped before
 * being started again, so a component has one running at a time.
 */
#include "game/combat/blastEffects.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/enemyRider.h"

// ---- MissleDestroy --------------------------------------------------------------------------

MissleDestroy::MissleDestroy() {
  defineOp("putAway", [this] { putAway(); });
}

void MissleDestroy::onEnable() {
  car = combat::playerBike();
  player_ = car;
  going_ = false;
  // A timer left from an earlier use would switch the projectile off in the middle of its new
  // flight.
  cancelInvoke("putAway");
}

void MissleDestroy::update() {
  const eng::GameObject* p = player_.get();
  // Passed means a greater world z than the projectile's, so this relies on the race running
  // towards +z. going_ keeps the later frames from booking the timer again.
  if (going_ || !p || p->transform().position().z <= transform().position().z) return;
  going_ = true;
  invoke("putAway", kAfter);
}

void MissleDestroy::putAway() {
  if (eng::GameObject* fx = explosionEffect.get()) fx->setActive(false);
  gameObject()->setActive(false);
}

// ---- missileHitEffect -----------------------------------------------------------------------

void missileHitEffect::awake() {
  auto* body = getComponent<eng::RigidBody>();
  if (!body) return;
  auto side = [] { return static_cast<float>(eng::Random::range(1, 4)); };
  auto up = [] { return static_cast<float>(eng::Random::range(2, 6)); };
  const eng::Vec3 v{side(), up(), side()};
  body->setVelocity(v);
  const eng::Vec3 f{side(), up(), side()};
  body->addForce(f, eng::ForceMode::Force);
}

// ---- ExplosionOnContact ---------------------------------------------------------------------

void ExplosionOnContact::start() { breakApart(); }

void ExplosionOnContact::onCollisionEnter(const eng::Collision& c) {
  if (c.gameObject && c.gameObject->name == "Ground") breakApart();
}

namespace {
// The part's box, the size of its mesh, made when it has none: switched off, and a sensor
// until the wreck comes apart (nothing that looks for solid things on the road counts it before).
eng::BoxCollider* partBox(eng::GameObject* part) {
  // An existing box comes back untouched, whatever its state, which is why breakApart() sets the
  // switch, the sensor flag and the material itself.
  if (auto* box = part->getComponent<eng::BoxCollider>()) return box;
  auto* box = part->addComponent<eng::BoxCollider>();
  box->setEnabled(false);
  box->setTrigger(true);
  if (auto* r = part->getComponent<eng::MeshRenderer>()) {
    box->setSize(r->mesh.size);
    box->setCenter(r->mesh.offset);
  }
  return box;
}

eng::RigidBody* partBody(eng::GameObject* part) {
  if (auto* body = part->getComponent<eng::RigidBody>()) return body;
  auto* body = part->addComponent<eng::RigidBody>();
  body->setEnabled(false);
  return body;
}
}  // namespace

void ExplosionOnContact::makeParts() {
  for (const auto& ref : ObjectsParts) {
    if (eng::GameObject* part = ref.get()) {
      partBox(part);
      partBody(part);
    }
  }
}

void ExplosionOnContact::breakApart() {
  for (const auto& ref : ObjectsParts) {
    eng::GameObject* part = ref.get();
    // Having a parent marks a part as still attached. A second call, on landing, therefore skips
    // the parts already loose instead of setting their bodies up anew.
    if (!part || !part->transform().parent()) continue;
    part->transform().setParent(nullptr);
    auto* box = partBox(part);
    box->setEnabled(true);
    box->setTrigger(false);
    box->setMaterial(MetallicMat);
    auto* body = partBody(part);
    body->setEnabled(true);
    body->setKinematic(false);
    body->setUseGravity(true);
    body->setMaxAngularVelocity(gMaxAngularVelocity);
    body->setMass(gMass);
    body->setDrag(gDrag);
    body->setAngularDrag(gAngularDrag);
  }
  // Two settle() routines at once would overwrite each other's drag values; the new one starts
  // again from the first part.
  stopRoutine(settling_);
  settling_ = startRoutine(settle());
}

eng::Routine ExplosionOnContact::settle() {
  co_await eng::waitSeconds{DragChangeDelay};
  for (const auto& ref : ObjectsParts) {
    eng::GameObject* part = ref.get();
    eng::RigidBody* body = part ? part->getComponent<eng::RigidBody>() : nullptr;
    if (!body) continue;
    body->setDrag(PostExplosionDrag);
    body->setAngularDrag(PostExplosionAngularDrag);
    co_await eng::waitSeconds{DragChangeDelay};
    // Looked up again because the part or its body may have gone during the wait.
    if (eng::RigidBody* b = ref ? ref->getComponent<eng::RigidBody>() : nullptr) {
      b->setDrag(0);
      b->setAngularDrag(0);
    }
  }
}

// ---- fireballBurst --------------------------------------------------------------------------

float fireballBurst::sizeAt(float age) const {
  // With a life of 0.5 s the size starts at 0.3, reaches 0.65 at 0.0625 s and its full 1 at 0.125
  // s, then falls evenly: 0.5 at 0.3125 s and 0 at the end. A life of 0 or less gives 0 and avoids
  // the division.
  if (life <= 0) return 0;
  const float t = age / life;
  if (t >= 1) return 0;
  if (t < kSwell) return kFrom + (1 - kFrom) * t / kSwell;
  return 1 - (t - kSwell) / (1 - kSwell);
}

void fireballBurst::onEnable() {
  age_ = 0;
  // Sized here already, so the burst does not show the size its last use ended with.
  if (fireball) fireball->setLocalScale(eng::Vec3{1, 1, 1} * sizeAt(0));
}

void fireballBurst::update() {
  // The update that carries age_ past life still writes a size of 0; only the ones after it are
  // skipped.
  if (!fireball || age_ > life) return;
  age_ += eng::Time::deltaTime();
  fireball->setLocalScale(eng::Vec3{1, 1, 1} * sizeAt(age_));
}

// ---- LaserScript ----------------------------------------------------------------------------

void LaserScript::start() {
  if (line) line->setEnabled(false);
}

void LaserScript::update() {
  if (!eng::Input::keyDown(kKey)) return;
  stopRoutine(beam_);
  beam_ = startRoutine(beam());
}

eng::Routine LaserScript::beam() {
  // The loop has no end of its own, so each way through it must wait for the next frame, or the
  // game would hang here.
  for (;;) {
    if (eng::Input::touchCount() == 0) {
      if (line) line->setEnabled(false);
      co_await eng::nextFrame{};
      continue;
    }
    const eng::Vec3 from = transform().position();
    const eng::Vec3 dir = transform().forward();
    float reach = kReach;
    eng::RaycastHit hit;
    if (eng::Physics::raycast(from, dir, hit, kReach, layerMask)) {
      reach = hit.distance;
      eng::GameObject* o = hit.gameObject();
      // lastHit is kept when the beam misses or is let go, so coming back to the same object does
      // not log it again.
      if (o && !(lastHit == o)) eng::logLine("laser: " + o->name);
      lastHit = o;
      eng::RigidBody* body = hit.rigidbody ? hit.rigidbody : hit.collider->attachedRigidbody();
      // Given on each frame the beam rests on the body, so 60 frames add up to an impulse of 600.
      if (body) body->addForceAtPosition(dir * kPush, hit.point, eng::ForceMode::Impulse);
    }
    if (line) {
      line->setEnabled(true);
      eng::Transform& t = line->transform();
      // The box is centred halfway and stretched over the whole reach: a hit at 20 puts it 10
      // ahead with a z scale of 20. This needs a mesh one unit long and a parent without scale.
      t.setPosition(from + dir * (reach * 0.5f));
      t.setRotation(transform().rotation());
      t.setLocalScale({1, 1, reach});
    }
    co_await eng::nextFrame{};
  }
}
