/*
 * Drives the rivals of the wide and endless roads, tying their speed to the player's.
 * wideRoadRider runs the common frame: copy the player's state, pick a target lane in xPosition,
 * ease towards it, dodge, then let rivalRiding::speedSteps call back to speed up or match.
 * level1Harley, followPlayer and newlevelHeavy supply where following begins, their own lane
 * choices when the player is straight ahead or behind, and the costume. level1PlayerDetection sets
 * the side flags those lane choices depend on. enemy_movement stands apart, with a shorter loop on
 * one fixed lane.
 */
#include "game/rivals/rivalFamily.h"

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/rivals/rivalRiding.h"
#include "game/world/handleArrow.h"

#include <string>

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// The race is on and this race's bike has been let go.
bool raceRunning() { return handleArrow::start && heavyBikeTurns::startRace; }

// The wide road's riders fall in with the player a little more gently than the career rivals.
constexpr rivalRiding::SpeedMatch kWideMatch{0.25f, 0.9992f, 6, 2};
constexpr rivalRiding::SpeedMatch kEndlessMatch{0.25f, 0.9992f, 2, 0.5f};

constexpr float kHeightLimit = 2;
constexpr float kGuardY = 0.1f;
using rivalRiding::kDeadPlayerTorque;

// A missing model or animation just means no clip; the fall or the getting up that asked for it
// carries on.
void play(eng::GameObject* model, const char* clip) {
  if (!model) return;
  if (auto* a = model->getComponent<eng::Animation>()) a->play(clip, eng::PlayMode::StopAll);
}

}  // namespace

const WideRoadRules level1Harley::kRules{2, "newLevelHurdle", 3, 3.25f, false, 2.5f, "opponentFatguy"};
const WideRoadRules followPlayer::kRules{5, "car", 2, 3, true, 2.25f, "opponentFatguy"};
const WideRoadRules newlevelHeavy::kRules{2, "newLevelHurdle", 3, 3.25f, false, 2.5f, "opponentTallguys"};

wideRoadRider::wideRoadRider(const WideRoadRules& rules)
    : rules_(rules), obstacles_(std::string(rules.dodgeTag)) {
  // invoke and cancelInvoke find these by string, so a renamed op must be renamed at its callers
  // too.
  defineOp("setPos", [this] { setPos(); });
  defineOp("resetPosition", [this] { resetPosition(); });
  defineOp("resetXonce", [this] { resetXonce(); });
  defineOp("resetConstraints", [this] { resetConstraints(); });
  defineOp("stopFollowing", [this] { stopFollowing(); });
  defineOp("startFollowing", [this] { startFollowing(); });
}

eng::GameObject* wideRoadRider::child(std::string_view name) const {
  eng::Transform* t = transform().find(std::string(name));
  return t ? t->gameObject() : nullptr;
}

// Keeps the current height, so a jump along the road does not lift or sink the bike.
void wideRoadRider::moveTo(float x, float z) {
  transform().setPosition({x, transform().position().y, z});
}

eng::Transform* wideRoadRider::playerRoot() const {
  eng::GameObject* p = playerTransform.get();
  return p ? p->transform().root() : nullptr;
}

float wideRoadRider::playerTorque() const {
  eng::WheelCollider* w = wheel_r_player.get();
  return w ? w->motorTorque : 0;
}

void wideRoadRider::start() {
  playerAhead = playerLeftSide = playerRightSide = false;
  itselfCrashed = avoidCar = FollowPlayer = isCrashed = death = flag = skipClick = false;
  bikeCostume = bikerCostume = 0;
  xOnce = true;
  layerMask = 512;
  xPosition = startLane();
  player_patchup_speed = 0.75f;
  body_ = getComponent<eng::RigidBody>();
  player = gameObject()->engine().findWithTag("Player");
  eng::GameObject* p = player.get();
  // Without a player no follow routine starts, and update leaves early because playerRoot() finds
  // nothing.
  if (!p) {
    eng::logLine(std::string(typeName()) + ": no object tagged Player; " + gameObject()->name + " stays put");
    return;
  }
  rivalRiding::linkPlayer(*p, {playerTransform, playerBody_, childPlayer, wheel_r_player, heavyPlayer, harleyPlayer});
  if (body_)
    if (eng::GameObject* c = com.get()) body_->setCenterOfMass(c->transform().localPosition());
  startRoutine(startFollow());
}

