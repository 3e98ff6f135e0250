#include "app/autopilot.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/observer.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/combat/huntedCars.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/bikeRider.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/raceLink.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/laneTraffic.h"
#include "platform/services.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {

namespace {

// The bike as the planner sees it: half its length along the road and half its width across.
constexpr float kBikeHalfLength = 1.2f;
constexpr float kBikeHalfWidth = 0.25f;
constexpr float kHazardMargin = 0.06f;
// A line costs at least this much when it runs into a hazard (more the nearer the hazard), and
// two lines within kSameHazard of each other meet it about as soon.
constexpr float kBlocked = 1000.0f;
constexpr float kSameHazard = 200.0f;
constexpr float kOverlapCost = 250.0f;  // per unit of overlap with the hazard a line runs into
constexpr float kCoinWeight = 6.0f;  // a coin on a line, near the bike (less further ahead)
constexpr float kRoomToStrike = 20.0f;  // road ahead for the three blows that knock a rival off
// A standing hazard just beyond the lookahead weighs more: a rival coming alongside may hold the
// bike in its line from then on, so the line to be in is the one clear past it.
constexpr float kNearFarCost = 150.0f;
constexpr float kNearFarReach = 80.0f;
// Things behind the bike by more than this are no longer looked at.
constexpr float kBehind = 3.0f;
// Something solid and untagged is an obstacle only if it stands up from the road and is not
// the road (or a kerb, or the ground) itself.
constexpr float kMinObstacleHeight = 0.15f;
constexpr float kMaxObstacleHalfWidth = 2.5f;
constexpr float kMaxObstacleHalfLength = 40.0f;
constexpr float kClearRoadForBoost = 60.0f;
constexpr float kBoostCooldown = 8.0f;     // s of game time between boost taps
constexpr float kAttackReachZ = 1.6f;      // a rival this close along the road can be hit
constexpr float kAttackReachX = 1.3f;
// Beside a rival: the gap across at which a punch or kick lands, and the gap under which the
// rival's sensor loses the bike's side (and the two bikes overlap).
constexpr float kStrikeGap = 0.49f;
constexpr float kTooClose = 0.45f;
constexpr float kHoldOffGap = 0.66f;  // beyond the reach of a rival's approach ray
// Gaps across (rival to bike) over which the rider's punch (left) and kick (right) land.
constexpr float kPunchGapMin = 0.35f, kPunchGapMax = 0.53f;
constexpr float kKickGapMin = 0.36f, kKickGapMax = 0.5f;
// The steering will not carry the bike through a rival riding alongside (within this window
// of z, bike minus rival): it stops this far short of it across the road.
constexpr float kWallBehind = -2.0f;
constexpr float kWallAhead = 7.5f;
constexpr float kWallGap = 0.45f;
constexpr float kPushGap = 0.2f;  // closer than this the steering pushes the bike away

bool containsNoCase(std::string_view s, std::string_view what) {
  if (what.size() > s.size()) return false;
  for (size_t i = 0; i + what.size() <= s.size(); ++i) {
    size_t j = 0;
    while (j < what.size() &&
           std::tolower(static_cast<unsigned char>(s[i + j])) ==
               std::tolower(static_cast<unsigned char>(what[j])))
      ++j;
    if (j == what.size()) return true;
  }
  return false;
}

bool contains(std::string_view s, std::string_view what) { return s.find(what) != s.npos; }

// Tags of the things that hurt the bike on contact (the bike's own contact rules).
bool hazardTag(std::string_view tag) {
  return tag == "car" || tag == "newLevelHurdle" || tag == "Gangster" || tag == "Mine" ||
         tag == "smallMine" || tag == "barrel" || tag == "rocket" || tag == "jeep" ||
         contains(tag, "hurdle") || contains(tag, "chowkCar") || contains(tag, "gangsterAttack");
}

bool rivalName(std::string_view name) {
  return contains(name, "opponent") || contains(name, "heavybike endless");
}

bool nameOnPath(const eng::GameObject* o, std::string_view what, int depth) {
  for (const eng::Transform* t = &o->transform(); t && depth-- > 0; t = t->parent())
    if (containsNoCase(t->gameObject()->name, what)) return true;
  return false;
}

bool pickupName(const eng::GameObject* o) {
  for (std::string_view w : {"pickup", "clock", "missile", "ammo", "shield", "boost", "life",
                             "magnet"})
    if (nameOnPath(o, w, 2)) return true;
  return false;
}

float approach(float x0, float xc, float maxMove) {
  return x0 + eng::clamp(xc - x0, -maxMove, maxMove);
}

}  // namespace

Autopilot::Autopilot() {
  seen_.reserve(256);
  far_.reserve(256);
  threats_.reserve(64);  // a bomb strike drops a handful at a time, with rockets and missiles
}

Autopilot::~Autopilot() = default;

void Autopilot::attach(eng::Engine& e) {
  engine_ = &e;
  sceneLoads_ = -1;
}

void Autopilot::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on && engine_) {
    // Let go of everything it was holding, so the player's input is unchanged.
    auto& touches = engine_->stagedInput().touches;
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const eng::Touch& t) { return t.fingerId >= kFingerBase; }),
                  touches.end());
    engine_->stagedInput().acceleration.x = 0;
    if (backDown_) engine_->stagedInput().release(eng::Key::Escape);
    backDown_ = false;
    for (Finger* f : {&punch_, &kick_, &boost_, &revive_, &fire_, &shield_, &supply_}) f->down = f->releasing = false;
  }
}

bool Autopilot::askedForAdvertLately() const {
  constexpr int64_t kFrames = 10;  // a tap is seen on the next frame, its advert shown soon after
  return enabled_ && eng::Time::frameCount() - advertAskFrame_ <= kFrames;
}

