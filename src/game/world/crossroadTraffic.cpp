/*
 * Deals crossroad groups onto the road, then drives, brakes and resets their cars. Each frame
 * findTarget picks the nearest tagged body ahead, moves that body's parent car and sets its
 * isMove::rotateTire; isMove turns the wheels and releases the oncoming car, which then moves
 * itself. carStop answers trigger zones and holds the crossing through findTarget::carBrake, which
 * findTarget reads before it moves a car. That flag is shared by the whole scene, so one braking
 * car holds back whichever car is the target.
 */
#include "game/world/crossroadTraffic.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/handleArrow.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"

#include <cmath>

// Static, so both flags outlive a scene; findTarget::start clears them for the next race.
bool findTarget::startmove = false;
bool findTarget::carBrake = false;

namespace {

eng::InspectorFields fields{
    {"findTarget.startmove", &findTarget::startmove},
    {"findTarget.carBrake", &findTarget::carBrake},
};

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

// Disabling as well as pausing matters to carStop::setValue, which resumes a source only while it
// is enabled. findTarget::update enables it again when the car is the nearest one ahead.
void silence(eng::AudioSource* a) {
  if (!a) return;
  a->pause();
  a->setEnabled(false);
}

bool idle() { return endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle; }

// The crossroad cars' shared rule: back to the start once this far behind the rider.
bool backToStart(eng::Transform& car, const eng::GameObject* player, float x, float y, float z) {
  // Compares world z: with the rider at 100, a car at 90.5 gives -9.5 and stays, one at 90 gives
  // -10 and goes back. Without a player nothing is reset.
  if (!player || car.position().z - player->transform().position().z > -isMove::kResetBehind)
    return false;
  // The start is a local position, so it still holds after chowkTrafficManagement has moved the
  // whole group.
  car.setLocalPosition({x, y, z});
  return true;
}

}  // namespace

void crossWheels::spin(bool bike, bool low, float dt) const {
  // bike is tested first and wins over low. A frame of 0.02 s turns a bike's wheel by 8 degrees
  // and the others by 4.
  const eng::Vec3 turn = bike  ? eng::Vec3{0, 0, 400 * dt}
                         : low ? eng::Vec3{0, 0, 200 * dt}
                               : eng::Vec3{200 * dt, 0, 0};
  for (const auto& w : wheels)
    if (eng::GameObject* g = w.get()) g->transform().rotate(turn);
}

// ---------------------------------------------------------------------------------------------
// Dealing the groups onto the junctions

void chowkTrafficManagement::awake() {
  // totalPosition and Zpos shrink together, so an index drawn below totalPosition is a valid entry
  // of Zpos.
  totalPosition = static_cast<int>(kJunctions.size());
  Zpos.assign(kJunctions.begin(), kJunctions.end());
  for (eng::Transform* group : hurdles) {
    if (!group) continue;
    // With 16 junctions, a 17th group finds none left and is switched off. Empty entries in
    // hurdles use up no junction.
    if (totalPosition <= 0) {
      eng::logLine("chowkTrafficManagement: no free junction for " + group->gameObject()->name);
      group->gameObject()->setActive(false);
      continue;
    }
    const int index = eng::Random::range(0, totalPosition);
    eng::Vec3 p = group->position();
    p.z = Zpos[static_cast<size_t>(index)];
    group->setPosition(p);
    // Taking the junction out of the list keeps two groups from landing on the same one.
    Zpos.erase(Zpos.begin() + index);
    --totalPosition;
  }
}

// ---------------------------------------------------------------------------------------------
// Crossroad and oncoming cars

void isMove::start() {
  rotateTire = false;
  player = gameObject()->engine().findWithTag("Player");
  const eng::Vec3 p = transform().localPosition();
  pos_x = p.x;
  pos_y = p.y;
  pos_z = p.z;
  if (eng::Transform* parent = transform().parent()) {
    if (world::has(parent->gameObject()->name, "opposite")) {
      opposite = true;
      if (eng::Transform* first = parent->child(0)) oppositeCarToMove = first->gameObject();
    }
  }
  // These flags choose the wheel axis and rate in crossWheels::spin; findTarget tests the name
  // again for the direction of travel.
  bike = world::has(gameObject()->name, "bike");
  low = world::has(gameObject()->name, "Low");
  audio_ = getComponent<eng::AudioSource>();
}

// The reset comes first, so a car put back in this frame does not spin its wheels. findTarget sets
// rotateTire while it drives the car.
void isMove::update() {
  if (backToStart(transform(), player.get(), pos_x, pos_y, pos_z)) {
    rotateTire = false;
    silence(audio_);
  }
  if (!idle()) silence(audio_);
  if (!rotateTire) return;
  wheels.spin(bike, low, eng::Time::deltaTime());
  // Clearing opposite makes the release happen once; after it the oncoming car runs on its own
  // translate flag.
  if (opposite) {
    if (eng::GameObject* o = oppositeCarToMove.get())
      if (auto* car = o->getComponent<oppositeCar>()) car->translate = true;
    opposite = false;
  }
}

