#include "game/rivals/newLevelHarley.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/combat/knockOutControl.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/levels/levelRules.h"
#include "game/rivals/rivalRiding.h"
#include "game/rivals/taggedObjects.h"
#include "game/world/handleArrow.h"
#include "platform/services.h"

#include <cmath>
#include <string_view>

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

bool idle() { return endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle; }

// Road limits of the dodges: the preferred pass keeps 0.5 from the obstacle inside these, the
// tight one 0.4 inside the riding surface.
constexpr float kPassWide = 0.5f, kPassTight = 0.4f;
constexpr float kRightWide = 4.5f, kRightEdge = 4.9f;
constexpr float kLeftWide = 1.1f, kLeftEdge = 0.8f;
// The lanes a rival may hold when an obstacle leaves it no room (inside the riding surface).
constexpr float kLaneMin = 0.95f, kLaneMax = 4.75f;
constexpr float kNoRoomDropBack = 5;
constexpr float kGetUpAfter = 0.5f;  // a fall's getting up

// The tag of what the rivals dodge (the ramps' and "none" levels look for no obstacle).
std::string_view dodgeTag(levels::RivalDodge d) {
  switch (d) {
    case levels::RivalDodge::smallMines: return "smallMine";
    case levels::RivalDodge::mines: return "Mine";
    default: return "newLevelHurdle";
  }
}

}  // namespace

newLevelHarley::newLevelHarley() {
  defineOp("setPos", [this] { setPos(); });
  defineOp("resetPosition", [this] { resetPosition(); });
  defineOp("resetXonce", [this] { resetXonce(); });
  defineOp("resetConstraints", [this] { resetConstraints(); });
  defineOp("stopFollowing", [this] { stopFollowing(); });
  defineOp("startFollowing", [this] { startFollowing(); });
  defineOp("revive", [this] { revive(); });
}

void newLevelHarley::start() {
  levelID = platform::prefs().getInt("levels");
  level_ = &levels::rules(levelID);
  obstacles_ = TaggedObjects(std::string(dodgeTag(level_->rivalDodge)));
  playerAhead = playerLeftSide = playerRightSide = false;
  itselfCrashed = avoidCar = FollowPlayer = isCrashed = death = flag = skipClick = false;
  bikeCostume = bikerCostume = 0;
  xOnce = true;
  layerMask = 512;
  xPosition = intendedxPosition;
  player_patchup_speed = 0.75f;

  body_ = getComponent<eng::RigidBody>();
  if (eng::Transform* t = transform().find("opponentFatguy")) rider_ = t->gameObject();
  player = gameObject()->engine().findWithTag("Player");
  eng::GameObject* p = player.get();
  if (!p) {
    eng::logLine("newLevelHarley: no object tagged Player; " + gameObject()->name + " stays parked");
    return;
  }
  rivalRiding::linkPlayer(*p, {playerTransform, playerBody_, childPlayer, wheel_r_player, heavyPlayer, harleyPlayer});
  const eng::GameObject* model = childPlayer.get();
  playerBikeID = model && contains(model->name, "Fatguy") ? 0 : 1;
  if (body_)
    if (eng::GameObject* c = com.get()) body_->setCenterOfMass(c->transform().localPosition());
  startRoutine(startFollow());
}

eng::Routine newLevelHarley::startFollow() {
  co_await eng::waitSeconds{2};
  FollowPlayer = true;
  if (eng::Transform* p = playerRoot()) {
    const eng::Vec3 at = transform().position();
    transform().setPosition({intendedxPosition, at.y, p->position().z + 30});
  }
}

eng::Transform* newLevelHarley::playerRoot() const {
  eng::GameObject* p = playerTransform.get();
  return p ? p->transform().root() : nullptr;
}

float newLevelHarley::playerMotorTorque() const {
  eng::WheelCollider* w = wheel_r_player.get();
  return w ? w->motorTorque : 0;
}