eng::Routine wideRoadRider::startFollow() {
  co_await eng::waitSeconds{rules_.followAfter};
  // The player is looked up again after the wait, since the reference may have emptied meanwhile;
  // following then does not begin.
  if (eng::Transform* p = playerRoot()) beginFollowing(p->position().z);
}

// The player's controller is chosen every frame by the rider model's name.
void wideRoadRider::copyPlayerState() {
  const eng::GameObject* model = childPlayer.get();
  // With no rider model linked, the harley branch is taken. A missing controller reads as not
  // crashed, while isdead is static and needs no instance.
  if (model && contains(model->name, "Player")) {
    heavyBikeTurnControls* h = heavyPlayer.get();
    crash = h && h->crash;
    death = heavyBikeTurnControls::isdead;
  } else {
    turnLevelcontrols* h = harleyPlayer.get();
    crash = h && h->crash;
    death = turnLevelcontrols::isdead;
  }
}

// Catches a bike that sank below -0.1 or rose to kHeightLimit. It is put straight onto the target
// lane instead of being eased there, so a pending lane change completes at once.
void wideRoadRider::heightGuard() {
  const eng::Vec3 p = transform().position();
  if (p.y < -0.1f || p.y >= kHeightLimit) transform().setPosition({xPosition, kGuardY, p.z});
}

void wideRoadRider::update() {
  if (eng::Time::deltaTime() <= 0) return;
  eng::Transform* pr = playerRoot();
  if (!pr) return;
  copyPlayerState();
  // During a dodge the player rule is held off; otherwise it would overwrite the dodge's target
  // before the obstacle is passed.
  if (!avoidCar) {
    playerAheadRule();
    rivalRiding::ease(transform(), xPosition);
  }
  heightGuard();
  dodge();
  // On the frame a dodge begins, the ease above ran towards the old lane, so this one already
  // starts towards the new. The dodge ends once the bike is within kDodgeDone of its target, which
  // lets the next obstacle be considered.
  if (avoidCar) {
    rivalRiding::ease(transform(), xPosition);
    const float off = transform().position().x - xPosition;
    if (off > -kDodgeDone && off < kDodgeDone) avoidCar = false;
  }
  // The stepper is shared with newLevelHarley, which passes its own delays where kResetAfter
  // stands twice here. Riding speed and parking reach this class through the three callbacks.
  rivalRiding::speedSteps(
      {raceRunning(), crash, death, itselfCrashed, heavyBikeTurns::boostbool, FollowPlayer, transform(), body_,
       wheel_r, playerBody_.get(), *pr, playerTorque(), resetOnce},
      {edgeLane(), boostLane(), kResetAfter, kResetAfter}, isCrashed, xPosition, own_vel_magnitude,
      [this] { speed_up(); }, [this] { adopt_player_speed(); }, [this](float t) { invoke("resetPosition", t); });
}

// Targets here are absolute, computed from the player's x, so running this every frame follows the
// player without piling up offsets.
void wideRoadRider::playerAheadRule() {
  if (!playerAhead) return;
  eng::Transform* pr = playerRoot();
  const float px = pr->position().x;
  const eng::Vec3 r = transform().position();
  if (aheadNeedsGap()) {
    const float gap = r.z - pr->position().z;
    // Nearly level with the player, a member that asks for a gap holds its target, so it does not
    // swerve while the two overlap along the road.
    if (gap > -2 && gap < 2) return;
  }
  // True means the member has dealt with this case, even if it left xPosition alone, and the
  // shared rows must not run.
  if (ownAheadRows(px, r.x)) return;
  // The rows every member shares: keep 2.25 to the player's left, or go round it.
  if (r.x > 7.75f || (r.x > -1.5f && r.x < 7.75f)) xPosition = px - 2.25f;
  else if (r.x < -1.5f) xPosition = px - 0.5f;
}

