/*
 * Runs the player's bike: rear-wheel torque, ramp flights, the shield, and the contacts passed on
 * to the active rider. awake finds the components and start resets the shared statics, which would
 * otherwise carry over from the previous race. fixedUpdate picks the target torque; update creeps
 * the wheel towards it and probes ahead for gangsters and ramps. RampStarted opens a flight and
 * boolFalse, called by name after a delay, closes it. Trigger and collision callbacks first check
 * contactsLive; collisions may then be absorbed by shieldTakes, and what is left goes through
 * strike to the rider's colliding or carCrash.
 */
#include "game/rider/heavyBikeTurns.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/rider/cameraLink.h"
#include "game/rider/raceLink.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/rider/handleArrow.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/sceneObjects.h"
#include "game/profile/profile.h"

#include <string_view>

namespace {
eng::InspectorFields fields{
    {"heavyBikeTurns.startRace", &heavyBikeTurns::startRace},
    {"heavyBikeTurns.isdead", &heavyBikeTurns::isdead},
    {"heavyBikeTurns.motor_power", &heavyBikeTurns::motor_power},
    {"heavyBikeTurns.speed_now", &heavyBikeTurns::speed_now},
    {"heavyBikeTurns.boostbool", &heavyBikeTurns::boostbool},
    {"heavyBikeTurns.jumpAnim", &heavyBikeTurns::jumpAnim},
    {"heavyBikeTurns.Onramp", &heavyBikeTurns::Onramp},
    {"heavyBikeTurns.hurdlePosition", &heavyBikeTurns::hurdlePosition},
    {"heavyBikeTurns.shieldOn", &heavyBikeTurns::shieldOn},
    {"heavyBikeTurns.activateShield", &heavyBikeTurns::activateShield},
    {"heavyBikeTurns.isShielded", &heavyBikeTurns::isShielded},
    {"heavyBikeTurns.score", &heavyBikeTurns::score},
    {"heavyBikeTurns.coins", &heavyBikeTurns::coins},
    {"heavyBikeTurns.coinCash", &heavyBikeTurns::coinCash},
    {"heavyBikeTurns.opponentCrashedCash", &heavyBikeTurns::opponentCrashedCash},
};

using game::contains;

using game::show;

constexpr float kNormalStep = 0.02f;
}  // namespace

heavyBikeTurns::heavyBikeTurns() {
  // The strings are the names that invoke and cancelInvoke use: "rampJump", "boolFalse" and
  // "adjustCam" are scheduled that way below, so renaming one means changing both places.
  defineOp("revivalStart", [this] { revivalStart(); });
  defineOp("isShieldedFtn", [this] { isShieldedFtn(); });
  defineOp("turnShieldOn", [this] { turnShieldOn(); });
  defineOp("RampStarted", [this] { RampStarted(); });
  defineOp("rampJumpStart", [this] { rampJumpStart(); });
  defineOp("rampJump", [this] { rampJump(); });
  defineOp("boolFalse", [this] { boolFalse(); });
  defineOp("adjustCam", [this] { adjustCam(); });
}

eng::Animation* heavyBikeTurns::riderAnimation() const {
  auto* p = player.get();
  return p ? p->getComponent<eng::Animation>() : nullptr;
}

void heavyBikeTurns::awake() {
  bindRider();
  if (!parent) parent = gameObject();
  body_ = parent->getComponent<eng::RigidBody>();
  steering_ = getComponent<tiltControl>();
  audio_ = getComponent<eng::AudioSource>();
}

void heavyBikeTurns::start() {
  auto& prefs = platform::prefs();
  if (!prefs.hasKey(profile::key::singleLevelScore)) prefs.setInt(profile::key::singleLevelScore, 0);

  isShielded = false;
  score = coins = coinCash = opponentCrashedCash = 0;
  activateShield = false;

  // Kept for the whole race: mineBurst and the rocket contact read their rules through level_, not
  // from the stored preference.
  level_ = prefs.getInt(profile::key::levels);
  if (levels::rules(level_).shielded) {
    shieldOn = true;
    shieldCounter = 3;
    show(shieldEffect, true);
    isShielded = true;
  } else {
    shieldOn = false;
    shieldCounter = 0;
    show(shieldEffect, false);
    isShielded = false;
  }

  resetRide();
  startRace = false;
  speed_now = 0;
  layerMask = 2304;

  if (body_) {
    body_->setKinematic(false);
    if (auto* com = COM.get()) body_->setCenterOfMass(com->transform().localPosition());
  }
  if (wheel_r) wheel_r->motorTorque = 20;
  speed_now = 20;
  if (auto* a = riderAnimation())
    if (auto* s = a->state("bikejump")) s->speed = 0.5f;

  motor_power = 150;
  currentPower = 150;
  boost_power = 165;
}