void newLevelHarley::ease() { rivalRiding::ease(transform(), xPosition); }

void newLevelHarley::heightGuard() {
  const eng::Vec3 p = transform().position();
  if (p.y < -0.1f || p.y >= level_->rivalMaxHeight) transform().setPosition({xPosition, 0.08f, p.z});
}

bool newLevelHarley::nearPlayer() const {
  eng::Transform* p = playerRoot();
  if (!FollowPlayer || !p) return false;
  const float dz = p->position().z - transform().position().z;
  return dz >= -1.5f && dz < 7;
}

bool newLevelHarley::probeFree(float dirX, float length) const {
  return rivalRiding::sideFree(transform().position() + eng::Vec3{0.1f, 0.2f, 0}, dirX, length, layerMask,
                               false);
}

// ---------------------------------------------------------------------------------------------
// Every frame

void newLevelHarley::update() {
  if (!level_ || eng::Time::deltaTime() <= 0) return;  // not started, or paused
  eng::Transform* pr = playerRoot();
  if (!pr) return;

  // 1-2. The pistol wreck's lane; the player's state.
  if (attackedThroughGun) xPosition = extendedxPosition;
  if (playerBikeID == 1) {
    heavyBikeTurnControls* h = heavyPlayer.get();
    crash = h && h->crash;
    death = heavyBikeTurnControls::isdead;
  } else {
    turnLevelcontrols* h = harleyPlayer.get();
    crash = h && h->crash;
    death = turnLevelcontrols::isdead;
  }

  // 3. Out of the player's way when it sits straight ahead of or behind the rival.
  if (!avoidCar) {
    playerAheadRule();
    ease();
  }
  // 4. Height guard.
  heightGuard();
  // 5-6. Ramps and obstacles ahead.
  lateralRules();
  if (avoidCar) {
    ease();
    const float off = transform().position().x - xPosition;
    if (off > -0.1f && off < 0.1f) avoidCar = false;
  }

  // 7-10. Past the dead player's wreck, the knock-out's edge lane, speed.
  rivalRiding::speedSteps(
      {raceRunning(), crash, death, itselfCrashed, heavyBikeTurns::boostbool, FollowPlayer, transform(), body_,
       wheel_r, playerBody_.get(), *pr, playerMotorTorque(), resetOnce},
      {extendedxPosition, intendedxPosition, 4, level_->rivalGetUpDelay}, isCrashed, xPosition, own_vel_magnitude,
      [this] { speed_up(); }, [this] { adopt_player_speed(); }, [this](float t) { invoke("resetPosition", t); });
}

void newLevelHarley::playerAheadRule() {
  if (!playerAhead) return;
  eng::Transform* pr = playerRoot();
  const float px = pr->position().x;
  const eng::Vec3 r = transform().position();
  const float gap = r.z - pr->position().z;
  if (gap > -3 && gap < 3) return;
  if (isleft == 1) {
    if (px > 4.5f) xPosition = 4.7f;
    else if (px >= 4.45f) xPosition = extendedxPosition;
    else if (r.x > 4.5f) xPosition = 4.75f;
    else if (r.x > 1 && r.x < 4.5f) xPosition = px + 0.5f;
    else if (r.x < 1) xPosition = px - 0.5f;
  } else if (isleft == 0) {
    if (px <= 1.2f) xPosition = extendedxPosition;
    else if (r.x > 4.75f || (r.x > 1 && r.x < 4.5f)) xPosition = px - 0.5f;
    else if (r.x < 1) xPosition = px + 0.5f;
  }
}

void newLevelHarley::lateralRules() {
  switch (level_->rivalDodge) {
    case levels::RivalDodge::ramps:
      if (FollowPlayer && !itselfCrashed) rampLineUp(GetRamp());
      break;
    case levels::RivalDodge::none:
      break;
    case levels::RivalDodge::hurdles:
    case levels::RivalDodge::smallMines:
    case levels::RivalDodge::mines:
      dodge(GetTarget());
      break;
  }
}