// Picks a passing lane for the nearest obstacle ahead. The probe looks towards the side the rider
// is already on, and a blocked probe sends it to the other side, which is not probed.
void wideRoadRider::dodge() {
  eng::GameObject* o = GetTarget();
  targetObj = o;
  if (!o) return;
  const eng::Vec3 r = transform().position();
  const eng::Vec3 t = o->transform().position();
  dist = eng::magnitude(t - r);
  // avoidCar keeps the first choice of side until update clears it; choosing again each frame
  // could flip sides as dx shrinks. A distance of exactly 0 is ignored.
  if (!(dist > 0 && dist <= kDodgeWithin) || avoidCar) return;
  const float dx = r.x - t.x;
  const eng::Vec3 from = r + eng::Vec3{0.6f, 1, 0};
  const float w = rules_.dodgeWindow;
  bool right;
  if (dx >= 0 && dx <= w) {
    right = rivalRiding::sideFree(from, 1, rules_.probeLength, layerMask, rules_.probeSeesPlayerOnly);
  } else if (dx >= -w && dx < 0) {
    right = !rivalRiding::sideFree(from, -1, rules_.probeLength, layerMask, rules_.probeSeesPlayerOnly);
  } else {
    return;
  }
  avoidCar = true;
  // With passAt 3, an obstacle at 2 and the rider at 1, dx is -1: a free left side gives lane -1,
  // a blocked one gives 5.
  xPosition = t.x + (right ? rules_.passAt : -rules_.passAt);  // the wide road has room either side
}

void wideRoadRider::speed_up() {
  if (wheel_r) wheel_r->motorTorque += 2;
}

// Speed is matched first, then the lane beside the player is chosen. The closing height guard uses
// xPosition, so it must follow the side approach to place the bike on the newest lane.
void wideRoadRider::adopt_player_speed() {
  eng::Transform* pr = playerRoot();
  if (!pr) return;
  player_vel_magnitude = rivalRiding::matchPlayer(
      kWideMatch, {transform(), body_, wheel_r, flag, own_vel_magnitude, player_patchup_speed}, *pr,
      playerBody_.get(), playerTorque());
  sideApproach();
  heightGuard();
}

// Beside the player: close in to about 2.2 across; the wide road has no back-off.
void wideRoadRider::sideApproach() {
  const eng::Vec3 pp = playerRoot()->position();
  const eng::Vec3 r = transform().position();
  // More than 3 ahead of the player, the rider gives up the flank and heads for its edge lane.
  if (pp.z - r.z < -3) {
    xPosition = edgeLane();
    rivalRiding::ease(transform(), xPosition);
    return;
  }
  if (avoidCar) return;
  const float d = pp.x - r.x;
  // A nudge is relative to the current target, so it has to be a one-shot: without xOnce it would
  // add up every frame. resetXonce arms it again after t seconds.
  auto nudge = [&](float v, float t) {
    if (!xOnce) return;
    xOnce = false;
    xPosition += v;
    invoke("resetXonce", t);
  };
  if (playerLeftSide || playerRightSide) {
    // From the far right the target jumps to 2 left of the player. This also uses up xOnce, so
    // none of the nudges below can shift the new target in the same frame.
    if (r.x >= 8.8f && xOnce) {
      xOnce = false;
      xPosition = pp.x - 2;
      invoke("resetXonce", 2);
    }
  }
  if (playerLeftSide) {
    // For a settled rider 3.5 to the player's right, d is -3.5: one nudge of -1 brings it to -2.5,
    // then two of -0.25 to -2.25 and -2, where no row applies.
    if (d <= -4) nudge(-2, 1.5f);
    else if (d <= -3) nudge(-1, 1);
    else if (d > -2.7f && d <= -2.2f) nudge(-0.25f, 1);
  } else if (playerRightSide) {
    if (d >= 4) nudge(2, 1.5f);
    else if (d >= 3) nudge(1, 1);
    else if (d >= 2.2f && d < 2.7f) nudge(0.25f, 1);
  }
  rivalRiding::ease(transform(), xPosition);
}