void heavyBikeTurns::resetRide() {
  Onramp = false;
  counter = 0;
  isdead = false;
  flyoverStart = false;
  rampControl = false;
  boostbool = false;
  // A take-off cut short by a restart (its rampJump call dies with the old scene) must not
  // leave the next race without its riding animations.
  jumpAnim = false;
  // Ramponce and rampOnce re-arm take-offs, once re-arms the flight-end call, and velocityOnce
  // lets fixedUpdate give its torque kick again, so a revived bike gets it too.
  velocityOnce = once = Ramponce = rampOnce = true;
}

void heavyBikeTurns::fixedUpdate() {
  refreshRiderState();
  // One kick per ride: once handleArrow::start is true the torque jumps to 40 rather than creeping
  // there from 20.
  if (velocityOnce && handleArrow::start) {
    if (wheel_r) wheel_r->motorTorque = 40;
    speed_now = 40;
    velocityOnce = false;
  }
  if (startRace && !playerdead && !crash) {
    // Rewritten on each physics step while the race runs, so a value put into motor_power
    // elsewhere does not last; change currentPower, boost_power or boostbool instead.
    motor_power = boostbool ? boost_power : currentPower;
    heavyBikeTurnControls::startGame = true;
    turnLevelcontrols::startGame = true;
  }
}

void heavyBikeTurns::update() {
  if (activateShield) {
    activateShield = false;
    turnShieldOn();
  }

  // Motor: brake whenever the race is not running for the rider; otherwise creep the torque
  // one unit per frame towards the target power. At time over the rider has stopped the bike
  // for good: the motor is off and the brake holds it.
  if (wheel_r) {
    refreshRiderState();
    if (timeover) wheel_r->motorTorque = 0;
    if (!startRace || playerdead || crash || timeover || !raceMode::racing()) {
      // The brake is set 150 above the current torque: with torque 40 it is 190, and at time over,
      // the torque being 0, it is 150.
      wheel_r->brakeTorque = wheel_r->motorTorque + 150;
    } else {
      if (eng::GameObject* p = parent.get()) {
        if (!(speedSource_ == p)) {
          speedSource_ = p;
          speedBody_ = p->getComponent<eng::RigidBody>();
        }
        if (eng::RigidBody* b = speedBody_.get()) speed_now = b->speed();
      }
      wheel_r->brakeTorque = 0;
      float& torque = wheel_r->motorTorque;
      // From 40 to a target of 150 this takes 110 frames; after a boost, 165 falls back to 150 in
      // 15. No delta time is used, so the pace follows the frame rate.
      if (torque < static_cast<float>(motor_power))
        torque += 1;
      else if (torque > static_cast<float>(motor_power) && torque >= 0)
        torque -= 1;
    }
  }

  // Forward probes: gangsters in the way, and ramps.
  if (handleArrow::start && !isdead && !crash) {
    eng::Transform& t = transform();
    const eng::Vec3 pos = t.position();
    const eng::Vec3 fwd = t.forward();
    eng::RaycastHit hit;
    // A gangster found by this probe is a fatal crash straight away: the shield is not asked, and
    // hurdlePosition keeps its old value because strike is bypassed.
    if (eng::Physics::raycast(pos + eng::Vec3{0, 0.5f, 0.75f}, fwd, hit, 1.0f, layerMask)) {
      eng::GameObject* o = hit.gameObject();
      if (o && (contains(o->tag, "Gangster") || contains(o->tag, "gangsterAttack"))) {
        if (auto* cap = o->getComponent<eng::CapsuleCollider>()) cap->setRadius(0.4f);
        riderCarCrash();
      }
    }
    // The bike's own colliders sit on the player's layer, which this probe does not see.
    constexpr int kRampMask = eng::kAllLayers & ~eng::layerBit(9);
    if (eng::Physics::raycast(pos + eng::Vec3{0, 0.07f, 0.5f}, fwd, hit, 0.3f, kRampMask)) {
      eng::GameObject* o = hit.gameObject();
      // The z test accepts ramps that lie ahead of the bike or at most 0.2 behind it: with the
      // bike at z 100, an object at 99.9 gives 0.1 and passes, one at 99.5 gives 0.5 and fails.
      if (o && contains(o->transform().root()->gameObject()->name, "Ramp") &&
          pos.z - o->transform().position().z <= 0.2f && rampOnce) {
        RampStarted();
        rampOnce = false;
      }
    }
  }

  // Schedules one end per flight, and also covers a flyoverStart raised outside RampStarted. After
  // a ramp take-off it queues a second boolFalse behind the one set for 1.15; if flyoverStart is
  // false by then, that call leaves the camera and time scale alone.
  if (flyoverStart && once) {
    invoke("boolFalse", 1.25f);
    once = false;
  }
}

