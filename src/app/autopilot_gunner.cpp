#include "app/autopilot_gunner.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/levels/levelRules.h"
#include "game/combat/huntedCars.h"
#include "game/combat/helicopter.h"
#include "game/combat/jeepRockets.h"
#include "game/combat/missileScript.h"
#include "game/combat/weaponAI.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/laneTraffic.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr float kRocketHalfWidth = 0.25f;
constexpr float kBombHalfWidth = 0.45f;
constexpr float kMissileLaunchDelay = 0.85f;  // s from the fire button to the launch
constexpr float kMissileSpeed = 30;           // units per second of the player's missile
// How far across from a car's centre a missile launched from the bike still touches it: half
// the car's width and the warhead's radius, less a margin for the bike's drift before launch.
constexpr float kMissileMargin = 0.15f;
// What riding out of the target's line costs the planner: more than a pickup or a coin row is
// worth, less than any hazard, so the bike keeps to the line of fire unless something is in it.
constexpr float kOutOfLine = 60.0f;
constexpr size_t kRocketRoom = 128;
}  // namespace

float laneCarXIn(const newLevelCarMove& car, float x, float seconds) {
  if (!car.script || !car.script->startMoving) return x;
  if (car.movingRight) return std::min(x + car.tiltSpeed * seconds, std::max(car.target, x));
  if (car.movingLeft) return std::max(x - car.tiltSpeed * seconds, std::min(car.target, x));
  return x;
}

void Gunner::scan(eng::Engine& e) {
  const levels::LevelRules& rules = levels::rules(platform::prefs().getInt("levels"));
  const levels::Enemies& row = rules.enemies;
  jeep_ = row.jeep;
  cars_ = row.targetCars;
  gangsters_ = row.gangsters;
  fire_from_above_ = row.jeep || row.helicopter || row.bombStrike;
  heliSpeed_ = rules.heliMissileSpeed;

  active_ = jeep_ || cars_ || gangsters_ || fire_from_above_;
  fire_.reset();
  soft_.reset();
  haveLane_ = false;
  shots_ = 0;
  cars_list_.clear();
  rockets_.clear();
  // Room for every pool of enemy fire, made here: the launchers fill their pools a moment into
  // the race, and finding them again then must not grow the list in a steady frame.
  rockets_.reserve(kRocketRoom);
  objectsAtFind_ = static_cast<size_t>(-1);
  if (!active_) return;
  if (cars_) {
    // The hunted cars, found once: their colliders carry the hurdles' tag.
    std::vector<eng::Collider*> colliders;
    e.findObjectsOfType<eng::Collider>(colliders, true);
    for (eng::Collider* c : colliders)
      if (c->gameObject()->tag == "newLevelHurdle")
        if (huntedCar* car = combat::huntedCarOf(c->gameObject())) cars_list_.push_back({c->gameObject(), car});
  }
  std::vector<eng::Button*> buttons;
  e.findObjectsOfType<eng::Button>(buttons, true);
  for (eng::Button* b : buttons) {
    if (b->isBoundTo("WeaponFire")) fire_ = b;
    if (b->isBoundTo("shieldFtn") || b->isBoundTo("shieldBtnClicked")) shield_ = b;
  }
}

void Gunner::threats(eng::Vec3 bike, float speed, std::vector<Threat>& out) {
  incoming_ = 1e9f;

  if (!fire_from_above_) return;
  eng::Engine& e = eng::Engine::current();
  if (e.objectCount() != objectsAtFind_) findRockets(e);
  for (const eng::Ref<eng::GameObject>& r : rockets_) {
    eng::GameObject* o = r.get();
    if (!o || !o->activeInHierarchy() || o->destroyPending()) continue;
    const eng::Vec3 p = o->transform().position();
    const float dz = p.z - bike.z;
    if (dz < -1 || dz > 80) continue;
    if (o->name == "bomb") {
      // A falling bomb lands where its holder stands; with the shield up it only takes the
      // shield, which is no reason to swerve into a hurdle.
      const eng::Transform* holder = o->transform().parent();
      if (!holder || p.y < -0.5f || heavyBikeTurns::shieldOn) continue;
      const eng::Vec3 h = holder->position();
      out.push_back({h.x - kBombHalfWidth, h.x + kBombHalfWidth, h.z - bike.z - 0.8f, h.z - bike.z + 0.8f});
      continue;
    }
    // A rocket or missile flying at the bike: where it crosses the bike's z, and when.
    const eng::Transform* t = o->transform().parent() ? o->transform().parent() : &o->transform();
    const float rate = t->gameObject()->name == "heliMissile" ? heliSpeed_ : RocketDestroy::kSpeed;
    const eng::Vec3 v = t->forward() * rate;
    const float closing = speed - v.z;
    if (closing <= 1) continue;
    const float arrive = std::max(dz, 0.0f) / closing;
    // A helicopter missile still homing turns onto the bike wherever it rides (and mostly homes
    // until it is all but there): no line to steer clear of, only the shield to raise in time.
    if (const auto* h = t->gameObject()->getComponent<heliMissileScript>(); h && h->follow && !h->bombHit) {
      incoming_ = std::min(incoming_, arrive);
      continue;
    }
    const float y = p.y + v.y * arrive;
    if (y > 2.0f || y < -0.6f) continue;  // over the rider or into the road
    const float x = p.x + v.x * arrive;
    const float at = arrive * speed;  // the same moment as a standing thing this far ahead
    if (std::abs(x - bike.x) < 0.6f) incoming_ = std::min(incoming_, arrive);
    // With the shield up a rocket only takes the shield: no reason to swerve into a hurdle.
    if (heavyBikeTurns::shieldOn) continue;
    out.push_back({x - kRocketHalfWidth, x + kRocketHalfWidth, at - 0.4f, at + 0.4f});
  }
}