eng::GameObject* wideRoadRider::GetTarget() {
  const eng::Vec3 p = transform().position();
  return obstacles_.nearestAhead(gameObject()->engine(), p.x, p.y, p.z);
}

void wideRoadRider::fixedUpdate() {
  heavyBikeTurnControls* h = heavyPlayer.get();
  skipClick = h && h->skipClicked;
  // Parks the rider again on every physics step while the flag is up. Any scheduled parking is
  // cancelled first, so it cannot fire later and throw the rider back once the player rides again.
  if (skipClick) {
    cancelInvoke("resetPosition");
    resetPosition();
  }
}

void wideRoadRider::onCollisionEnter(const eng::Collision& c) {
  if (!c.gameObject || c.gameObject->tag != "car") return;
  play(child(rules_.fallModel), "death");
  // A second hit while down restarts the wait, so one getting up follows the last hit.
  cancelInvoke("setPos");
  invoke("setPos", kGetUpAfter);
  itselfCrashed = true;
}

eng::GameObject* wideRoadRider::getUpModel() const { return child(rules_.fallModel); }

// Ends the fall: the bike moves on by kGetUpSkip along the road, goes for its edge lane, and
// resetOnce allows a scheduled reset again.
void wideRoadRider::setPos() {
  itselfCrashed = false;
  resetOnce = true;
  play(getUpModel(), "race");
  const eng::Vec3 p = transform().position();
  transform().setPosition({p.x, p.y, p.z + kGetUpSkip});
  xPosition = edgeLane();
  // Paint first, then advance: the costume indices hold the look to wear now, and stepping them
  // prepares the next reset.
  dress(true);
  rivalRiding::advanceCostume(bikeCostume, bikerCostume);
}

void wideRoadRider::resetPosition() {
  eng::Transform* pr = playerRoot();
  if (!pr) return;
  // Placed relative to the player's z, so the parked rider stays kParkBehind back wherever the
  // player is when this runs.
  rivalRiding::park(transform(), body_, wheel_r, {parkLane(), 0.2f, pr->position().z - kParkBehind});
  dress(false);
  rivalRiding::advanceCostume(bikeCostume, bikerCostume);
}

void wideRoadRider::resetConstraints() {
  if (!body_) return;
  body_->setConstraints(eng::kFreezePositionX | eng::kFreezeRotation);
  // Freezing rotation only stops further turning; setting identity removes the tilt the bike
  // already has.
  body_->setRotation(eng::kIdentity);
}

// ---------------------------------------------------------------------------------------------
// The members

void level1Harley::beginFollowing(float playerZ) {
  // The right-hand rival starts 50 in front of the player, while the other is held 200 behind
  // until startFollowing runs.
  if (isleft == 0) {
    FollowPlayer = true;
    moveTo(intendedxPosition, playerZ + 50);
  } else {
    FollowPlayer = false;  // waits far behind, mirroring the player, until called
    moveTo(transform().position().x, playerZ - 200);
  }
}

bool level1Harley::ownAheadRows(float px, float rx) {
  // The left-edge rival settles every case itself, and in the middle it passes on the opposite
  // side to the shared rows: with px 3 and rx 2 it aims for 5.25, not 0.75.
  if (isleft == 1) {
    if (px > 7.25f) xPosition = 8.5f;
    else if (rx > 7.75f) xPosition = px - 2.25f;
    else if (rx > -1.5f && rx < 7.75f) xPosition = px + 2.25f;
    else if (rx < -1.5f) xPosition = px - 0.5f;
    return true;
  }
  if (isleft == 0) {
    // The shared rows would push further left still, so a player this far left sends the rival to
    // its edge lane instead.
    if (px > -1.5f) return false;
    xPosition = extendedxPosition;
    return true;
  }
  return true;  // another value: no change
}

eng::GameObject* level1Harley::getUpModel() const {
  return child(oppoBikeID != 0 ? "opponentTallguys" : "opponentFatguy");
}