void oppositeCar::start() {
  player = gameObject()->engine().findWithTag("Player");
  const eng::Vec3 p = transform().localPosition();
  pos_x = p.x;
  pos_y = p.y;
  pos_z = p.z;
  bike = world::has(gameObject()->name, "bike");
  low = world::has(gameObject()->name, "Low");
  audio_ = getComponent<eng::AudioSource>();
}

void oppositeCar::update() {
  // A released car stays released: put back at its start, it drives again from there.
  if (backToStart(transform(), player.get(), pos_x, pos_y, pos_z)) silence(audio_);
  if (!idle()) silence(audio_);
  if (!translate) return;
  // A fixed length per frame, so the road speed follows the frame rate: a 0.02 s physics step
  // gives 1 unit per frame.
  const float s = findTarget::kSpeed * eng::Time::fixedDeltaTime();
  transform().translate(bike || low ? eng::Vec3{s, 0, 0} : eng::Vec3{0, 0, -s});
  wheels.spin(bike, low, eng::Time::deltaTime());
}

// ---------------------------------------------------------------------------------------------
// findTarget: which crossroad car crosses now

void findTarget::start() {
  startmove = false;
  carBrake = false;
  levelNumber = 9;
  // From here on player is the rider model; if none is found the field stays as it was.
  if (eng::GameObject* rider = track::riderModel(player ? player.get() : gameObject())) player = rider;
  std::vector<eng::GameObject*> cars;
  // The list is built once, so bodies tagged later are not seen; update passes over those gone,
  // inactive or retagged.
  gameObject()->engine().findAllWithTag("chowkCar", cars);
  cars_.assign(cars.begin(), cars.end());
}

void findTarget::update() {
  if (!idle() || !handleArrow::start) return;
  isboost = heavyBikeTurns::boostbool;

  const eng::Vec3 me = transform().position();
  eng::GameObject* nearest = nullptr;
  float best = 0;
  for (const auto& ref : cars_) {
    eng::GameObject* c = ref.get();
    if (!c || !c->activeInHierarchy() || c->tag != "chowkCar") continue;
    const eng::Vec3 p = c->transform().position();
    // Bodies level with or behind this object do not count, so the choice moves on once a car is
    // passed.
    if (p.z <= me.z) continue;
    const float d2 = eng::sqrMagnitude(p - me);
    if (!nearest || d2 < best) {
      nearest = c;
      best = d2;
    }
  }
  if (nearest) {
    // The tag sits on the body collider, while isMove and the sound are looked up on its parent,
    // so the parent is what gets driven.
    eng::Transform* parent = nearest->transform().parent();
    eng::GameObject* car = parent ? parent->gameObject() : nearest;
    carScript = car->getComponent<isMove>();
    if (auto* a = car->getComponent<eng::AudioSource>()) {
      a->setEnabled(true);
      if (!a->isPlaying()) a->play();
    }
    target_obj = car;
    dist = std::sqrt(best);
    // Straight-line distance, not z alone: a car 24 ahead and 7 to the side at the same height is
    // at 25 (576 + 49 = 625) and just starts.
    startmove = dist > 0 && dist <= kReach;
  } else {
    carBrake = false;
  }

  // While carBrake is set, rotateTire is not set again either, so the wheels that carStop halted
  // stay still.
  if (!startmove || carBrake) return;
  eng::GameObject* car = target_obj.get();
  if (!car) return;
  if (carScript) carScript->rotateTire = true;
  // Per rendered frame, by the physics step's length (as the crossing has always been tuned).
  const float s = (isboost ? kBoostSpeed : kSpeed) * eng::Time::fixedDeltaTime();
  if (car->name == "heavybike")
    car->transform().translate({-s, 0, 0});
  else if (world::has(car->name, "Low"))
    car->transform().translate({s, 0, 0});
  else
    car->transform().translate({0, 0, -s});
}

// ---------------------------------------------------------------------------------------------
// carStop: braking for the rider

carStop::carStop() {
  // invoke refers to the method by this name, so it must match the string in onTriggerEnter.
  defineOp("setValue", [this] { setValue(); });
}

eng::GameObject* carStop::car() const {
  eng::Transform* p = transform().parent();
  return p ? p->gameObject() : nullptr;
}

eng::AudioSource* carStop::carAudio() const {
  eng::GameObject* c = car();
  return c ? c->getComponent<eng::AudioSource>() : nullptr;
}

// player holds the rider model, so the bike's position is taken from the root of its hierarchy.
eng::GameObject* carStop::bikeRoot() const {
  eng::GameObject* p = player.get();
  return p ? p->transform().root()->gameObject() : nullptr;
}