void newLevelHarley::rampLineUp(eng::GameObject* ramp) {
  targetObj = ramp;
  if (!ramp) return;
  const eng::Vec3 r = transform().position();
  const eng::Vec3 t = ramp->transform().position();
  dist = eng::magnitude(t - r);
  if (!(dist > 0 && dist <= 30) || playerAhead) return;
  const float dx = r.x - t.x;
  if (dx >= 0.1f && !avoidCar) {
    avoidCar = true;
    if (probeFree(-1, 0.5f)) xPosition -= 0.15f;
  } else if (dx < -0.1f && !avoidCar) {
    avoidCar = true;
    if (probeFree(1, 0.5f)) xPosition += 0.15f;
  }
}

void newLevelHarley::dodge(eng::GameObject* obstacle) {
  targetObj = obstacle;
  if (!obstacle) return;
  const eng::Vec3 r = transform().position();
  const eng::Vec3 o = obstacle->transform().position();
  dist = eng::magnitude(o - r);
  if (!(dist > 0 && dist <= 25)) return;
  const float dx = r.x - o.x;
  bool right;
  if (dx >= 0 && dx <= 0.5f && !avoidCar) {
    avoidCar = true;
    right = probeFree(1, 0.4f);
  } else if (dx >= -0.5f && dx < 0 && !avoidCar) {
    avoidCar = true;
    right = !probeFree(-1, 0.4f);
  } else {
    return;
  }
  float lane = 0;
  bool room = false;
  if (right) {
    if (o.x + kPassWide <= kRightWide) lane = o.x + kPassWide, room = true;
    else if (o.x + kPassTight <= kRightEdge) lane = o.x + kPassTight, room = true;
  } else {
    if (o.x - kPassWide >= kLeftWide) lane = o.x - kPassWide, room = true;
    else if (o.x - kPassTight >= kLeftEdge) lane = o.x - kPassTight, room = true;
  }
  if (room) {
    xPosition = lane;
    return;
  }
  // No room on the chosen side: drop back and take the other side, which is clear of the
  // obstacle by the wide margin and stays on the road.
  eng::Vec3 p = transform().position();
  p.z -= kNoRoomDropBack;
  transform().setPosition(p);
  xPosition = eng::clamp(right ? o.x - kPassWide : o.x + kPassWide, kLaneMin, kLaneMax);
}

// The start arrow's flag stays up for the rest of the process once a race has started; the
// bike's own flag says this race's bike has been let go. Until then the rivals stand, so a
// second race rides like the first.
bool newLevelHarley::raceRunning() { return handleArrow::start && heavyBikeTurns::startRace; }

void newLevelHarley::speed_up() {
  if (wheel_r) wheel_r->motorTorque += 2;
}

void newLevelHarley::adopt_player_speed() {
  eng::Transform* pr = playerRoot();
  if (!pr) return;
  static constexpr rivalRiding::SpeedMatch kMatch{0.32f, 1.01f, 6, 2};
  player_vel_magnitude = rivalRiding::matchPlayer(
      kMatch, {transform(), body_, wheel_r, flag, own_vel_magnitude, player_patchup_speed}, *pr,
      playerBody_.get(), playerMotorTorque());

  sideApproach();
  heightGuard();
}