void Autopilot::setTakesAdverts(bool on) {
  takesAdverts_ = on;
  supplies_.setTakesAdverts(on);
}

bool Autopilot::racing() const {
  return heavyBikeTurns::startRace && tiltControl::startTiltAfterCam && !heavyBikeTurns::isdead &&
         eng::Time::timeScale() > 0.0f;
}

bool Autopilot::bindPlayer() {
  bike_ = engine_->findWithTag("Player");
  eng::GameObject* bike = bike_.get();
  bikeScript_ = bike ? bike->getComponent<heavyBikeTurns>() : nullptr;
  steering_ = bike ? bike->getComponent<tiltControl>() : nullptr;
  rider_ = bikeScript_ ? bikeScript_->riderScript() : nullptr;
  if (bike && !rider_) rider_ = bike->getComponentInChildren<bikeRider>();
  return steering_ != nullptr;
}

void Autopilot::scan() {
  sceneLoads_ = engine_->scenes().loadCount();
  tracked_.clear();
  trackedSlots_.clear();
  nextLook_.clear();
  near_.clear();
  farBoxes_.clear();
  for (std::vector<uint32_t>& b : wheel_) b.clear();
  gatherFrame_ = 0;
  objectsAtScan_ = static_cast<int64_t>(engine_->objectCount());
  boostButton_.reset();
  targetX_ = 2.87f;
  for (RayHit& r : rayHits_) r.valid = false;
  rayFrame_ = 0;
  if (!bindPlayer()) return;
  eng::Transform* bikeRoot = bike_->transform().root();

  std::vector<eng::Collider*> colliders;
  engine_->findObjectsOfType<eng::Collider>(colliders, true);
  for (eng::Collider* c : colliders) {
    eng::GameObject* o = c->gameObject();
    eng::Transform* root = o->transform().root();
    if (root == bikeRoot || rivalName(root->gameObject()->name)) continue;
    const std::string& tag = o->tag;
    if (tag == "Finish") continue;
    Kind kind;
    bool untagged = false;
    if (tag == "rampStart" || nameOnPath(o, "ramp", 8)) {
      kind = Kind::Ramp;
    } else if (hazardTag(tag) || nameOnPath(o, "barrier", 2)) {
      kind = Kind::Hazard;
    } else if (nameOnPath(o, "coin", 2)) {
      kind = Kind::Coin;
    } else if (c->isTrigger()) {
      if (!pickupName(o)) continue;  // zones and sensors do nothing to the bike
      kind = Kind::Pickup;
    } else {
      // An untagged solid: an obstacle while it stands on the road (see look()).
      kind = Kind::Hazard;
      untagged = true;
    }
    tracked_.push_back({o, c, kind, untagged});
    if (tag == "car")
      if (eng::Transform* body = o->transform().parent())
        tracked_.back().laneCar = body->gameObject()->getComponent<newLevelCarMove>();
    tracked_.back().target = tag == "newLevelHurdle" && combat::huntedCarOf(o) != nullptr;
    trackedSlots_.push_back(o->slot());
  }
  std::sort(trackedSlots_.begin(), trackedSlots_.end());
  // All looked at on the first frame of the race.
  const size_t n = tracked_.size();
  nextLook_.assign(n, 1);
  near_.reserve(n);
  farBoxes_.reserve(n);
  for (std::vector<uint32_t>& b : wheel_) b.reserve(2 * n + 8);
  for (uint32_t i = 0; i < n; ++i) wheel_[1].push_back(i);

  gunner_.scan(*engine_);
  supplies_.scan(*engine_);

  // The boost button of the race HUD, wherever it sits (it is switched on and off by the HUD).
  std::vector<eng::Button*> buttons;
  engine_->findObjectsOfType<eng::Button>(buttons, true);
  for (eng::Button* b : buttons)
    if (b->isBoundTo("BoostClick")) {
      boostButton_ = b;
      break;
    }
  // The revival canvas's helmet buttons: a rider who goes down rides on with a helmet.
  reviveCount_ = 0;
  helmetAdverts_ = helmetAdWait_ = 0;
  helmetAdvert_.reset();
  declineButtons_[0].reset();
  declineButtons_[1].reset();
  for (eng::Button* b : buttons) {
    if (b->isBoundTo("revival") && reviveCount_ < 2) reviveButtons_[reviveCount_++] = b;
    if (b->isBoundTo("closeBundleFtn")) declineButtons_[0] = b;  // "out of helmets": close it
    if (b->isBoundTo("No_Thanks")) declineButtons_[1] = b;       // then decline to continue
    if (b->isBoundTo("helmetAd")) helmetAdvert_ = b;
  }
}

void Autopilot::reviveIfDown() {
  if (!heavyBikeTurns::isdead || eng::Time::timeScale() <= 0.0f) return;
  for (int i = 0; i < reviveCount_; ++i) {
    eng::Button* b = reviveButtons_[i].get();
    if (!b || !b->gameObject()->activeInHierarchy() || !b->canInteract()) continue;
    bool fired = false;
    tapAt(revive_, b->rectTransform()->screenRect().center(), fired);
    return;
  }
  // Out of helmets, the helmet panel offers one for an advert, as a player would take it (a few
  // times a race: a rider who keeps going down is not going to finish).
  if (advertOnScreen()) return;
  if (helmetAdWait_ > 0) {
    --helmetAdWait_;  // (the advert pays on a later frame, and "Ride on" appears)
    return;
  }
  if (eng::Button* ad = helmetAdvert_.get();
      ad && takesAdverts_ && helmetAdverts_ < kMaxHelmetAdverts && ad->gameObject()->activeInHierarchy() &&
      ad->canInteract() && rewardedAdvertReady()) {
    bool fired = false;
    tapAt(revive_, ad->rectTransform()->screenRect().center(), fired);
    if (fired) {
      ++helmetAdverts_;
      helmetAdWait_ = 30;
      advertAskFrame_ = eng::Time::frameCount();
    }
    return;
  }
  // Then the helmet panel and the continue offer wait for an answer: the soak rider declines
  // both, so an unattended race ends in the failure panel instead of waiting.
  for (const eng::Ref<eng::Button>& ref : declineButtons_)
    if (eng::Button* b = ref.get(); b && b->gameObject()->activeInHierarchy() && b->canInteract()) {
      bool fired = false;
      tapAt(revive_, b->rectTransform()->screenRect().center(), fired);
      return;
    }
}