void heavyBikeTurns::RampStarted() {
  if (!Ramponce) return;
  flyoverStart = true;
  if (steering_) steering_->flyoverStart = true;
  rampJumpStart();
  rampControl = true;
  motor_power = currentPower;
  if (wheel_r) wheel_r->motorTorque = static_cast<float>(currentPower);
  if (body_ && body_->speed() < 10) body_->addForce({0, 0, 500});
  eng::Time::setTimeScale(0.3f);
  index = eng::Random::range(0, 9);
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->showRampView(index);
  show(heavyBike_shadow, false);
  show(harleyBike_shadow, false);
  // An end still pending from an earlier flight would cut this one short, so it is dropped before
  // the new one is queued.
  cancelInvoke("boolFalse");
  invoke("boolFalse", 1.15f);
  Ramponce = false;
}

void heavyBikeTurns::rampJumpStart() {
  if (auto* a = riderAnimation()) {
    if (auto* s = a->state("bikejump")) s->speed = 2.5f;
    a->play("bikejump", eng::PlayMode::StopAll);
  }
  jumpAnim = true;
  invoke("rampJump", 0.35f);
}

void heavyBikeTurns::rampJump() {
  jumpAnim = false;
  if (auto* a = riderAnimation()) {
    if (auto* s = a->state("bikejump")) s->speed = 0.5f;
    a->play("race", eng::PlayMode::StopAll);
  }
}

// Closes a flight. The camera, time scale and rampOnce are restored only if flyoverStart is still
// set; the other flags and the shadows are set on every call, so a repeated call raises Onramp
// again.
void heavyBikeTurns::boolFalse() {
  if (boostbool) motor_power = boost_power;
  if (flyoverStart) {
    flyoverStart = false;
    rampOnce = true;
    if (RaceCameraLink* cam = RaceCameraLink::current) cam->showRidingView();
    eng::Time::setTimeScale(1);
    if (steering_) steering_->flyoverStart = false;
  }
  once = true;
  flyoverStart = false;
  if (steering_) steering_->flyoverStart = false;
  rampControl = false;
  Onramp = true;
  show(heavyBike_shadow, true);
  show(harleyBike_shadow, true);
  Ramponce = true;
}

void heavyBikeTurns::adjustCam() {
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);
}

void heavyBikeTurns::turnShieldOn() {
  shieldOn = true;
  shieldCounter = 3;
  show(shieldEffect, true);
}

// From 3 charges, successive contacts leave 2, 1 and 0. The third lowers the shield but is itself
// absorbed, because isShielded stays true until a later contact finds the shield down.
void heavyBikeTurns::useShieldCharge() {
  isShielded = true;
  if (shieldCounter > 0) --shieldCounter;
  if (shieldCounter == 0) {
    shieldOn = false;
    show(shieldEffect, false);
  }
}

void heavyBikeTurns::dropShield() {
  shieldOn = false;
  shieldCounter = 0;
  show(shieldEffect, false);
}

void heavyBikeTurns::isShieldedFtn() {
  if (shieldOn)
    useShieldCharge();
  else
    isShielded = false;
}

bool heavyBikeTurns::contactsLive() const { return handleArrow::start && !isdead && !crash; }

void heavyBikeTurns::riderColliding() {
  // levelID selects the rider here, not a level: 1 is the heavy bike, any other value the harley.
  // Without the matching script the hit is dropped silently.
  if (levelID == 1) {
    if (heavyBikeScript) heavyBikeScript->colliding();
  } else if (harleyBikescript) {
    harleyBikescript->colliding();
  }
}

void heavyBikeTurns::riderCarCrash() {
  if (levelID == 1) {
    if (heavyBikeScript) heavyBikeScript->carCrash();
  } else if (harleyBikescript) {
    harleyBikescript->carCrash();
  }
}

void heavyBikeTurns::pushBackLayer14(eng::GameObject* obj) {
  if (!obj || obj->layer() != 14) return;
  eng::Transform& t = obj->transform();
  // The parent is moved when there is one, so the whole car shifts and not just the part that was
  // hit. The distance is one frame's worth at 15 units per second: 0.3 units for a delta of 0.02.
  eng::Transform* p = t.parent() ? t.parent() : &t;
  p->setPosition(p->position() - p->forward() * (15.0f * eng::Time::deltaTime()));
}