// Beside the player: close in until the gap across the road is about 0.5 (the reach of a kick)
// and back off under 0.3.
void newLevelHarley::sideApproach() {
  eng::Transform* pr = playerRoot();
  const eng::Vec3 pp = pr->position();
  const eng::Vec3 r = transform().position();
  if (pp.z - r.z < -3) {
    xPosition = extendedxPosition;
    ease();
    return;
  }
  if (avoidCar) return;
  const float d = pp.x - r.x;
  auto nudge = [&](float v, float t) {
    if (!xOnce) return;
    xOnce = false;
    xPosition += v;
    invoke("resetXonce", t);
  };
  auto jumpAcross = [&](float threshold) {
    if (r.x >= threshold && xOnce) {
      xOnce = false;
      xPosition = pp.x - 0.4f;
      invoke("resetXonce", 1.5f);
    }
  };
  if (playerLeftSide) {
    jumpAcross(4.8f);
    if (d <= -1) nudge(-0.4f, 1.5f);
    else if (d <= -0.6f) nudge(-0.15f, 1);
    else if (d <= -0.53f) nudge(-0.1f, 1);
    else if (d > -0.54f && d < -0.49f) nudge(-0.05f, 1);
    else if (d > -0.3f && d < -0.01f && xOnce) {
      if (xPosition + 0.1f <= 4.75f) {
        xPosition += 0.1f;
        xOnce = false;
        invoke("resetXonce", 1);
      }
    }
  } else if (playerRightSide) {
    jumpAcross(4.5f);
    if (d >= 1) nudge(0.4f, 1.5f);
    else if (d >= 0.6f) nudge(0.15f, 1);
    else if (d >= 0.53f) nudge(0.1f, 1);
    else if (d > 0.47f && d < 0.53f) nudge(0.05f, 1);
    else if (d > 0.01f && d < 0.3f && xOnce) {
      if (xPosition - 0.1f >= 0.95f) {
        xPosition -= 0.1f;
        xOnce = false;
        invoke("resetXonce", 1);
      } else {
        xPosition = extendedxPosition;
      }
    }
  }
  ease();
}

eng::GameObject* newLevelHarley::GetTarget() {
  const eng::Vec3 p = transform().position();
  return obstacles_.nearestAhead(gameObject()->engine(), p.x, p.y, p.z);
}

eng::GameObject* newLevelHarley::GetRamp() {
  const eng::Vec3 p = transform().position();
  return ramps_.nearestAhead(gameObject()->engine(), p.x, p.y, p.z);
}

// ---------------------------------------------------------------------------------------------
// Every physics step: while the player is put back on the bike the rivals stay parked.

