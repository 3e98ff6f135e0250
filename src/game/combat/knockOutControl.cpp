/*
 * Drives a rival rider's close attacks on the player. start() finds the player's bike, rider and
 * controllers; update() casts a ray sideways and, when it meets the player, calls startKick(),
 * which sets isAttacking and normally schedules the end of the attack. While isAttacking is set,
 * update() casts rays from the leg and weapons, and land() passes a hit to the player's
 * controller. The flags attackOnce, punchOnce, playOnce and callOnce limit an attack to one start,
 * one sound and one hit, and the end-of-attack methods set them again. The subclasses change only
 * the rule table, the leg window and the punch.
 */
#include "game/combat/knockOutControl.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/OpponentWeaponAI.h"
#include "game/combat/weaponAI.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/handleArrow.h"
#include "platform/services.h"

#include <cmath>
#include <string_view>

namespace {
bool contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// How far the player's colliders reach across from its bike's centre (the fat rider's girth,
// with room to spare).
constexpr float kPlayerHalfWidth = 0.6f;
// And along the road (half the bike's length, with room to spare).
constexpr float kPlayerHalfLength = 1.0f;

// Close-range set: the approach ray ends 0.1 + 0.35 = 0.45 from the biker's centre, and the leg
// window reaches about as far on either side.
const knockOutControl::Rules kKnockOut{
    .leftBelowX = 1.5f, .tallRayLeft = true, .weaponRays = true, .legBothWays = true,
    .legLength = 0.18f, .legMin = -0.45f, .legMax = 0.43f, .gateJump = true, .shieldCheck = true,
    .approachDx = 0.1f, .approachDy = 0.2f, .approachLength = 0.35f, .armBeforeAttack = true,
    .flipAt = 1, .kickLength = 0.916f, .rearmAtOnce = false, .mayPunch = false};
// Long-range set: the approach ray ends 0.6 + 2 = 2.6 across, and the flags are set again as soon
// as the kick ends.
const knockOutControl::Rules kNewOpponent{
    .leftBelowX = -1, .tallRayLeft = false, .weaponRays = false, .legBothWays = true,
    .legLength = 0.5f, .legMin = -2.25f, .legMax = 2.25f, .gateJump = false, .shieldCheck = false,
    .approachDx = 0.6f, .approachDy = 1, .approachLength = 2, .armBeforeAttack = false,
    .flipAt = 1.5f, .kickLength = 0.92f, .rearmAtOnce = true, .mayPunch = false};
// Copies kNewOpponent, so it must stay below it for that table to be initialised first. legMin and
// legMax are copied too, but physicsControl::legWindow() replaces the test that uses them.
const knockOutControl::Rules kPhysics = [] {
  knockOutControl::Rules r = kNewOpponent;
  r.legBothWays = false;
  r.gateJump = true;
  r.mayPunch = true;
  return r;
}();
}  // namespace

knockOutControl::knockOutControl() {
  defineOp("attackOn", [this] { attackOn(); });
  defineOp("resetBools", [this] { resetBools(); });
}

const knockOutControl::Rules& knockOutControl::rules() const { return kKnockOut; }
const NewopponentControl::Rules& NewopponentControl::rules() const { return kNewOpponent; }
const physicsControl::Rules& physicsControl::rules() const { return kPhysics; }

bool knockOutControl::legWindow(float d) const { return d >= rules().legMin && d <= rules().legMax; }

bool physicsControl::legWindow(float d) const {
  const eng::GameObject* m = itself.get();
  // Has an upper bound only: for a model without the tall name, d = -1.9 lands and d = -1.5 does
  // not. The distance test in rayLands() limits the other side.
  return m && contains(m->name, "opponentTallguys") ? d <= 2.15f : d <= -1.78f;
}

physicsControl::physicsControl() {
  defineOp("punchOn", [this] { punchOn(); });
}