void heavyBikeTurns::playExplosionSound() {
  if (audio_ && explosionSound && platform::prefs().getInt(profile::key::soundOff) == 0)
    audio_->playOneShot(explosionSound);
}

void heavyBikeTurns::mineBurst(eng::GameObject* mine) {
  // The level rule gates only the effects; the callers still deal with the blow after an early
  // return, just as a rocket still crashes the rider where rocketBlast is off.
  if (!levels::rules(level_).mineBlasts) return;
  playExplosionSound();
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->shake(0.2f, 0.1f);
  show(explosion, true);
  if (eng::Transform* p = mine->transform().parent()) {
    if (eng::Transform* c0 = p->child(0)) c0->gameObject()->setActive(true);
    if (eng::Transform* c1 = p->child(1)) c1->gameObject()->setActive(false);
  }
}

bool heavyBikeTurns::shieldTakes(bool whole) {
  if (!shieldOn) {
    isShielded = false;
    return false;
  }
  if (whole) {
    isShielded = true;
    dropShield();
  } else {
    useShieldCharge();
  }
  return true;
}

void heavyBikeTurns::strike(eng::GameObject* obj, bool fatal, bool pushBack) {
  hurdlePosition = obj->transform().position().z;
  if (fatal)
    riderCarCrash();
  else
    riderColliding();
  if (pushBack) pushBackLayer14(obj);
}

void heavyBikeTurns::onTriggerEnter(eng::Collider& other) {
  if (!contactsLive()) return;
  eng::GameObject* o = other.gameObject();
  const std::string& tag = o->tag;
  if (tag == "rampStart") {
    if (rampOnce) {
      RampStarted();
      rampOnce = false;
    }
    return;
  }
  if (tag == "barrel") {
    // Time scale and physics step shrink together: at scale 0.2 a step of 0.004 still spans 0.02
    // real seconds, so slow motion stays smooth. adjustCam puts both back.
    eng::Time::setTimeScale(0.2f);
    eng::Time::setFixedDeltaTime(0.004f);
    invoke("adjustCam", 0.25f);
    strike(o, false, false);
    return;
  }
  // Triggers never ask the shield.
  if (tag == "car" || tag == "Gangster" || tag == "newLevelHurdle" || contains(tag, "chowkCar") ||
      contains(tag, "hurdle") || contains(tag, "gangsterAttack"))
    strike(o, true, true);
}

void heavyBikeTurns::onCollisionEnter(const eng::Collision& c) {
  if (!contactsLive() || !c.gameObject) return;
  eng::GameObject* o = c.gameObject;
  const std::string& tag = o->tag;
  if (tag == "Mine") {
    // Switched off first so this mine cannot collide again, whoever takes the blow. The shield is
    // asked before the burst here and loses all its charges; a smallMine bursts first and costs
    // one charge.
    if (c.collider) c.collider->setEnabled(false);
    if (shieldTakes(true)) return;
    mineBurst(o);
    strike(o, true, true);
  } else if (tag == "smallMine") {
    if (c.collider) c.collider->setEnabled(false);
    mineBurst(o);
    if (shieldTakes(false)) return;
    strike(o, false, true);
  } else if (tag == "barrel") {
    if (shieldTakes(false)) return;
    if (c.collider && o->name == "barrier hurdle") c.collider->setEnabled(false);
    strike(o, false, false);
  } else if (tag == "car" || tag == "newLevelHurdle" || tag == "Gangster" ||
             contains(tag, "gangsterAttack")) {
    if (shieldTakes(false)) return;
    strike(o, true, true);
  } else if (tag == "rocket") {
    if (shieldTakes(true)) return;
    dropShield();
    if (levels::rules(level_).rocketBlast) {
      playExplosionSound();
      show(explosion, true);
    }
    strike(o, true, true);
  }
}

void heavyBikeTurns::revivalStart() {
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->stopShake();
  show(explosion, false);
  // Also clears counter, so the rider returns with no hits. Shield charges and money counters stay
  // as they were, unlike in start.
  resetRide();

  startRace = true;
  tiltControl::startTiltAfterCam = true;
  speed_now = 20;

  if (body_) {
    body_->setKinematic(false);
    // Stands the bike upright facing world +z, the direction of this push and of the three smaller
    // ones setVelocity adds over the next second.
    body_->setRotation(eng::kIdentity);
    body_->addForce({0, 0, 500});
  }
  startRoutine(setVelocity());
  if (wheel_r) wheel_r->motorTorque = 20;
}

eng::Routine heavyBikeTurns::setVelocity() {
  for (int i = 0; i < 3; ++i) {
    co_await eng::waitSeconds{0.33f};
    if (body_) body_->addForce({0, 0, 100});
  }
}