// False when either object is missing or both share the same z; the car then does not brake.
bool carStop::aheadOfBike() const {
  eng::GameObject* b = bikeRoot();
  eng::GameObject* c = car();
  return b && c && c->transform().position().z - b->transform().position().z > 0;
}

void carStop::start() {
  playAudioOnce = stopOnce = true;
  eng::GameObject* c = car();
  script = c ? c->getComponent<isMove>() : nullptr;
  if (!player) player = track::riderModel(gameObject()->engine().findWithTag("Player"));
  eng::GameObject* p = player.get();
  // The model's name decides which controller update() reads for the crash and level-clear state.
  levelID = p && world::has(p->name, "Fatguy") ? 1 : 0;
  if (p && !playerScript) playerScript = p->getComponent<heavyBikeTurnControls>();
  if (p && !playerScript1) playerScript1 = p->getComponent<turnLevelcontrols>();
  if (twoCars) makeSecondSmoke();
}

// The second car's smoke is made with the race, switched off under the car's first child, so
// braking switches it on rather than building a copy in the middle of the race.
void carStop::makeSecondSmoke() {
  // Both start and each two-car brake come here, so a brake can still build the smoke if start did
  // not.
  if (secondSmoke_) return;
  eng::GameObject* c = car();
  eng::Transform* first = c ? c->transform().child(0) : nullptr;
  if (!first) return;
  eng::Engine& e = gameObject()->engine();
  if (!e.hasPrefab(smokePrefab)) {
    eng::logLine("carStop: no prefab " + smokePrefab);
    return;
  }
  eng::GameObject* o = nullptr;
  {
    eng::Engine::BuildScope scope(e);  // woken when the build ends, then put away
    o = e.instantiate(smokePrefab, first->transformPoint({0, 1, 0}), first->rotation(), first);
  }
  if (!o) return;
  secondSmoke_ = o;
  o->setActive(false);
}

void carStop::update() {
  if (levelID == 1) {
    playerCrashed = playerScript1 && playerScript1->crash;
    levelClear = turnLevelcontrols::levelClear;
  } else {
    playerCrashed = playerScript && playerScript->crash;
    levelClear = heavyBikeTurnControls::levelClear;
  }
}

void carStop::pauseCarSound() {
  if (auto* a = carAudio()) a->pause();
}

void carStop::brakeEffect() {
  // The screech plays on the rider's audio source, so pausing the car's source below does not cut
  // it off.
  if (eng::GameObject* p = player.get())
    if (auto* src = p->getComponent<eng::AudioSource>(); src && brakeSound && !world::soundOff())
      src->playOneShot(brakeSound);
  show(smoke, true);
  pauseCarSound();
  if (!twoCars) return;
  makeSecondSmoke();
  eng::GameObject* o = secondSmoke_.get();
  eng::Transform* first = o ? o->transform().parent() : nullptr;
  if (!first) return;
  // Placed as a fresh copy would be and started over.
  o->setActive(false);
  o->transform().setPositionAndRotation(first->transformPoint({0, 1, 0}), first->rotation());
  o->setActive(true);
}

void carStop::onTriggerEnter(eng::Collider& other) {
  const std::string& zone = other.gameObject()->name;
  const bool through = playerCrashed || levelClear;
  if (world::has(zone, "carSound")) {
    if (!through && shouldStop && playAudioOnce) {
      brakeEffect();
      playAudioOnce = false;
    }
  } else if (world::has(zone, "carStopper")) {
    // Each detector handles one stopper zone: setValue does not arm stopOnce again.
    if (!stopOnce) return;
    stopOnce = false;
    if (through) {
      findTarget::carBrake = false;
    } else if (shouldStop) {
      if (aheadOfBike()) {
        // Two things halt the car: carBrake keeps findTarget from moving it, and rotateTire stops
        // its wheels. If the bike is already past, the car drives on.
        findTarget::carBrake = true;
        pauseCarSound();
        if (script) script->rotateTire = false;
      }
    } else {
      findTarget::carBrake = false;
    }
    invoke("setValue", kWait);
  } else if (world::has(zone, "oppositeCarSound")) {
    if (!through && shouldStop) brakeEffect();
  } else if (world::has(zone, "oppositeCarStopper")) {
    if (!stopOnce) return;
    stopOnce = false;
    if (through) {
      findTarget::carBrake = false;
    } else if (shouldStop && aheadOfBike()) {
      // Oncoming cars move themselves, so this one is halted through its own translate flag and
      // carBrake is left alone.
      pauseCarSound();
      if (eng::GameObject* c = car())
        if (auto* o = c->getComponent<oppositeCar>()) o->translate = false;
      if (script) script->rotateTire = false;
    }
    invoke("setValue", kWait);
  }
}

// Runs kWait seconds after the stopper zone was entered, whether or not the car braked there.
void carStop::setValue() {
  findTarget::carBrake = false;
  if (auto* a = carAudio(); a && a->enabled()) a->play();
}