void knockOutControl::start() {
  const Rules& r = rules();
  weaponAttack = startRaceAnim = false;
  layerMask = 512;
  callOnce = playOnce = attackOnce = punchOnce = true;
  crashed = unstability = isAttacking = false;
  if (!itself) itself = gameObject();
  if (!opponent) opponent = itself;
  if (eng::GameObject* b = opponent.get()) anim_ = b->getComponent<eng::Animation>();
  if (!anim_)
    if (eng::GameObject* m = itself.get()) anim_ = m->getComponent<eng::Animation>();
  if (anim_) {
    const std::pair<const std::string*, int> layers[] = {{&punch, 1}, {&attack, 2}, {&race, 4}};
    for (auto [clip, layer] : layers)
      if (auto* s = anim_->state(*clip)) s->layer = layer;
    if (auto* s = anim_->state(punch)) s->speed = 2;
    if (auto* s = anim_->state(attack)) s->speed = 2;
  }
  if (eng::GameObject* m = itself.get())
    if (auto* a = m->getComponent<eng::Animation>()) a->play(idle);

  if (!playerObject) playerObject = gameObject()->engine().findWithTag("Player");
  playerBike_ = playerObject;
  if (eng::GameObject* p = playerObject.get()) {
    bike_ = p->transform().root()->gameObject()->getComponent<heavyBikeTurns>();
    if (bike_) {
      player = bike_->player;
      heavy_ = bike_->heavyBikeScript;
      harley_ = bike_->harleyBikescript;
    }
  }
  const eng::GameObject* pm = player.get();
  // bikeNo picks which controller is read and struck from here on; a missing rider model also
  // gives 1.
  bikeNo = pm && contains(pm->name, "Fat") ? 0 : 1;
  const eng::GameObject* model = itself.get();
  // Judged once at the start, so a rival that later crosses the road keeps its side. Model x 1.2
  // is left under kKnockOut (below 1.5) but not under kNewOpponent (below -1).
  left = model && model->transform().position().x < r.leftBelowX;
  const bool towardsLeft = model && (contains(model->name, "heavybike endless") ||
                                     (r.tallRayLeft && contains(model->name, "opponentTallguys")));
  dirRaycast_x = towardsLeft ? -1.0f : 1.0f;
  dirRaycast_y = dirRaycast_z = 0;
  playername = "bikeParent";
  audio_ = getComponent<eng::AudioSource>();
  if (audio_) audio_->setEnabled(platform::prefs().getInt("SoundOff") == 0);
}

void knockOutControl::fixedUpdate() {
  // startRaceAnim is a latch: the riding clip starts once, and the methods that end an attack
  // clear it so that the clip comes back afterwards.
  if (startRaceAnim) return;
  raceStarted = heavyBikeTurns::startRace;
  if (raceStarted && !crashed && !isAttacking && !unstability) {
    if (anim_) anim_->play(race, eng::PlayMode::StopAll);
    startRaceAnim = true;
  }
}

bool knockOutControl::playerBikeBusy() const {
  if (!bike_) return false;
  return bike_->flyoverStart || (rules().gateJump && bike_->isJumping);
}

bool knockOutControl::playerAttacking() const {
  if (bikeNo == 1)
    if (heavyBikeTurnControls* h = heavy_.get(); h && h->isAttacking) return true;
  eng::GameObject* p = playerBike_.get();
  if (auto* w = p ? p->transform().root()->gameObject()->getComponent<weaponAI>() : nullptr)
    return w->isAttacking;
  return false;
}