void level1Harley::dress(bool) {
  const char* bikerName = oppoBikeID == 0 ? "biker_fat-01" : oppoBikeID == 1 ? "biker-v3" : nullptr;
  // Other model types keep their current textures, so past this point the id is 0 or 1.
  if (!bikerName) return;
  const char* bikeName = oppoBikeID == 0 ? "bike_body" : "bike_crb";
  eng::GameObject* model = child("opponentFatguy");
  rivalRiding::paint(model, bikerName, biker[static_cast<size_t>(bikerCostume)]);
  rivalRiding::paint(model, bikeName, bike[static_cast<size_t>(bikeCostume)]);
}

void followPlayer::beginFollowing(float playerZ) {
  FollowPlayer = true;
  moveTo(originlaXPosition, playerZ - 400);
}

bool followPlayer::ownAheadRows(float px, float) {
  // A player at -3 would give -5.25 by the shared row for a rider mid-road; the fixed -5 stops the
  // target from drifting further left with the player.
  if (px > -1.5f) return false;
  xPosition = -5;
  return true;
}

void followPlayer::dress(bool) {
  eng::GameObject* model = child("opponentFatguy");
  rivalRiding::paint(model, "biker_fat-01", biker[static_cast<size_t>(bikerCostume)]);
  rivalRiding::paint(model, "bike_body", bike[static_cast<size_t>(bikeCostume)]);
}

void newlevelHeavy::beginFollowing(float playerZ) {
  FollowPlayer = true;
  moveTo(kLane, playerZ - 5);
}

bool newlevelHeavy::ownAheadRows(float px, float) {
  // Only a player far to the right is handled here, by returning to kLane; for the rest the shared
  // rows decide.
  if (px <= 7.25f) return false;
  xPosition = kLane;
  return true;
}

eng::GameObject* newlevelHeavy::getUpModel() const { return child("opponentTallguys"); }

// The tall rider's meshes take the parked costume; getting up it wears the fat rider's names.
void newlevelHeavy::dress(bool gettingUp) {
  eng::GameObject* model = child("opponentTallguys");
  rivalRiding::paint(model, gettingUp ? "biker_fat-01" : "biker-v3", biker[static_cast<size_t>(bikerCostume)]);
  rivalRiding::paint(model, gettingUp ? "bike_body" : "bike_crb", bike[static_cast<size_t>(bikeCostume)]);
}

// ---------------------------------------------------------------------------------------------
// The endless road's rider

enemy_movement::enemy_movement() {
  defineOp("setPos", [this] { setPos(); });
  defineOp("resetPosition", [this] { resetPosition(); });
}

void enemy_movement::start() {
  player_patchup_speed = 0.7f;
  // The root object's name selects which rider model is animated and which meshes are painted.
  oppoBikeNo = contains(transform().root()->gameObject()->name, "heavybike endless") ? 1 : 0;
  body_ = getComponent<eng::RigidBody>();
  player = gameObject()->engine().findWithTag("Player");
  eng::GameObject* p = player.get();
  if (!p) {
    eng::logLine("enemy_movement: no object tagged Player; " + gameObject()->name + " stays put");
    return;
  }
  playerBody_ = p->getComponent<eng::RigidBody>();
  // A rear wheel wired in the scene wins; the player's own is taken only as a fallback.
  if (auto* turns = p->getComponent<heavyBikeTurns>())
    if (!wheel_r_player) wheel_r_player = turns->wheel_r;
}

void enemy_movement::update() {
  eng::GameObject* p = player.get();
  if (eng::Time::deltaTime() <= 0 || !p) return;
  eng::Transform* pr = p->transform().root();
  const eng::Vec3 own = transform().position();
  if (own.y < -0.1f || own.y >= kHeightLimit) transform().setPosition({kLane, kGuardY, own.z});
  // Either controller's flag counts, since this rider does not work out which bike the player is
  // on.
  const bool dead = heavyBikeTurnControls::isdead || turnLevelcontrols::isdead;
  death = dead;
  // Being down comes before the race and death checks, so a fallen rider gets no drive torque
  // until setPos clears down_.
  if (down_) {
    if (wheel_r) wheel_r->motorTorque = 0;
    return;
  }
  if (!raceRunning()) return;
  if (dead) {
    if (wheel_r) wheel_r->motorTorque = kDeadPlayerTorque;
    return;
  }
  // Read again because the height guard may have moved the bike. Behind the player it gains torque
  // on every frame; level or ahead it matches speed.
  const float rz = transform().position().z, pz = pr->position().z;
  if (rz < pz) speed_up();
  else adopt_player_speed();
}

