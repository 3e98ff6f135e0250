/*
 * Turns the player's blows on a rival into score, damage, a knock-out and a later return to the
 * race. A blow arrives through the trigger handler or a direct call and ends in opponentAttacked,
 * where one flag limits pay and another limits damage until the wobble is over. At three points
 * knockOut does the counting, and the rest runs on timers: attacked parks the rival, then reset
 * brings it back. The rider model's knockOutControl and the follower on this object share the
 * crashed state, so both are set at the fall and cleared at parking. The Rules tables vary delays,
 * positions and pay between the two handlers.
 */
#include "game/rivals/newLevelCrashed.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/knockOutControl.h"
#include "game/combat/weaponAI.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/rivals/newLevelHarley.h"
#include "game/levels/levelRules.h"
#include "platform/services.h"

#include <string_view>

namespace {
bool contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// The bat test comes first, so it wins over the others: "bat" pays 375, "axe" 1000 and "kick" 166.
int blowScore(std::string_view w) {
  if (contains(w, "bat") || contains(w, "Bat")) return newLevelCrashed::kBatScore;
  if (contains(w, "axe") || contains(w, "pistol") || contains(w, "missile")) return newLevelCrashed::kHeavyScore;
  return newLevelCrashed::kPunchScore;
}

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

// The negative resetAfter makes attacked take the return delay from the level's rules instead.
const newLevelCrashed::Rules kCareer{.named = true,
                                     .shadowsOnAfter = 0.5f,
                                     .resetAfter = -1,
                                     .parkX = {1.0f, 4.7f},
                                     .returnX = {1.0f, 1.0f},
                                     .returnBehind = 5};
// The older twin beside the wide-road riders: every blow is one point and pays nothing, the
// knock-out is not filmed or stored, and the riders park and return off the career road.
const newLevelCrashed::Rules kLevel1{.named = false,
                                     .shadowsOnAfter = 1,
                                     .resetAfter = 5,
                                     .parkX = {-5.0f, 9.0f},
                                     .returnX = {-5.0f, 9.4f},
                                     .returnBehind = 10};
}  // namespace

const newLevelCrashed::Rules& newLevelCrashed::rules() const { return kCareer; }
const newLevelCrashed::Rules& level1Crashed::rules() const { return kLevel1; }

void level1Crashed::opponentAttacked() { newLevelCrashed::opponentAttacked(""); }
// The empty override keeps the base's "PlayerAttack" test from running, so trigger contacts do no
// damage here.
void level1Crashed::onTriggerEnter(eng::Collider&) {}

// These names must match the strings given to invoke further down, which schedules the steps by
// name.
newLevelCrashed::newLevelCrashed() {
  defineOp("unstableBike", [this] { unstableBike(); });
  defineOp("attacked", [this] { attacked(); });
  defineOp("reset", [this] { reset(); });
  defineOp("shadowsOn", [this] { shadowsOn(); });
  defineOp("shadowsOff", [this] { shadowsOff(); });
}

newLevelCrashed::~newLevelCrashed() = default;

void newLevelCrashed::start() {
  count = 0;
  countonce = playOnce = true;
  level_ = platform::prefs().getInt("levels");
  follow_ = getComponent<newLevelHarley>();
  audio_ = getComponent<eng::AudioSource>();
  if (!itself)
    if (eng::Transform* t = transform().find("opponentFatguy")) itself = t->gameObject();
  if (eng::GameObject* m = itself.get()) {
    anim_ = m->getComponent<eng::Animation>();
    fighter_ = m->getComponent<knockOutControl>();
  }
  if (!mainCam) mainCam = PhycamViews::instance;
  // The player's rider and both rider scripts are read from the bike once, here; scripts already
  // wired by the scene are kept.
  bike_ = gameObject()->engine().findWithTag("Player");
  if (eng::GameObject* b = bike_.get())
    if (auto* turns = b->getComponent<heavyBikeTurns>()) {
      Player = turns->player;
      if (!heavybikeScript) heavybikeScript = turns->heavyBikeScript;
      if (!harleybikeScript) harleybikeScript = turns->harleyBikescript;
    }
  if (!follow_) eng::logLine("newLevelCrashed: no newLevelHarley on " + gameObject()->name);
  showFace(new13);
}