namespace {
// The walk over the tracked things is spread over frames: those near the bike are looked at
// every frame, standing hazards further ahead every few frames, and the rest only when they
// could have come near (things behind or switched off may be recycled ahead or switched on
// at any time, and are looked at again every few frames; things ahead come no closer than
// kMostClosingPerFrame a frame).
// (Behind the bike only a car overtaking it could matter again, and none comes by so fast.)
constexpr float kNearBehind = 3.0f + 12.0f;
constexpr float kNearAhead = Autopilot::kLookahead + 20.0f + 10.0f;
constexpr uint32_t kLookOffEvery = 20;   // frames between looks at things switched off
constexpr uint32_t kLookBackEvery = 30;  // and at things behind (recycled, they land far ahead)
constexpr uint32_t kFarLookEvery = 8;    // frames between looks at standing hazards far ahead
constexpr float kMostClosingPerFrame = 1.5f;  // units: beyond any bike's speed at 60 fps
constexpr uint32_t kLongestWait = 30;
constexpr uint32_t kNever = UINT32_MAX;
// Untagged solids beside the road are scenery (until one rolls or flies onto it).
bool offRoad(float x) { return x < tiltControl::kMinX - 1.0f || x > tiltControl::kMaxX + 1.0f; }
}  // namespace

void Autopilot::setZone(uint32_t i, Tracked::Zone z) {
  Tracked& t = tracked_[i];
  if (t.zone == z) return;
  if (t.zone == Tracked::Zone::Near) {
    const uint32_t last = near_.back();
    near_[t.listPos] = last;
    tracked_[last].listPos = t.listPos;
    near_.pop_back();
  } else if (t.zone == Tracked::Zone::Far) {
    const FarBox last = farBoxes_.back();
    farBoxes_[t.listPos] = last;
    tracked_[last.tracked].listPos = t.listPos;
    farBoxes_.pop_back();
  }
  t.zone = z;
  if (z == Tracked::Zone::Near) {
    t.listPos = static_cast<uint32_t>(near_.size());
    near_.push_back(i);
  } else {
    t.havePrev = false;
    if (z == Tracked::Zone::Far) {
      t.listPos = static_cast<uint32_t>(farBoxes_.size());
      farBoxes_.push_back({i, 0, 0, 0, 0, 0, 0});
    }
  }
}

void Autopilot::lookIn(uint32_t i, uint32_t frames) {
  static_assert(kLongestWait < kWheel && kLookBackEvery < kWheel && kLookOffEvery < kWheel &&
                kFarLookEvery < kWheel);
  nextLook_[i] = gatherFrame_ + frames;
  wheel_[nextLook_[i] % kWheel].push_back(i);
}

void Autopilot::look(uint32_t i, float bikeZ) {
  Tracked& t = tracked_[i];
  nextLook_[i] = kNever;
  eng::GameObject* o = t.object.get();
  if (!o || !o->activeInHierarchy() || !t.collider->isActiveAndEnabled()) {
    setZone(i, Tracked::Zone::Out);
    if (o) lookIn(i, kLookOffEvery);
    return;
  }
  const eng::Vec3 p = o->transform().position();
  if (t.untagged && offRoad(p.x)) {
    setZone(i, Tracked::Zone::Out);
    lookIn(i, kFarLookEvery);
    return;
  }
  const float z = p.z;
  const float d = z - bikeZ;
  if (d >= -kNearBehind && d <= kNearAhead) {
    setZone(i, Tracked::Zone::Near);  // looked at every frame from now on
    return;
  }
  const bool standing = t.kind == Kind::Hazard && !t.untagged && !t.target;
  if (standing && d > kNearAhead && d < kFarLookahead + 10.0f) {
    setZone(i, Tracked::Zone::Far);
    const eng::Vec3 c = t.collider->boundsCenter();
    const eng::Vec3 e = t.collider->boundsExtents();
    farBoxes_[t.listPos] = {i, c.x - e.x, c.x + e.x, c.z - e.z, c.z + e.z, c.x, z};
    lookIn(i, kFarLookEvery);
    return;
  }
  setZone(i, Tracked::Zone::Out);
  if (d < 0) {
    lookIn(i, kLookBackEvery);
  } else {
    const float edge = standing ? kFarLookahead : kNearAhead;
    const float frames = (d - edge) / kMostClosingPerFrame;
    lookIn(i, std::min(static_cast<uint32_t>(std::max(frames, 1.0f)), kLongestWait));
  }
}