void knockOutControl::update() {
  const Rules& r = rules();
  // 1. Wheels turn while the race runs.
  if (handleArrow::start && !crashed) {
    const float spin = 700 * eng::Time::deltaTime();
    for (const auto* w : {&wheelFL, &wheelRL})
      if (eng::GameObject* o = w->get()) o->transform().rotate({0, 0, spin});
  }
  // 2. The player's state.
  if (bikeNo == 1) {
    heavyBikeTurnControls* h = heavy_.get();
    playerCrashed = h && h->crash;
    levelClear = heavyBikeTurnControls::levelClear;
  } else {
    turnLevelcontrols* h = harley_.get();
    playerCrashed = h && h->crash;
    levelClear = turnLevelcontrols::levelClear;
  }
  eng::GameObject* bikeObj = playerBike_.get();
  if (!bikeObj || playerCrashed || crashed || levelClear) return;
  const bool busy = playerBikeBusy();

  // 3. A kick under way may land (the rays reach the player only from within 2.2 across).
  const float across = std::abs(transform().position().x - bikeObj->transform().root()->position().x);
  // 2.25 is the largest leg window bound in the tables; with the 0.6 margin, casting stops beyond
  // 2.85 across.
  if (isAttacking && !busy && across <= 2.25f + kPlayerHalfWidth) {
    const eng::Vec3 down{0, -1, 0};
    // Several of these rays may meet the player in one frame; callOnce, cleared by land(), lets
    // just the first one count.
    if (r.weaponRays) {
      if (eng::GameObject* a = axe.get())
        if (rayLands(a->transform().position(), down, 0.5f, false)) land(axeAttack ? "axe" : "bat");
      if (eng::GameObject* b = bat.get())
        if (rayLands(b->transform().position(), down, 0.5f, false)) land("bat");
    }
    if (eng::GameObject* l = leg.get()) {
      const eng::Vec3 dir{dirRaycast_x, dirRaycast_y, dirRaycast_z};
      const eng::Vec3 from = l->transform().position();
      distanceRange = r.legMax;
      if (rayLands(from, dir, r.legLength, true)) land(nullptr);
      if (r.legBothWays && rayLands(from, -dir, r.legLength, true)) land(nullptr);
    }
  }

  // 4. Approach: the player alongside within reach starts a kick.
  if (isAttacking || busy) return;
  eng::GameObject* model = itself.get();
  eng::GameObject* biker = opponent.get();
  if (!model || !biker) return;
  const float dz = bikeObj->transform().root()->position().z - model->transform().position().z;
  // A cheap first test: the ray runs straight across, so the player must still be level with the
  // biker for it to hit.
  raycast = dz >= -kReach && dz <= kReach;
  if (!raycast) return;
  const eng::Vec3 bp = biker->transform().position();
  // A player farther across than the ray reaches cannot be hit: skip the cast.
  if (std::abs(bikeObj->transform().root()->position().x - bp.x) > r.approachDx + r.approachLength + kPlayerHalfWidth)
    return;
  const eng::Vec3 from = bp + eng::Vec3{left ? r.approachDx : -r.approachDx, r.approachDy, 0};
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(from, {left ? 1.0f : -1.0f, 0, 0}, hit, r.approachLength, layerMask)) return;
  eng::GameObject* o = hit.gameObject();
  // Looser than rayLands(): the tag alone is enough to start a kick, while landing one needs the
  // root's name to contain playername.
  if (!o || !(o->tag == "Player" || contains(o->transform().root()->gameObject()->name, playername))) return;
  startKick();
}

bool knockOutControl::rayLands(eng::Vec3 from, eng::Vec3 dir, float length, bool legRay) {
  if (!callOnce) return false;
  // A ray that cannot reach the player's bike is not cast (they are cast every frame of a kick).
  if (eng::GameObject* b = playerBike_.get()) {
    const eng::Vec3 bp = b->transform().root()->position();
    if (std::abs(from.z - bp.z) > kPlayerHalfLength ||
        std::abs(from.x - bp.x) > length * std::abs(dir.x) + kPlayerHalfWidth)
      return false;
  }
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(from, dir, hit, length, layerMask)) return false;
  eng::GameObject* o = hit.gameObject();
  eng::GameObject* bikeObj = playerBike_.get();
  if (!o || !bikeObj || !contains(o->transform().root()->gameObject()->name, playername)) return false;
  // Negative when the rival has the smaller x: rival at 1.0 and player at 1.3 give -0.3, which
  // lies inside kKnockOut's window of -0.45 to 0.43.
  const float d = transform().position().x - bikeObj->transform().root()->position().x;
  // The bat and the axe reach further across than the leg.
  const bool inWindow = legRay ? legWindow(d) : (d >= -2.2f && d <= 0.5f);
  return inWindow && callOnce;
}