// Null when no bike was found at start; parking and return then leave the rival where it is.
eng::Transform* newLevelCrashed::playerRoot() const {
  eng::GameObject* b = bike_.get();
  return b ? b->transform().root() : nullptr;
}

// Only the points and the face are reset: the once-flags and timers already running are left
// alone. A null face means the full-health one.
void newLevelCrashed::forgetHits(eng::Texture* face) {
  count = 0;
  showFace(face ? face : new13);
}

void newLevelCrashed::showFace(eng::Texture* face) {
  eng::GameObject* bar = healthBar.get();
  if (!bar || !face) return;
  if (auto* mr = bar->getComponent<eng::MeshRenderer>())
    if (mr->material) mr->material->mainTexture = face;
}

// The player's own audio source acts as the sound switch; with no rider or no source the hits are
// silent.
bool newLevelCrashed::playerSoundOn() const {
  eng::GameObject* p = Player.get();
  eng::AudioSource* a = p ? p->getComponent<eng::AudioSource>() : nullptr;
  return a && a->enabled();
}

void newLevelCrashed::playSound(const eng::AudioClip* clip) {
  if (audio_ && clip) audio_->playOneShot(clip);
}

// A missing clip gives 0, so the wobble's end is then scheduled with no delay.
float newLevelCrashed::clipLength(const std::string& clip) const {
  const eng::AnimationState* s = anim_ ? anim_->state(clip) : nullptr;
  return s ? s->length() : 0;
}

// Points per counted blow are 1, plus 1 for a bat or 2 for the heavier weapons. From full health
// an axe gives 1 + 2 = 3 and knocks the rival out at once; a bat gives 2, so the second one does
// it; punches need three.
void newLevelCrashed::opponentAttacked(std::string weaponName) {
  const std::string_view w = weaponName;
  const Rules& r = rules();
  // Pay for the blow, once per wobble.
  if (r.named && scoreOnce) {
    const int v = blowScore(w);
    heavyBikeTurnControls::score += v;
    turnLevelcontrols::score += v;
    heavyBikeTurns::score += v;
    heavyBikeTurns::opponentCrashedCash += v;
    scoreOnce = false;
  }

  // Damage: only a standing rival that is not still reeling from the last blow.
  const bool down = fighter_ && fighter_->crashed;
  // Without a knockOutControl the rival counts as standing.
  if (!down && countonce) {
    if (playerSoundOn()) {
      eng::GameObject* p = Player.get();
      auto* pa = p ? p->getComponent<eng::Animation>() : nullptr;
      if (pa && (pa->isPlaying("attack") || pa->isPlaying("kick")))
        playSound(kickSound);
      else if (pa && pa->isPlaying("punch"))
        playSound(punchSOund);
    }
    if (fighter_) fighter_->unstability = true;
    if (anim_) anim_->play(unstable, eng::PlayMode::StopAll);
    // This timer re-arms countonce; until it fires, further blows in the same wobble add no
    // points.
    invoke("unstableBike", clipLength(unstable));
    count += 1;
    if (contains(w, "axe") && playerSoundOn()) playSound(AxeHit);
    if (contains(w, "bat") || contains(w, "Bat")) {
      if (playerSoundOn()) playSound(batHit);
      count += 1;
    } else if (contains(w, "axe") || contains(w, "pistol") || contains(w, "shotgun") ||
               contains(w, "missile")) {
      count += 2;
    }
    countonce = false;
  }

  // The health face.
  if (count <= 0) return;
  // Runs for uncounted blows too, which just show the same face again.
  showFace(count == 1 ? new9 : count == 2 ? new1 : new0);
  if (count < 3) return;

  if (playOnce) knockOut(weaponName);

  // The fall.
  if (anim_) anim_->play(survive, eng::PlayMode::StopAll);
  // The fall clip has replaced the wobble clip, but the wobble timer still fires and re-arms
  // countonce; from then on the crashed flag is what blocks damage.
  invoke("shadowsOn", r.shadowsOnAfter);
  invoke("shadowsOff", 4.2f);
  // Follows the stored sound setting, not the player's audio source as the hit sounds do.
  if (platform::prefs().getInt("SoundOff") == 0) playSound(crashSound);
  playOnce = false;
  // With the points at zero, a later blow on the fallen rival stops at the health-face check and
  // does not restart the fall.
  count = 0;
}