void Autopilot::gather(float dt) {
  seen_.clear();
  far_.clear();
  ++gatherFrame_;
  const eng::Vec3 bp = bike_->transform().position();
  const float speed = std::max(heavyBikeTurns::speed_now, 5.0f);

  // Things due a look (which may bring them near, or far ahead). A look schedules the next
  // one into another slot of the wheel; entries left over from earlier schedules are skipped.
  std::vector<uint32_t>& due = wheel_[gatherFrame_ % kWheel];
  for (uint32_t i : due)
    if (nextLook_[i] == gatherFrame_) look(i, bp.z);
  due.clear();
  // Standing hazards far ahead, as last seen; those come near are looked at from now on.
  // (Backwards: a thing that leaves a list swaps in one already looked at.)
  for (size_t k = farBoxes_.size(); k-- > 0;) {
    const FarBox& f = farBoxes_[k];
    if (f.z - bp.z <= kNearAhead) {
      look(f.tracked, bp.z);
      continue;
    }
    if (f.z < bp.z + kFarLookahead)
      far_.push_back({Kind::Hazard, f.xMin, f.xMax, f.zMin - bp.z, f.zMax - bp.z, f.cx});
  }
  for (size_t k = near_.size(); k-- > 0;) {
    const uint32_t i = near_[k];
    Tracked& t = tracked_[i];
    eng::GameObject* o = t.object.get();
    if (!o || !o->activeInHierarchy() || !t.collider->isActiveAndEnabled()) {
      look(i, bp.z);
      continue;
    }
    const eng::Vec3 p = o->transform().position();
    if (p.z - bp.z < -kNearBehind || p.z - bp.z > kNearAhead || (t.untagged && offRoad(p.x))) {
      look(i, bp.z);
      continue;
    }
    see(t, p, bp, speed, dt);
  }
}

void Autopilot::see(Tracked& t, eng::Vec3 p, eng::Vec3 bp, float speed, float dt) {
  const bool standing = t.kind == Kind::Hazard && !t.untagged && !t.target;
  if (p.z < bp.z - kBehind - 20.0f || p.z > bp.z + kLookahead + 20.0f) {
    t.havePrev = false;
    // (A target car far ahead is to be shot, not steered round yet.)
    if (standing && p.z > bp.z + kLookahead && p.z < bp.z + kFarLookahead) {
      const eng::Vec3 c = t.collider->boundsCenter();
      const eng::Vec3 e = t.collider->boundsExtents();
      far_.push_back({t.kind, c.x - e.x, c.x + e.x, c.z - e.z - bp.z, c.z + e.z - bp.z, c.x});
    }
    return;
  }
  // (Its bounds are read again only when it moved.)
  const bool moved = !t.havePrev || p != t.prev;
  if (t.havePrev && dt > 0) {
    t.vel = 0.5f * t.vel + 0.5f * (p - t.prev) / dt;
  } else if (!t.havePrev) {
    t.vel = eng::Vec3{0, 0, 0};
  }
  t.prev = p;
  t.havePrev = true;
  if (moved) {
    t.centre = t.collider->boundsCenter();
    t.extents = t.collider->boundsExtents();
  }
  const eng::Vec3 c = t.centre;
  const eng::Vec3 e = t.extents;
  if (standing && p.z > bp.z + kLookahead)
    far_.push_back({t.kind, c.x - e.x, c.x + e.x, c.z - e.z - bp.z, c.z + e.z - bp.z, c.x});
  if (t.untagged) {
    // Untagged solids: skip the road, kerbs and anything flat or overhead.
    if (e.x > kMaxObstacleHalfWidth || e.z > kMaxObstacleHalfLength) return;
    if (c.y + e.y < bp.y - 0.3f + kMinObstacleHeight) return;
  }
  if (c.y - e.y > bp.y + 2.5f) return;  // high above the bike
  const float dzMin = c.z - e.z - bp.z;
  const float dzMax = c.z + e.z - bp.z;
  if (dzMax < -kBehind || dzMin > kLookahead) return;
  // The car being lined up for a shot is ridden at until it is close.
  if (const eng::GameObject* soft = gunner_.softTarget();
      soft && dzMin > gunner_.softUntil() && t.object.get()->transform().isChildOf(&soft->transform()))
    return;
  // Where it will be across the road while the bike passes it: from the moment the bike's nose
  // reaches it to the moment its tail is past (a crossing car sweeps across meanwhile).
  const float closing = std::max(speed - t.vel.z, 3.0f);
  const float arrive = std::min(std::max(dzMin - kBikeHalfLength, 0.0f) / closing, 3.0f);
  const float leave = std::min(std::max(dzMax + kBikeHalfLength, 0.0f) / closing, 3.0f);
  float cx = c.x + t.vel.x * arrive;
  float cxOut = c.x + t.vel.x * leave;
  float spread = std::abs(t.vel.x) * 0.25f;  // a crossing car is less certain
  // A lane car's indicator tells where it is going: one lane over at its own pace, and no further.
  if (const newLevelCarMove* car = t.laneCar; car && car->script && car->script->startMoving) {
    cx = c.x + laneCarXIn(*car, p.x, arrive) - p.x;
    cxOut = c.x + laneCarXIn(*car, p.x, leave) - p.x;
    spread = 0;
  }
  seen_.push_back({t.kind, std::min(cx, cxOut) - e.x - spread, std::max(cx, cxOut) + e.x + spread, dzMin,
                   dzMax, cx});
}

void Autopilot::enemyFire() {
  if (!gunner_.active()) return;
  threats_.clear();
  const eng::Vec3 bp = bike_->transform().position();
  gunner_.threats(bp, std::max(heavyBikeTurns::speed_now, 5.0f), threats_);
  for (const Gunner::Threat& t : threats_)
    seen_.push_back({Kind::Hazard, t.xMin, t.xMax, t.dzMin, t.dzMax, 0.5f * (t.xMin + t.xMax)});
}