namespace {
void rocketsIn(eng::GameObject* o, std::vector<eng::Ref<eng::GameObject>>& out) {
  if (o->tag == "rocket") out.push_back(o);
  for (eng::Transform* t : o->transform().children()) rocketsIn(t->gameObject(), out);
}
}  // namespace

void Gunner::findRockets(eng::Engine& e) {
  // The enemy fire is pooled: found once, switched on and off as it is fired (and found again
  // should the race ever make or destroy objects).
  rockets_.clear();
  for (eng::GameObject* r : e.roots()) rocketsIn(r, rockets_);
  objectsAtFind_ = e.objectCount();
}

bool Gunner::wantsShield(eng::Vec3) const {
  eng::Button* b = shield_.get();
  return incoming_ < 0.35f && !heavyBikeTurns::shieldOn && b && b->canInteract() &&
         platform::prefs().getInt("shields") > 0;
}

float Gunner::laneCost(float x) const {
  if (!haveLane_ || !weaponAI::instance) return 0;
  // While a missile is about to leave, hold the car's line itself.
  const float hold = holdLine_ ? 40.0f * std::abs(x - laneX_) : 0.0f;
  const bool inLine = missileReach_ > 0 ? std::abs(x - laneX_) < missileReach_
                                        : weaponAI::instance->sameLane(laneX_, x);
  return hold + (inLine ? 0 : kOutOfLine);
}

bool Gunner::targetLeft() const {
  if (!active_) return false;
  if (cars_) return weaponAI::noOfCarsHit > 0;
  if (jeep_) return eng::Engine::current().findWithTag("jeep") != nullptr;
  return gangsters_;
}

bool Gunner::missilesByKey() const {
  const weaponAI* w = weaponAI::instance;
  return cars_ && w && w->pistolSelected <= 1 && platform::prefs().getInt("missile") > 0;
}

bool Gunner::stockLeft() const {
  const weaponAI* w = weaponAI::instance;
  if (!w) return false;
  return platform::prefs().getInt(w->pistolSelected > 1 || missilesByKey() ? "missile" : "ammos") > 0;
}

namespace {
// A blow on the rider (he wobbles) or a knock-down ends any attack under way: a shot started then
// is thrown away, and a missile with it.
bool riderShaken(const weaponAI& w) {
  if (w.crash || w.unstable) return true;
  if (w.bikeID != 0) return w.heavyBikeScript && (w.heavyBikeScript->crash || w.heavyBikeScript->unstability);
  return w.harleyBikescript && w.harleyBikescript->crash;
}
}  // namespace

bool Gunner::wantsToFire(eng::Vec3 bike) {
  haveLane_ = false;
  holdLine_ = false;
  shoot_ = false;
  missileReach_ = 0;
  weaponAI* w = weaponAI::instance;
  if (!active_ || !w) return false;
  const bool ready = stockLeft() && !w->isAttacking && !riderShaken(*w) && fire_ && fire_->canInteract();
  if (jeep_) aimAtJeep(bike, *w, ready);
  if (cars_) aimAtCar(bike, *w, ready);
  if (gangsters_) aimAtGangster(bike, *w, ready);
  if (shoot_) ++shots_;
  return shoot_;
}

namespace {
float rangeOf(const weaponAI& w) {
  return w.pistolSelected > 1 ? weaponAI::kMissileRange
                              : w.pistolSelected == 1 ? weaponAI::kShotgunRange : weaponAI::kPistolRange;
}
}  // namespace