void newLevelHarley::fixedUpdate() {
  if (playerBikeID == 1) {
    heavyBikeTurnControls* h = heavyPlayer.get();
    skipClick = h && h->skipClicked;
  } else {
    skipClick = false;  // the harley's controller has no put-back yet
  }
  if (skipClick) {
    cancelInvoke("resetPosition");
    resetPosition();
  }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void newLevelHarley::playOnRider(const char* clip) {
  if (!rider_) return;
  if (auto* a = rider_->getComponent<eng::Animation>()) a->play(clip, eng::PlayMode::StopAll);
}

void newLevelHarley::fall() {
  playOnRider("death");
  cancelInvoke("setPos");
  invoke("setPos", kGetUpAfter);
  itselfCrashed = true;
  resetOnce = false;
  if (body_) {
    body_->setVelocity({0, 0, 0});
    body_->setAngularVelocity({0, 0, 0});
  }
}

void newLevelHarley::skipAhead() {
  eng::Vec3 p = transform().position();
  p.z += 3;
  transform().setPosition(p);
}

void newLevelHarley::onCollisionEnter(const eng::Collision& c) {
  if (!level_ || !c.gameObject) return;
  eng::GameObject* other = c.gameObject;
  const std::string& tag = other->tag;
  const bool isCar = tag == "car";
  if (isCar) {
    playOnRider("death");
    cancelInvoke("setPos");
    invoke("setPos", kGetUpAfter);
    itselfCrashed = true;
  }
  if (!idle()) return;
  // Where the rival was when it hit: a first rule's jump forward does not bring it beside the
  // player for the next (away from the player, two rules that apply move it twice).
  const bool near = nearPlayer();
  if (level_->rivalFalls.projectiles &&
      (tag == "newLevelHurdle" || isCar || tag == "chowkCar" || tag == "rocket" || tag == "barrel")) {
    near ? fall() : skipAhead();
  }
  if (level_->rivalFalls.mines && (tag == "Mine" || tag == "smallMine")) {
    if (near) {
      // The blast replaces the mine.
      if (eng::Transform* parent = other->transform().parent()) {
        const auto& kids = parent->children();
        if (kids.size() > 0) kids[0]->gameObject()->setActive(true);
        if (kids.size() > 1) kids[1]->gameObject()->setActive(false);
      }
      if (explosionSound && platform::prefs().getInt("SoundOff") == 0)
        if (auto* a = getComponent<eng::AudioSource>()) a->playOneShot(explosionSound);
      fall();
    } else {
      skipAhead();
    }
  }
  if (level_->rivalFalls.obstacles && (tag == "newLevelHurdle" || isCar || tag == "barrel"))
    near ? fall() : skipAhead();
}

void newLevelHarley::onTriggerEnter(eng::Collider& other) {
  if (!level_) return;
  const std::string& tag = other.gameObject()->tag;
  if (level_->rivalFalls.triggers && idle() && (tag == "newLevelHurdle" || tag == "car" || tag == "barrel"))
    nearPlayer() ? fall() : skipAhead();
  if (tag == "rampStart" && body_) {
    // It may pitch over the ramp; the rest stays held.
    body_->setConstraints(eng::kFreezePositionX | eng::kFreezeRotationY | eng::kFreezeRotationZ);
    invoke("resetConstraints", 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Scheduled

void newLevelHarley::setPos() {
  if (crash || death) return;
  itselfCrashed = false;
  resetOnce = true;
  playOnRider("race");
  eng::Vec3 p = transform().position();
  p.z += 1.5f;
  transform().setPosition(p);
  xPosition = extendedxPosition;
  if (body_) body_->setVelocity(body_->velocity() + eng::Vec3{0, 0, 50});
  dress();
  advanceCostume();
}

void newLevelHarley::resetPosition() {
  eng::Transform* pr = playerRoot();
  if (!pr) return;
  rivalRiding::park(transform(), body_, wheel_r, {extendedxPosition, 0.2f, pr->position().z - 100});
  dress();
  advanceCostume();
}

void newLevelHarley::resetXonce() { xOnce = true; }

void newLevelHarley::resetConstraints() {
  if (!body_) return;
  body_->setConstraints(eng::kFreezePositionX | eng::kFreezeRotation);
  body_->setRotation(eng::kIdentity);
}

void newLevelHarley::stopFollowing() { FollowPlayer = false; }

// The player is back on the bike after a revival: a parking scheduled around the crash would
// put this rival 100 behind in the middle of the re-entry the revival arranges, so it is
// dropped and the brake let go. A rival that fell while the player was down (its getting up
// waits for a player on the bike) gets up now; a knock-out under way runs its course.
void newLevelHarley::revive() {
  cancelInvoke("resetPosition");
  resetOnce = true;
  if (wheel_r) wheel_r->brakeTorque = 0;
  const knockOutControl* k = rider_ ? rider_->getComponent<knockOutControl>() : nullptr;
  if (itselfCrashed && !(k && k->crashed)) {
    cancelInvoke("setPos");
    invoke("setPos", kGetUpAfter);
  }
}
void newLevelHarley::startFollowing() { FollowPlayer = true; }

void newLevelHarley::dress() {
  if (!rider_) return;
  const char* bikerName = oppoBikeID == 0 ? "biker_fat-01" : oppoBikeID == 1 ? "biker-v3" : nullptr;
  const char* bikeName = oppoBikeID == 0 ? "bike_body" : oppoBikeID == 1 ? "bike_crb" : nullptr;
  if (!bikerName) return;
  rivalRiding::paint(rider_, bikerName, biker[static_cast<size_t>(bikerCostume)]);
  rivalRiding::paint(rider_, bikeName, bike[static_cast<size_t>(bikeCostume)]);
}

void newLevelHarley::advanceCostume() { rivalRiding::advanceCostume(bikeCostume, bikerCostume); }