void enemy_movement::speed_up() {
  if (wheel_r) wheel_r->motorTorque += 6;
}

void enemy_movement::adopt_player_speed() {
  eng::GameObject* p = player.get();
  if (!p) return;
  eng::RigidBody* pb = playerBody_.get();
  player_vel_magnitude = pb ? pb->speed() : 0;
  eng::WheelCollider* pw = wheel_r_player.get();
  rivalRiding::matchSpeed(kEndlessMatch, {transform(), body_, wheel_r, flag, own_vel_magnitude, player_patchup_speed},
                          p->transform().root()->position().z, player_vel_magnitude, pw ? pw->motorTorque : 0);
  // Read after the matching, so a move that made along the road is kept while x is forced back to
  // kLane.
  const eng::Vec3 r = transform().position();
  transform().setPosition({kLane, r.y, r.z});
}

void enemy_movement::onCollisionEnter(const eng::Collision& c) {
  if (!c.gameObject || c.gameObject->tag != "car") return;
  play(riderModel(), "death");
  down_ = true;
  cancelInvoke("setPos");
  invoke("setPos", wideRoadRider::kGetUpAfter);
}

eng::GameObject* enemy_movement::riderModel() const {
  eng::Transform* t = transform().find(oppoBikeNo == 1 ? "opponentTallguys" : "opponentFatguy");
  return t ? t->gameObject() : nullptr;
}

// Biker and bike are drawn separately, so their costumes need not belong together.
void enemy_movement::dressAtRandom() {
  eng::GameObject* model = riderModel();
  rivalRiding::paint(model, oppoBikeNo == 1 ? "biker-v3" : "biker_fat-01", biker[static_cast<size_t>(eng::Random::range(0, 5))]);
  rivalRiding::paint(model, oppoBikeNo == 1 ? "bike_crb" : "bike_body", bike[static_cast<size_t>(eng::Random::range(0, 5))]);
}

void enemy_movement::setPos() {
  down_ = false;
  resetOnce = true;
  play(riderModel(), "race");
  const eng::Vec3 p = transform().position();
  transform().setPosition({p.x, p.y, p.z + wideRoadRider::kGetUpSkip});
  dressAtRandom();
}

void enemy_movement::resetPosition() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const eng::Vec3 r = transform().position();
  // Keeps its x, unlike the wide-road riders, which park in a lane of their own.
  rivalRiding::park(transform(), body_, wheel_r,
                    {r.x, 0.2f, p->transform().root()->position().z - wideRoadRider::kParkBehind});
  dressAtRandom();
}

// ---------------------------------------------------------------------------------------------

void level1PlayerDetection::start() {
  // Looked up by the base class, so one sensor serves whichever wide-road member shares the
  // object.
  if (!script1) script1 = getComponent<wideRoadRider>();
  if (!otherTransform) otherTransform = gameObject()->engine().findWithTag("Player");
  if (!script1) eng::logLine("level1PlayerDetection: no wide-road rider on " + gameObject()->name);
}

void level1PlayerDetection::update() {
  eng::GameObject* other = otherTransform.get();
  if (!script1 || !other) return;
  const eng::Vec3 p = transform().inverseTransformPoint(other->transform().position());
  wideRoadRider& s = *script1;
  // Exactly kSide already counts as beside, and ahead is whatever remains, so one flag is set per
  // frame. Unlike newPlayerDetection, this sensor does not move the rider.
  s.playerLeftSide = p.x <= -kSide;
  s.playerRightSide = p.x >= kSide;
  s.playerAhead = !s.playerLeftSide && !s.playerRightSide;
}