void Autopilot::rayProbe() {
  // Anything solid ahead that was not on the scene at its start (made since). The scene's
  // things are recycled, not made and destroyed: with as many objects as at the start there
  // is nothing new (unless as many went as came, which the race does not do).
  const eng::Vec3 bp = bike_->transform().position();
  if (static_cast<int64_t>(engine_->objectCount()) == objectsAtScan_) {
    for (RayHit& r : rayHits_) r.valid = false;
    return;
  }
  if (rayFrame_++ % kRayEvery == 0) {
    eng::Transform* bikeRoot = bike_->transform().root();
    const int mask = eng::kAllLayers & ~eng::layerBit(8) & ~eng::layerBit(9);
    const float offsets[3] = {-kBikeHalfWidth, 0.0f, kBikeHalfWidth};
    for (int i = 0; i < 3; ++i) {
      RayHit& r = rayHits_[i];
      r.valid = false;
      eng::RaycastHit hit;
      const eng::Vec3 origin{bp.x + offsets[i], bp.y + 0.2f, bp.z + kBikeHalfLength + 0.3f};
      if (!eng::Physics::raycastAsStepped(origin, eng::vec3::forward, hit, kLookahead, mask)) continue;
      eng::GameObject* g = hit.gameObject();
      if (!g || g->transform().root() == bikeRoot) continue;
      if (std::binary_search(trackedSlots_.begin(), trackedSlots_.end(), g->slot())) continue;
      if (rivalName(g->transform().root()->gameObject()->name)) continue;
      if (hit.collider->isTrigger() && !hazardTag(g->tag)) continue;
      r = {true, hit.point.x, hit.point.z};
    }
  }
  for (const RayHit& r : rayHits_) {
    if (!r.valid) continue;
    const float dz = r.z - bp.z;
    if (dz < -kBehind) continue;
    seen_.push_back({Kind::Hazard, r.x - 0.4f, r.x + 0.4f, dz, dz + 1.0f, r.x});
  }
}

void Autopilot::findRivals() {
  rivalCount_ = 0;
  wallLo_ = tiltControl::kMinX;
  wallHi_ = tiltControl::kMaxX;
  if (!steering_) return;
  const eng::Vec3 bp = bike_->transform().position();
  const float step = std::max(steering_->tiltSpeed * std::max(heavyBikeTurns::speed_now, 0.0f), 0.01f);
  for (const eng::Ref<eng::GameObject>* r : {&steering_->leftBike, &steering_->rightBike}) {
    eng::GameObject* rival = r->get();
    if (!rival || !rival->activeInHierarchy()) continue;
    const eng::Vec3 rp = rival->transform().root()->position();
    const float dz = bp.z - rp.z;
    if (dz > kWallBehind && dz < kWallAhead && std::abs(rp.y - bp.y) < 1.0f) {
      // The steering stops a move at the first step that ends within the gap of the rival,
      // so the bike gets as far as that step.
      if (rp.x > bp.x) {
        const float limit = rp.x - kWallGap;
        const float reach = bp.x >= limit ? bp.x : bp.x + std::ceil((limit - bp.x) / step) * step;
        wallHi_ = std::min(wallHi_, std::max(bp.x, std::min(reach, rp.x - kPushGap)));
      } else {
        const float limit = rp.x + kWallGap;
        const float reach = bp.x <= limit ? bp.x : bp.x - std::ceil((bp.x - limit) / step) * step;
        wallLo_ = std::max(wallLo_, std::min(bp.x, std::max(reach, rp.x + kPushGap)));
      }
    }
    if (std::abs(rp.z - bp.z) < kAttackReachZ && std::abs(rp.x - bp.x) < kAttackReachX && std::abs(rp.y - bp.y) < 1.0f)
      rivals_[rivalCount_++] = {rp.x, rp.x < bp.x, hittable(rival, rp.x < bp.x)};
  }
}

// The harley's fat rider lands no blow on the tall rival: there is nothing to close in for.
bool Autopilot::hittable(eng::GameObject* rival, bool onTheLeft) const {
  if (!rider_) return true;
  const std::string& root = rival->transform().root()->gameObject()->name;
  return onTheLeft ? rider_->fistReaches(root) : rider_->footReaches(root);
}

float Autopilot::lineCost(float x0, float xc, float lateralPerUnit) const {
  float cost = 0.15f * std::abs(xc - x0) + 0.1f * std::abs(xc - targetX_) +
               0.02f * std::abs(xc - 2.87f) + gunner_.laneCost(xc);
  // Close in while a blow is under way or ready (the rider's own blow makes the rival's kicks
  // harmless); otherwise hold off beyond the rival's reach.
  for (int i = 0; i < rivalCount_; ++i) {
    const bool closeIn = covered_ && rivals_[i].hittable;
    const float want = closeIn ? kStrikeGap : kHoldOffGap;
    const float tooClose = closeIn ? kTooClose : kHoldOffGap - 0.06f;
    const float gap = std::abs(xc - rivals_[i].x);
    if (gap < tooClose) cost += 30.0f;
    else if (std::abs(gap - want) < 0.05f) cost -= 20.0f;
  }
  // Standing hazards further down the road: the rivals close in on both flanks and the
  // steering will not pass them, so the bike may be held in its line for a while. Ride where
  // the road stays clear longest.
  // (Unless the gun's target lane is wanted: that line is held whatever comes, as a shot does.)
  const float nearFar = nearFarCost_;
  for (const Seen& s : far_)
    if (xc + kBikeHalfWidth + kHazardMargin > s.xMin && xc - kBikeHalfWidth - kHazardMargin < s.xMax)
      cost += 40.0f * (1.0f - (s.dzMin - kLookahead) / (kFarLookahead - kLookahead)) +
              nearFar * std::max(1.0f - (s.dzMin - kLookahead) / kNearFarReach, 0.0f);
  for (const Seen& s : seen_) {
    const float a = s.a;
    const float xa = approach(x0, xc, lateralPerUnit * a);
    const float xb = approach(x0, xc, lateralPerUnit * s.b);
    const float lo = std::min(xa, xb) - kBikeHalfWidth;
    const float hi = std::max(xa, xb) + kBikeHalfWidth;
    const float nearness = s.nearness;
    switch (s.kind) {
      case Kind::Hazard: {
        // Clearance between the bike's swept path and the hazard (negative: they overlap).
        const float gapPath = std::max(s.xMin - hi, lo - s.xMax);
        if (a > 0) {
          // (Of lines that all run into something, the one that only grazes it is the least
          // bad: the guess of where a moving thing will be is a cautious one.)
          if (gapPath < kHazardMargin)
            cost += kBlocked + 2000.0f * nearness + kOverlapCost * std::min(kHazardMargin - gapPath, 0.6f);
        } else {
          // Already beside it: only moving closer counts.
          const float gapNow = std::max(s.xMin - (x0 + kBikeHalfWidth), (x0 - kBikeHalfWidth) - s.xMax);
          if (gapPath < kHazardMargin && gapPath < gapNow - 1e-4f) cost += 3000.0f;
        }
        break;
      }
      case Kind::Ramp: {
        if (s.dzMin < 0.5f) break;  // already on it or past its foot
        const float halfOk = std::max((s.xMax - s.xMin) * 0.5f - kBikeHalfWidth, 0.1f);
        if (std::abs(xa - s.centreX) < halfOk) {
          cost -= 150.0f * nearness - 100.0f * std::abs(xa - s.centreX);
        } else if (hi > s.xMin && lo < s.xMax) {
          cost += 400.0f;  // catching a ramp's side edge
        }
        break;
      }
      case Kind::Pickup:
        if (std::abs(xa - s.centreX) < 0.5f) cost -= 30.0f * nearness;
        break;
      case Kind::Coin:
        if (std::abs(xa - s.centreX) < 0.4f) cost -= kCoinWeight * nearness;
        break;
    }
  }
  return cost;
}