void Gunner::aimAtJeep(eng::Vec3 bike, weaponAI& w, bool ready) {
  eng::GameObject* jeep = eng::Engine::current().findWithTag("jeep");
  if (!jeep) return;
  const eng::Vec3 j = jeep->transform().position();
  // It keeps its distance ahead: not a thing to steer round.
  if (eng::Transform* root = jeep->transform().parent()) soft_ = root->gameObject();
  haveLane_ = stockLeft();
  laneX_ = j.x;
  const float d = eng::distance(j, bike);
  if (ready && d > 1 && d <= rangeOf(w) - 2 && w.sameLane(j.x, bike.x)) shoot_ = true;
}

void Gunner::aimAtCar(eng::Vec3 bike, weaponAI& w, bool ready) {
  // The nearest target car ahead not yet wrecked.
  eng::GameObject* best = nullptr;
  huntedCar* bestCar = nullptr;
  float bestDz = 1e9f;
  for (const Target& t : cars_list_) {
    eng::GameObject* o = t.collider.get();
    if (!o || !o->activeInHierarchy() || t.car->missileHit) continue;
    const float dz = o->transform().position().z - bike.z;
    if (dz > 6 && dz < bestDz) {
      bestDz = dz;
      best = o;
      bestCar = t.car;
    }
  }
  if (!best) {
    soft_.reset();
    return;
  }
  const eng::Vec3 c = best->transform().position();
  // The car's root: what the planner is told to ride at.
  eng::GameObject* root = best->transform().parent() && best->transform().parent()->parent()
                              ? best->transform().parent()->parent()->gameObject()
                              : best;
  const bool missile = w.pistolSelected > 1 || missilesByKey();
  if (!missile) {
    // With nothing to shoot it with, the car is only traffic.
    if (!stockLeft()) {
      soft_.reset();
      return;
    }
    haveLane_ = true;
    laneX_ = c.x;
    soft_ = root;
    eng::GameObject* nearest = w.GetCars();
    const bool ours = nearest && combat::huntedCarOf(nearest) == bestCar;
    if (ready && ours && bestDz <= rangeOf(w) - 2 && w.sameLane(c.x, bike.x)) shoot_ = true;
    return;
  }
  // Line up while the car is near enough for a missile launched shortly to reach it. (The gap
  // closes at the bike's own speed less the car's: a parked car waits for the bike to come near.)
  const newLevelCarMove* drive = nullptr;
  if (const eng::Transform* b = best->transform().parent()) drive = b->gameObject()->getComponent<newLevelCarMove>();
  const float carSpeed = drive && drive->script && drive->script->startMoving ? drive->normalSpeed : 0.0f;
  const float closing = std::max(std::max(heavyBikeTurns::speed_now, 5.0f) - carSpeed, 3.0f);
  const float atLaunch = bestDz - closing * kMissileLaunchDelay;
  if (atLaunch > 2 * (kMissileSpeed - 5) || atLaunch < 8) {
    if (bestDz < 14) soft_.reset();
    return;
  }
  // Ridden at only while a missile is on its way to it or can leave for it now.
  const eng::GameObject* rocket = w.rocket.get();
  const bool inFlight = w.missileAttack || (rocket && rocket->activeSelf());
  haveLane_ = inFlight || stockLeft();
  // (Aimed where a car changing lanes will be when the missile gets there.)
  laneX_ = drive ? laneCarXIn(*drive, c.x, kMissileLaunchDelay + std::max(atLaunch, 0.0f) / (kMissileSpeed - 5)) : c.x;
  const eng::Collider* body = best->getComponent<eng::Collider>();
  missileReach_ = body ? body->boundsExtents().x + missileScript::kRadius - kMissileMargin : 0.55f;
  holdLine_ = w.missileAttack && !(rocket && rocket->activeSelf());
  if (ready || inFlight) soft_ = root;
  else soft_.reset();
  // One missile at a time: a launch started again (the missile key has no guard of its own)
  // spends a missile and throws away the one under way.
  if (ready && !inFlight && std::abs(laneX_ - bike.x) < missileReach_ && atLaunch > 16 && atLaunch < 40)
    shoot_ = true;
}

void Gunner::aimAtGangster(eng::Vec3 bike, weaponAI& w, bool ready) {
  eng::GameObject* g = w.GetGangster();
  if (!g) return;
  const eng::Transform* parent = g->transform().parent();
  const float d = eng::distance(parent ? parent->position() : g->transform().position(), bike);
  if (ready && d > 1 && d <= rangeOf(w) - 2 && w.sameLane(g->transform().position().x, bike.x)) shoot_ = true;
}

}  // namespace app