void knockOutControl::land(const char* weaponName) {
  if (!callOnce) return;
  // With shieldCheck, a player in the middle of his own attack is not struck, yet callOnce is
  // still cleared below, so this kick is spent either way.
  if (!rules().shieldCheck || !playerAttacking()) {
    if (rules().shieldCheck && bike_) bike_->isShieldedFtn();
    if (bikeNo == 1) {
      if (heavyBikeTurnControls* h = heavy_.get()) weaponName ? h->CrashPlayer(weaponName) : h->CrashPlayer();
    } else if (turnLevelcontrols* h = harley_.get()) {
      weaponName ? h->crashPlayer(weaponName) : h->crashPlayer();
    }
  }
  callOnce = false;
}

void knockOutControl::flipTowardsPlayer(bool punchMove) {
  eng::GameObject* m = itself.get();
  if (!m) return;
  const float at = rules().flipAt;
  eng::Vec3 s = m->transform().localScale();
  // A left rival faces right with a positive scale; the punch of the old fighter the other way.
  const bool wrong = (left != punchMove) ? s.x <= -at : s.x >= at;
  if (wrong) {
    s.x = -s.x;
    m->transform().setLocalScale(s);
  }
}

void knockOutControl::startKick() {
  const Rules& r = rules();
  if (r.armBeforeAttack) {
    // Tested before isAttacking is set: attackOnce comes back 0.3 s after isAttacking is cleared,
    // and a start refused in that gap must not leave isAttacking set with no attackOn() scheduled
    // to clear it.
    if (!attackOnce) return;
    attackOnce = false;
    isAttacking = true;
  } else {
    isAttacking = true;
    if (r.mayPunch && eng::Random::range(0, 2) == 1) {
      if (!punchOnce) return;
      punchOnce = false;
      flipTowardsPlayer(true);
      if (playOnce && audio_ && audio_->enabled() && kickSound) audio_->playOneShot(kickSound);
      playOnce = false;
      if (anim_) anim_->play(punch, eng::PlayMode::StopAll);
      invoke("punchOn", 1);
      return;
    }
    if (!attackOnce) return;
    attackOnce = false;
  }
  // This path returns without scheduling attackOn(), so isAttacking stays set until attackOn() is
  // called from elsewhere. axeAttack decides which weapon name update() reports for the axe ray.
  if (weaponAttack && weaponScript) {
    if (left) {
      weaponScript->playerAxeRightAttack();
      axeAttack = true;
    } else {
      weaponScript->playerBatLeftAttack();
      axeAttack = false;
    }
    return;
  }
  flipTowardsPlayer(false);
  if (playOnce && audio_ && audio_->enabled() && kickSound) audio_->playOneShot(kickSound);
  playOnce = false;
  invoke("attackOn", r.kickLength);
  if (anim_) anim_->play(attack, eng::PlayMode::StopAll);
}

void knockOutControl::attackOn() {
  isAttacking = false;
  if (rules().rearmAtOnce) {
    playOnce = attackOnce = callOnce = true;
    startRaceAnim = false;
    return;
  }
  // Adds a short rest: under kKnockOut the next kick can start 0.916 + 0.3 = 1.216 s after the
  // last one began.
  invoke("resetBools", 0.3f);
}

void knockOutControl::resetBools() {
  startRaceAnim = false;
  playOnce = attackOnce = callOnce = true;
  axeAttack = false;
}

void physicsControl::punchOn() {
  // Ends a punch as attackOn() ends a kick. After start(), punchOnce is set again only here, so a
  // punch that clears it has to schedule this method.
  isAttacking = false;
  startRaceAnim = false;
  playOnce = punchOnce = callOnce = true;
}