float Autopilot::clearRun(float xc) const {
  float run = kFarLookahead;
  auto on = [&](const Seen& s) {
    return xc + kBikeHalfWidth + kHazardMargin > s.xMin && xc - kBikeHalfWidth - kHazardMargin < s.xMax;
  };
  for (const Seen& s : far_)
    if (on(s)) run = std::min(run, s.dzMin);
  for (const Seen& s : seen_)
    if (s.kind == Kind::Hazard && s.dzMax > 0 && on(s)) run = std::min(run, std::max(s.dzMin, 0.0f));
  return run;
}

void Autopilot::steer() {
  eng::InputState& in = engine_->stagedInput();
  decision_.steering = false;
  decision_.tilt = 0;
  if (!steering_ || !racing() || steering_->flyoverStart || steering_->rampControl) {
    in.acceleration.x = 0;
    return;
  }
  const float dt = eng::Time::deltaTime() > 0 ? eng::Time::deltaTime() : 1.0f / 60.0f;
  gather(dt);
  rayProbe();
  enemyFire();
  findRivals();

  // What every line's cost shares this frame.
  covered_ = rider_ && (rider_->isAttacking || rider_->buttonsArmed());
  {
    float laneX = 0;
    nearFarCost_ = gunner_.targetLane(laneX) ? 0.0f : kNearFarCost;
  }
  for (Seen& s : seen_) {
    s.a = std::max(s.dzMin - kBikeHalfLength, 0.0f);
    s.b = std::max(s.dzMax + kBikeHalfLength, 0.0f);
    s.nearness = 1.0f - std::min(s.a / kLookahead, 1.0f);
  }

  eng::Transform& bt = bike_->transform();
  const float x0 = bt.position().x;
  // Steering moves tiltSpeed x speed per frame while the bike covers speed x dt: this much
  // across per unit along (with some slack for frames without a move).
  const float lateralPerUnit = 0.7f * steering_->tiltSpeed / dt;

  float best = x0, bestCost = lineCost(x0, x0, lateralPerUnit);
  // (Many candidates coincide, the walls clamping them or a hazard's edge on a lane: each line
  // is weighed once, to the nearest 1/400 across.)
  constexpr float kGrain = 400.0f;
  constexpr int kSlots = static_cast<int>((tiltControl::kMaxX - tiltControl::kMinX) * kGrain) + 2;
  std::bitset<kSlots> weighed;
  auto once = [&](float xc) {
    const int slot = eng::clamp(static_cast<int>((xc - tiltControl::kMinX) * kGrain + 0.5f), 0, kSlots - 1);
    if (weighed.test(static_cast<size_t>(slot))) return false;
    weighed.set(static_cast<size_t>(slot));
    return true;
  };
  once(x0);
  auto consider = [&](float xc) {
    // A rival alongside is a wall: the bike gets only as far as the steering lets it.
    xc = eng::clamp(xc, wallLo_, wallHi_);
    if (!once(xc)) return;
    const float c = lineCost(x0, xc, lateralPerUnit);
    if (c < bestCost) {
      bestCost = c;
      best = xc;
    }
  };
  for (float xc : kLines) consider(xc);
  for (int i = 0; i < rivalCount_; ++i) {
    for (float g : {kStrikeGap, kHoldOffGap}) {
      consider(rivals_[i].x + g);
      consider(rivals_[i].x - g);
    }
  }
  // Also the lines that just clear each hazard on either side (the narrow gaps), and the
  // centres of ramps and pickups.
  // (with room for the half step the bike may stop short by)
  constexpr float kClear = kBikeHalfWidth + kHazardMargin + 0.05f;
  for (const Seen& s : seen_) {
    if (s.kind == Kind::Hazard) {
      consider(s.xMin - kClear);
      consider(s.xMax + kClear);
      // The middle of a gap between two hazards too narrow for that slack (two cars a lane
      // apart leave about 0.65).
      for (const Seen& o : seen_) {
        const float gap = o.xMin - s.xMax;
        if (o.kind == Kind::Hazard && gap > 2 * (kBikeHalfWidth + kHazardMargin) && gap < 2 * kClear)
          consider(0.5f * (s.xMax + o.xMin));
      }
    } else if (s.kind == Kind::Ramp || s.kind == Kind::Pickup) {
      consider(s.centreX);
    }
  }
  // Held in by a rival alongside, with the road ahead closed on this side of it and clear for
  // longer on the other, or with the gun's target in a lane beyond it: ride up to it and knock
  // it off its bike.
  const float run = clearRun(best);
  float laneX = 0;
  const bool lane = gunner_.targetLane(laneX);
  if (run < kFarLookahead || lane) {
    for (int i = 0; i < rivalCount_; ++i) {
      const Alongside& r = rivals_[i];
      if (!r.hittable) continue;
      const bool shutOut = lane && (r.left ? laneX < wallLo_ - 0.05f : laneX > wallHi_ + 0.05f);
      bool open = shutOut;
      if (run < kFarLookahead)
        for (float xc : kLines)
          if ((r.left ? xc < wallLo_ - 0.05f : xc > wallHi_ + 0.05f) && clearRun(xc) > run + 10.0f)
            open = true;
      if (!open) continue;
      const float strike =
          eng::clamp(r.left ? r.x + kStrikeGap - 0.04f : r.x - kStrikeGap + 0.04f, wallLo_, wallHi_);
      // Not through something nearer on the way. (When every line the rivals leave runs into
      // a hazard still far enough ahead for the blows, the strike line may too: knocking the
      // rival off is the way out.)
      const float strikeCost = lineCost(x0, strike, lateralPerUnit);
      const bool boxedIn = bestCost >= kBlocked && clearRun(strike) >= kRoomToStrike;
      if ((strikeCost >= kBlocked && !(boxedIn && strikeCost <= bestCost + kSameHazard)) ||
          (!shutOut && clearRun(strike) < std::min(run, 60.0f)))
        continue;
      best = strike;
      break;
    }
  }
  targetX_ = best;

  const float step = steering_->tiltSpeed * std::max(heavyBikeTurns::speed_now, 0.0f);
  const float err = targetX_ - x0;
  float a = 0;
  if (std::abs(err) > std::max(0.5f * step, 0.005f)) a = err > 0 ? 0.8f : -0.8f;
  if (steering_->invertTilt) a = -a;
  in.acceleration.x = a;

  decision_.steering = true;
  decision_.targetX = targetX_;
  decision_.tilt = a;
  decision_.hazardsAhead = 0;
  decision_.nearestDz = 1e9f;
  decision_.wallLo = wallLo_;
  decision_.wallHi = wallHi_;
  for (const Seen& s : seen_) {
    if (s.kind != Kind::Hazard || s.dzMax <= 0) continue;
    ++decision_.hazardsAhead;
    if (s.dzMin < decision_.nearestDz) {
      decision_.nearestDz = s.dzMin;
      decision_.nearestMinX = s.xMin;
      decision_.nearestMaxX = s.xMax;
    }
  }
}