// Runs once per knock-out, because playOnce stays false until attacked sets it again; otherwise
// the rival would be subtracted from totalOppo twice.
void newLevelCrashed::knockOut(const std::string& weaponName) {
  const std::string_view w = weaponName;
  const bool named = rules().named;
  // Gun knock-outs keep the riding view; the rest get the camera rig's knock-out shot.
  if (named && w != "pistol" && !contains(w, "shotgun"))
    if (PhycamViews* cam = mainCam.get(); cam && cam->hasOp("oppoCrashCam")) cam->callOp("oppoCrashCam");
  tiltControl::totalOppo -= 1;
  endlessmodeGraphics::crashedOpponent += 1;
  if (named) profile::addInt(profile::knockOutCounterKey(w), 1);
  invoke("attacked", 3);
  if (fighter_) fighter_->crashed = true;
  if (follow_) follow_->itselfCrashed = true;

  // A pistol wreck stays on the riding surface.
  if (w == "pistol" && follow_) {
    eng::Vec3 p = transform().position();
    // Zero means no move. A rival at x 0.8 goes to 1.2 and one at 4.7 to 4.5, while one at 3.0
    // stays put. The follower gets the same x along with the flag, which attacked clears.
    float lane = 0;
    if (p.x <= 1) lane = 1.2f;
    else if (p.x >= 4.6f) lane = 4.5f;
    if (lane != 0) {
      follow_->attackedThroughGun = true;
      follow_->extendedxPosition = lane;
      p.x = lane;
      transform().setPosition(p);
    }
  }
}

// Ends the wobble: the next blow may count again, and pay again where blows are paid.
void newLevelCrashed::unstableBike() {
  if (fighter_) {
    fighter_->unstability = false;
  }
  countonce = true;
  if (rules().named) scoreOnce = true;
  if (eng::Transform* t = transform().find("opponentFatguy"))
    if (auto* k = t->gameObject()->getComponent<knockOutControl>()) k->attackOn();
}

// Runs 3 s after the knock-out and restores full health. Following is switched off before the
// rival is moved, and stays off until reset.
void newLevelCrashed::attacked() {
  if (follow_) follow_->attackedThroughGun = false;
  countonce = true;
  count = 0;
  show(shadow, false);
  if (fighter_) fighter_->crashed = false;
  playOnce = true;
  if (anim_) anim_->play(race, eng::PlayMode::StopAll);
  const Rules& r = rules();
  invoke("reset", r.resetAfter >= 0 ? r.resetAfter : levels::rules(level_).rivalReturnDelay);
  if (follow_) follow_->FollowPlayer = false;
  if (eng::Transform* pr = playerRoot()) {
    const eng::Vec3 p = transform().position();
    // Any OppobikeNo other than 0 uses the right rival's x. With the player at z 1000 the rival
    // waits at z 800, keeping its height.
    transform().setPosition({r.parkX[OppobikeNo == 0 ? 0 : 1], p.y, pr->position().z - 200});
  }
  if (follow_) {
    follow_->itselfCrashed = false;
    follow_->isCrashed = true;
  }
  showFace(new13);
}

// Uses the player's position at this moment, not at parking: with the player now at z 1500, a
// career rival returns at z 1495.
void newLevelCrashed::reset() {
  if (follow_) follow_->FollowPlayer = true;
  if (eng::Transform* pr = playerRoot()) {
    const Rules& r = rules();
    const eng::Vec3 p = transform().position();
    transform().setPosition({r.returnX[OppobikeNo == 0 ? 0 : 1], p.y, pr->position().z - r.returnBehind});
  }
}

void newLevelCrashed::shadowsOn() { show(shadow, true); }
void newLevelCrashed::shadowsOff() { show(shadow, false); }

// A contact counts only during an attack, reported by a weaponAI on the collider's root or by the
// heavy bike's rider. The collider object's name becomes the weapon name, so it decides both
// damage and score.
void newLevelCrashed::onTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o || o->tag != "PlayerAttack") return;
  eng::GameObject* root = o->transform().root()->gameObject();
  bool attacking = false;
  if (auto* w = root->getComponent<weaponAI>()) attacking = w->isAttacking;
  if (heavyBikeTurnControls* h = heavybikeScript.get()) attacking = attacking || h->isAttacking;
  if (!attacking) return;
  opponentAttacked(o->name);
}