void Autopilot::tapAt(Finger& f, eng::Vec2 screenPx, bool& fired) {
  if (f.down || f.releasing) return;
  engine_->stagedInput().touches.push_back({f.id, screenPx, {0, 0}, eng::TouchPhase::Began});
  f.down = true;
  f.pos = screenPx;
  fired = true;
}

void Autopilot::fight() {
  decision_.punched = false;
  decision_.boosted = false;
  if (!steering_ || !racing()) return;

  // The bike binds its rider at its start, which may come after this autopilot's scan.
  if (bikeRider* bound = bikeScript_ ? bikeScript_->riderScript() : nullptr) rider_ = bound;
  if (rider_ && !steering_->flyoverStart && rivalCount_ > 0) {
    {
      // Fists reach a rival on the left, feet one on the right, each over a short gap across;
      // with one in reach on each side, take turns. A rival closer than its kick's reach but
      // out of ours still gets a blow: a rider in mid-blow shrugs a kick off. The rider's
      // buttons are in GUI coordinates (origin top-left); touches start bottom-left.
      const float h = static_cast<float>(eng::Screen::height());
      const float bx = bike_->transform().position().x;
      bool left = false, right = false;
      for (int i = 0; i < rivalCount_; ++i) {
        const float gap = std::abs(rivals_[i].x - bx);
        if (!rivals_[i].hittable) continue;
        if (rivals_[i].left && gap >= kPunchGapMin && gap <= kPunchGapMax) left = true;
        if (!rivals_[i].left && gap >= kKickGapMin && gap <= kKickGapMax) right = true;
      }
      const bool kick = left && right ? (attackTurn_++ & 1) != 0 : right;
      Finger& f = kick ? kick_ : punch_;
      const eng::Rect r = (&f == &kick_) ? rider_->kickButton() : rider_->punchButton();
      if (r.width > 0) tapAt(f, {r.x + r.width * 0.5f, h - (r.y + r.height * 0.5f)}, decision_.punched);
    }
  }

  decision_.fired = false;
  const eng::Vec3 bp = bike_->transform().position();
  if (gunner_.wantsToFire(bp) && !steering_->flyoverStart) {
    if (gunner_.missilesByKey()) {
      if (!missileKeyDown_) {
        engine_->stagedInput().press(eng::Key::L);
        missileKeyDown_ = true;
        decision_.fired = true;
      }
    } else if (eng::Button* fb = gunner_.fireButton()) {
      tapAt(fire_, fb->rectTransform()->screenRect().center(), decision_.fired);
    }
  }
  if (gunner_.wantsShield(bp))
    if (eng::Button* sb = gunner_.shieldButton()) {
      bool raised = false;
      tapAt(shield_, sb->rectTransform()->screenRect().center(), raised);
    }

  boostCooldown_ -= eng::Time::deltaTime();
  eng::Button* b = boostButton_.get();
  // Only with a boost in stock: with none the button opens the boost panel over a paused race.
  if (b && b->canInteract() && !heavyBikeTurns::boostbool && boostCooldown_ <= 0 &&
      !steering_->flyoverStart && !steering_->rampControl) {
    bool clear = true;
    for (const Seen& s : seen_)
      if (s.kind == Kind::Hazard && s.dzMax > 0 && s.dzMin < kClearRoadForBoost) clear = false;
    if (clear && platform::prefs().getInt("boosts") > 0) {
      tapAt(boost_, b->rectTransform()->screenRect().center(), decision_.boosted);
      boostCooldown_ = kBoostCooldown;
    }
  }
}

void Autopilot::resupply() {
  // (Asked only when a tap can follow: an answer is acted on the frame it is given.)
  if (!supplies_.active() || supply_.down || supply_.releasing) return;
  Supplies::Situation s;
  s.racing = steering_ && racing();
  s.airborne = steering_ && (steering_->flyoverStart || steering_->rampControl);
  s.shieldOn = heavyBikeTurns::shieldOn;
  s.targetLeft = gunner_.targetLeft();
  s.threatNear = gunner_.incoming() < 1.5f;
  s.boosting = heavyBikeTurns::boostbool;
  const Supplies::Action a = supplies_.next(s);
  if (eng::Button* b = a.tap) {
    bool tapped = false;
    tapAt(supply_, b->rectTransform()->screenRect().center(), tapped);
    if (tapped) advertAskFrame_ = eng::Time::frameCount();
  } else if (a.back && !backDown_) {
    engine_->stagedInput().press(eng::Key::Escape);
    backDown_ = true;
    advertAskFrame_ = eng::Time::frameCount();
  }
}

void Autopilot::flushTouches() {
  // The staged input may still hold last frame's touches of ours: replace them. A tap that
  // began last frame ends now, where it began.
  auto& touches = engine_->stagedInput().touches;
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const eng::Touch& t) { return t.fingerId >= kFingerBase; }),
                touches.end());
  if (backDown_) {
    engine_->stagedInput().release(eng::Key::Escape);
    backDown_ = false;
  }
  if (missileKeyDown_) {
    engine_->stagedInput().release(eng::Key::L);
    missileKeyDown_ = false;
  }
  for (Finger* f : {&punch_, &kick_, &boost_, &revive_, &fire_, &shield_, &supply_}) {
    f->releasing = false;
    if (!f->down) continue;
    touches.push_back({f->id, f->pos, {0, 0}, eng::TouchPhase::Ended});
    f->down = false;
    f->releasing = true;
  }
}

void Autopilot::beforeTick() {
  if (!enabled_ || !engine_) return;
  // It only looks: the game goes on as if it were a player's hand on the input.
  eng::ObserverScope watching;
  if (engine_->scenes().loadCount() != sceneLoads_) {
    // The new scene's components start on the coming frame: until then the race flags still
    // read as the last race left them.
    scan();
    decision_ = {};
    return;
  }
  if (!bike_ && eng::Time::frameCount() % 60 == 0) scan();  // a scene still being set up
  if (!bike_ || !steering_) {
    decision_ = {};
    return;
  }
  flushTouches();
  steer();
  fight();
  resupply();
  reviveIfDown();
}

namespace {
RaceOutcome ride(eng::Engine& e, Autopilot& pilot, int64_t maxFrames,
                 const std::function<void(eng::Engine&)>& afterLoad, bool throughFalls) {
  RaceOutcome out;
  e.scenes().load("desert");
  e.tick(1.0f / 60.0f);  // the load happens at the end of this frame
  if (afterLoad) afterLoad(e);
  pilot.attach(e);
  pilot.setEnabled(true);
  const double t0 = eng::Time::timeAsDouble();
  float z0 = 0;
  bool haveZ0 = false;
  eng::Ref<eng::GameObject> bike = e.findWithTag("Player");
  bool wasDown = false;
  while (out.frames < maxFrames) {
    pilot.beforeTick();
    e.tick(1.0f / 60.0f);
    ++out.frames;
    if (!haveZ0 && bike) {
      z0 = bike->transform().position().z;
      haveZ0 = true;
    }
    // The flags of the bike being ridden (the other rider's are not reset by this race).
    const bool harley = bikeSelection::bikeCount == 2;
    if (harley ? (turnLevelcontrols::levelClear || turnLevelcontrols::timeover)
               : (heavyBikeTurnControls::levelClear || heavyBikeTurnControls::timeover)) {
      out.finished = true;
      break;
    }
    const bool down = harley ? turnLevelcontrols::isdead : heavyBikeTurnControls::isdead;
    if (down && !wasDown) ++out.falls;
    wasDown = down;
    if (down && (!throughFalls || raceMode::gameMode == raceMode::kGameOver)) {
      out.died = true;
      break;
    }
  }
  out.gameSeconds = eng::Time::timeAsDouble() - t0;
  if (bike && haveZ0) out.distance = bike->transform().position().z - z0;
  return out;
}
}  // namespace

RaceOutcome playRace(eng::Engine& e, Autopilot& pilot, int64_t maxFrames,
                     const std::function<void(eng::Engine&)>& afterLoad) {
  return ride(e, pilot, maxFrames, afterLoad, false);
}

RaceOutcome playRaceThroughFalls(eng::Engine& e, Autopilot& pilot, int64_t maxFrames) {
  return ride(e, pilot, maxFrames, {}, true);
}

}  // namespace app
