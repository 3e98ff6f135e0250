/*
 * Holds the behaviour a rider needs through a race: start-up, attack buttons, reach tests,
 * wobbling after hits, going down and coming back. bindAndReset comes first, because it caches the
 * animation, audio, body and bike parts used everywhere else. Timed steps run by name: the
 * constructor registers operations and invoke schedules them, so a wobble ends in a later call
 * that raises its one-shot flags again. A fall stops the bike and plays its clip, the race mode
 * and RaceFlowLink take over from there, and resetAfterRevival puts the rider's flags, constraints
 * and body model back.
 */
#include "game/rider/bikeRider.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/rider/cameraLink.h"
#include "game/rider/peerLinks.h"
#include "game/levels/levelRules.h"
#include "game/profile/profile.h"
#include "game/rider/handleArrow.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/raceLink.h"
#include "game/rider/startAnimation.h"
#include "game/rider/tiltControl.h"
#include "platform/services.h"

namespace riderKit {
void setAudioEnabled(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (auto* o = obj.get())
    if (auto* a = o->getComponent<eng::AudioSource>()) a->setEnabled(on);
}

eng::AudioSource* audioOf(const eng::Ref<eng::GameObject>& obj) {
  auto* o = obj.get();
  return o ? o->getComponent<eng::AudioSource>() : nullptr;
}

bool levelWithoutRagdoll(int level) { return !levels::rules(level).ragdoll; }
}  // namespace riderKit

using game::contains;
using game::show;
using riderKit::kNormalStep;
using riderKit::setAudioEnabled;
namespace key = profile::key;

// The strings are the link between invoke and the methods: "setter", "setTime", "unstablebike" and
// "skipp" are scheduled by name further down, and startAttack schedules whatever name its Attack
// carries. Renaming one means changing both ends.
bikeRider::bikeRider(RaceState state, ModelNames names, Reach reach)
    : state_(state), names_(names), reach_(reach) {
  defineOp("starting", [this] { starting(); });
  defineOp("soundOn", [this] { soundOn(); });
  defineOp("setTime", [this] { setTime(); });
  defineOp("unstablebike", [this] { unstablebike(); });
  defineOp("shadowsOff", [this] { shadowsOff(); });
  defineOp("shadowsOn", [this] { shadowsOn(); });
  defineOp("skipp", [this] { skipp(); });
  defineOp("setter", [this] { setter(); });
  defineOp("punchOn", [this] { punchOn(); });
  defineOp("attackOn", [this] { attackOn(); });
  defineOp("stuntOn", [this] { stuntOn(); });
  defineOp("revivalScreen", [this] { revivalScreen(); });
  defineOp("gameover", [this] { gameover(); });
  defineOp("deathOn", [this] { deathOn(); });
  defineOp("crashOn", [this] { crashOn(); });
  defineOp("colliding", [this] { colliding(); });
  defineOp("carCrash", [this] { carCrash(); });
}

void bikeRider::readAttackTouches(const AttackButton& punchBtn, const AttackButton& kickBtn) {
  const float H = static_cast<float>(eng::Screen::height());
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) {
      // Lifting any finger drops both requests, whichever button it was on. The loop goes on, so
      // another finger later in the same list can still raise one.
      punchBtn.request = false;
      kickBtn.request = false;
      continue;
    }
    // The button rects count y from the opposite edge to the touches, so y is flipped: on a screen
    // 1080 high, a touch at y 100 is tested at 980.
    const eng::Vec2 p{t.position.x, H - t.position.y};
    const bool free = !blockedByBike() && !weaponAttacking();
    for (const AttackButton* b : {&punchBtn, &kickBtn}) {
      if (!b->rect.contains(p) || !free) continue;
      // An unarmed button is normally ignored. With cameraBackUnarmed it still brings the riding
      // view back, but the second armed test below stops it from raising a request.
      if (!b->armed && !b->cameraBackUnarmed) continue;
      requestCameraBack();
      if (!b->armed) continue;
      b->request = true;
      // Disarming at once makes a finger that stays down count as one press; "setter" is scheduled
      // after the button's own rearm delay.
      b->armed = false;
      invoke("setter", b->rearm);
    }
  }
}

// The body model is hidden only on levels with a ragdoll, which stands in for it. Elsewhere the
// model itself has to stay visible to show the fall.
void bikeRider::silenceWhenDown() {
  if (!state_.isdead) return;
  game::show(rampSound, false);
  game::show(raceSound, false);
  if (!riderKit::levelWithoutRagdoll(level_) && bodyModel_) bodyModel_->setActive(false);
}

// A miss returns false and leaves callOnce alone, so the caller can test again. A hit lowers it,
// and endAttack raises it for the next attack.
bool bikeRider::landPunch() {
  eng::GameObject* rival = punchReaches();
  if (!rival) return false;
  hitRival(rival, "punch");
  callOnce = false;
  return true;
}

// The flames come back only if the boost is still running when the stunt ends.
void bikeRider::endStunt() {
  if (heavyBikeTurns::boostbool) setFlames(true);
  isStunting = false;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void bikeRider::bindAndReset() {
  eng::Engine& e = gameObject()->engine();
  desertLevel = contains(e.scenes().activeName(), "desert") ? 1 : 0;

  attackCount = 0;
  setTimeScale = false;
  // 256 is 1 << 8, a mask with only bit 8 set; probeRival hands it to its ray casts.
  layerMask = 256;
  state_.levelClear = false;
  brakeOnce = collideOnce = countonce = true;
  state_.timeover = false;
  state_.startGame = false;
  isAttacking = false;
  state_.isdead = false;
  audioplayOnce = true;
  eng::Screen::neverSleep = true;

  auto& prefs = platform::prefs();
  state_.score = state_.cash = prefs.getInt(key::cash);
  level_ = prefs.getInt(key::levels);
  // The ragdoll is prepared here rather than at the moment of the crash. Levels without one skip
  // the work.
  if (!riderKit::levelWithoutRagdoll(level_)) spareRagdoll_.make(e, ragdollprefab);

  // Scene lookups, cached for the race.
  eng::GameObject* root = transform().root()->gameObject();
  parentBike_ = root->getComponent<heavyBikeTurns>();
  weapon_ = root->getComponent<RiderWeapons>();
  body_ = root->getComponent<eng::RigidBody>();
  rootAudio_ = root->getComponent<eng::AudioSource>();
  // An unset player falls back to the object carrying this component, and this must come before
  // anim_ is looked up on it.
  if (!player) player = gameObject();
  anim_ = player->getComponent<eng::Animation>();
  audio_ = getComponent<eng::AudioSource>();
  if (eng::Transform* t = transform().find(names_.body)) bodyModel_ = t->gameObject();
  if (eng::Transform* t = transform().find(names_.bike)) bikeModel_ = t->gameObject();
  if (eng::GameObject* a = e.findIncludingInactive("AnimationCamera"))
    opening_ = a->getComponent<startAnimation>();
}

// Does nothing outside desert scenes. There it releases the body except for rotation about z,
// raises the three start flags together and then runs the opening animation.
void bikeRider::starting() {
  if (desertLevel != 1) return;
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  handleArrow::start = true;
  heavyBikeTurns::startRace = true;
  state_.startGame = true;
  if (opening_) opening_->startanimating();
}

// Disabling the source does more than silence it: audioEnabled() then returns false, and attacks
// and wobbles that ask for that test skip their sounds too.
void bikeRider::soundOn() {
  const bool off = platform::prefs().getInt(key::soundOff) != 0;
  if (audio_) {
    if (off) {
      audio_->pause();
      audio_->setEnabled(false);
    } else {
      audio_->playOnAwake = true;
      audio_->setEnabled(true);
      audio_->play();
    }
  }
  setAudioEnabled(raceSound, !off);
  setAudioEnabled(rampSound, !off);
}

// Stored names are matched to textures by position: "shirt2" picks shirts[1], and the prefix
// followed by "red" picks bikeTexture[1]. A name that matches nothing leaves the material as it
// is. biker is kept because spawnRagdoll loads the ragdoll's shirt texture by that name.
void bikeRider::dress(std::string_view paintPrefix) {
  auto& prefs = platform::prefs();
  bike = std::string(paintPrefix) + prefs.getString(key::bikeColor);
  biker = prefs.getString(key::shirtColor);

  for (size_t i = 0; i < shirts.size(); ++i)
    if (biker == "shirt" + std::to_string(i + 1) && bikerMat && shirts[i])
      bikerMat->mainTexture = shirts[i];

  static constexpr std::string_view kPaints[5] = {"yellow", "red", "grey", "blue", "black"};
  for (size_t i = 0; i < 5; ++i)
    if (bike == std::string(paintPrefix) + std::string(kPaints[i]) && bikeMat && bikeTexture[i])
      bikeMat->mainTexture = bikeTexture[i];
}

// ---------------------------------------------------------------------------------------------
// Shared helpers

bool bikeRider::racing() const {
  return state_.startGame && !state_.isdead && !crash && !state_.levelClear;
}

bool bikeRider::blockedByBike() const {
  return parentBike_ && (parentBike_->flyoverStart || parentBike_->isJumping);
}

bool bikeRider::weaponAttacking() const { return weapon_ && weapon_->attacking(); }

bool bikeRider::audioEnabled() const { return audio_ && audio_->enabled(); }

void bikeRider::setFlames(bool on) {
  show(nitroLeft, on);
  show(nitroRight, on);
}

void bikeRider::playOneShot(const eng::AudioClip* c) {
  if (audio_ && c) audio_->playOneShot(c);
}

void bikeRider::playClip(const std::string& clip) {
  if (anim_) anim_->play(clip);
}

// Returns 0 without an animation or without that clip, so a wobble timed by it is then scheduled
// with no delay.
float bikeRider::clipLength(const std::string& clip) const {
  if (!anim_) return 0;
  const eng::AnimationState* s = anim_->state(clip);
  return s ? s->length() : 0;
}

// Each call closes a tenth of the remaining gap: a time scale of 0.5 goes to 0.55, then 0.595. The
// physics step is eased the same way, and both must pass their limits before setTimeScale drops,
// so the slower one decides when the easing ends.
void bikeRider::easeTimeBack() {
  const float ts = eng::Time::timeScale();
  const float step = eng::Time::fixedDeltaTime();
  if (ts < 1) eng::Time::setTimeScale(ts + (1 - ts) * 0.1f);
  if (step < kNormalStep) eng::Time::setFixedDeltaTime(step + (kNormalStep - step) * 0.1f);
  if (eng::Time::timeScale() >= 0.985f && eng::Time::fixedDeltaTime() >= 0.0195f)
    setTimeScale = false;
}

void bikeRider::requestCameraBack() {
  if (RaceCameraLink* cam = RaceCameraLink::current; cam && cam->closeUpShown())
    cam->showRidingView();
}

bool bikeRider::named(std::string_view name, RivalNames rivals) {
  for (std::string_view r : rivals)
    if (contains(name, r)) return true;
  return false;
}

// The ray may hit a child collider, so the name test and the result use the root of what was hit.
// Only that single hit is examined: if its root is not in the list, the probe returns nullptr.
eng::GameObject* bikeRider::probeRival(eng::Vec3 from, eng::Vec3 dir, float length,
                                       RivalNames rivals) const {
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(from, dir, hit, length, layerMask)) return nullptr;
  eng::GameObject* o = hit.gameObject();
  if (!o) return nullptr;
  eng::GameObject* root = o->transform().root()->gameObject();
  return named(root->name, rivals) ? root : nullptr;
}

eng::GameObject* bikeRider::punchReaches() const {
  eng::GameObject* h = hand.get();
  if (!h) return nullptr;
  // Punches go left, and the rival's root must also lie at least 0.35 to the left of the bike's.
  // With the bike at x 2.0, a rival at 1.6 counts and one at 1.8 does not.
  eng::GameObject* rival =
      probeRival(h->transform().position(), eng::vec3::left, reach_.probe, reach_.fist);
  if (!rival || rival->transform().position().x - transform().root()->position().x > -0.35f)
    return nullptr;
  return rival;
}

eng::GameObject* bikeRider::kickReaches() const {
  eng::GameObject* l = leg.get();
  if (!l) return nullptr;
  // Kicks go right, from a point 0.1 to the right of the leg. Here the limit is an upper one: with
  // the bike at x 2.0, a rival at 2.4 counts and one at 2.6 is too far.
  eng::GameObject* rival = probeRival(l->transform().position() + eng::Vec3{0.1f, 0, 0},
                                      eng::vec3::right, reach_.probe, reach_.foot);
  if (!rival || rival->transform().position().x - transform().root()->position().x > 0.5f)
    return nullptr;
  return rival;
}

void bikeRider::hitRival(eng::GameObject* rival, const char* weapon) {
  if (auto* r = rival->getComponent<RivalHits>()) r->takeBlow(weapon);
}

// isAttacking stays raised until the operation named in endOp runs after a.length, so that name
// has to be one registered in the constructor. With testEnabled set, a disabled source mutes both
// sounds but the clip still plays.
void bikeRider::startAttack(const Attack& a) {
  isAttacking = true;
  if (!a.testEnabled || audioEnabled()) {
    playOneShot(a.sound);
    playOneShot(grunt);
  }
  playClip(a.clip);
  invoke(a.endOp, a.length);
}

void bikeRider::endAttack(bool& armed) {
  isAttacking = false;
  callOnce = true;
  armed = true;
}

void bikeRider::rideSoundsAndClip(EnginePitch pitch) {
  // Both wheels must touch the ground; with one in the air, or a collider missing, the ramp sound
  // plays instead of the race sound.
  const bool grounded = front && rear && front->isGrounded() && rear->isGrounded();
  if (grounded) {
    if (auto* o = raceSound.get(); o && !o->activeSelf()) o->setActive(true);
    show(rampSound, false);
    if (heavyBikeTurns::Onramp) {  // landed after a ramp
      if (parentBike_) parentBike_->rampControl = false;
      heavyBikeTurns::Onramp = false;
    }
  } else {
    show(raceSound, false);
    show(rampSound, true);
  }
  // Stunts and jumps play their own clips, which the ride or boost clip would replace on the next
  // call. The sounds above are switched regardless.
  if (isStunting || heavyBikeTurns::jumpAnim) return;
  eng::AudioSource* engine = riderKit::audioOf(raceSound);
  if (heavyBikeTurns::boostbool) {
    playClip(boost);
    setFlames(true);
    if (engine) engine->pitch = pitch.boost;
  } else {
    playClip(race);
    if (engine) engine->pitch = pitch.ride;
    setFlames(false);
  }
  // Comes last so that slow motion overrides the pitch just chosen for riding or boosting.
  if (RaceCameraLink* cam = RaceCameraLink::current; cam && cam->slowMotion() && engine)
    engine->pitch = pitch.slowingDown;
}

// ---------------------------------------------------------------------------------------------
// The hit budget

void bikeRider::countHit() {
  // The hit is counted twice, for the rider and on the bike. countonce then stays down until
  // unstablebike ends the wobble.
  ++attackCount;
  if (parentBike_) ++parentBike_->counter;
  countonce = false;
}

// audioplayOnce limits the sounds and the time recovery to the first call of a wobble. Later calls
// play the clip again, and unstablebike raises the flag once the clip's length has passed.
void bikeRider::wobble(const eng::AudioClip* first, bool testEnabled, bool recoverTime) {
  unstability = true;
  if (audioplayOnce) {
    if (!testEnabled || audioEnabled()) {
      playOneShot(first);
      playOneShot(hitgrunt);
    }
    audioplayOnce = false;
    if (recoverTime) invoke("setTime", 0.1f);
  }
  playClip(unstable);
  invoke("unstablebike", clipLength(unstable));
}

// Only raises the flag; easeTimeBack lowers it when time is back near normal.
void bikeRider::setTime() { setTimeScale = true; }

void bikeRider::unstablebike() {
  unstability = false;
  audioplayOnce = true;
  countonce = true;
}

// ---------------------------------------------------------------------------------------------
// Going down and coming back

void bikeRider::spawnRagdoll(eng::Vec3 euler, std::string_view shirtChild) {
  eng::Engine& e = gameObject()->engine();
  // Without a ragdoll the method leaves before hiding the body model, so the rider does not
  // vanish.
  if (!spareRagdoll_.make(e, ragdollprefab)) return;
  const eng::Vec3 at = transform().position();
  eng::GameObject* r = spareRagdoll_.take(at + eng::Vec3{0, 0.5f, 0}, eng::euler(euler));
  if (!r) return;
  ragdoll = r;
  ragdoll_rigid = spareRagdoll_.pelvis();
  if (eng::Texture* tex = eng::Resources::texture(biker)) spareRagdoll_.dress(shirtChild, tex);
  const eng::Vec3 rp = r->transform().position();
  // Places the ragdoll half a unit up and one unit ahead: a rider at y 0, z 100 gives y 0.5, z
  // 101. x stays as the ragdoll has it.
  r->transform().setPosition({rp.x, at.y + 0.5f, at.z + 1});
  if (bodyModel_) bodyModel_->setActive(false);
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->follow(ragdoll_rigid.get());
  if (auto* b = ragdoll_rigid->getComponent<eng::RigidBody>()) {
    // The ragdoll's root has just been moved by its transform, so the body is set to the same
    // place before it gets its forward speed.
    b->setPosition(ragdoll_rigid->transform().position());
    b->setVelocity({0, 0, 20});
    b->addForce({0, 0, 20});
  }
}

// The bike is stopped dead while the ragdoll flies on ahead. Where the level has no ragdoll, the
// death clip alone shows the fall.
void bikeRider::throwOff(eng::Vec3 ragdollEuler, std::string_view shirtChild) {
  if (parentBike_) parentBike_->counter = 3;
  heavyBikeTurns::isdead = true;
  setFlames(false);
  if (body_) {
    body_->setVelocity({0, 0, 0});
    body_->setAngularVelocity({0, 0, 0});
  }
  playClip(death);
  if (!riderKit::levelWithoutRagdoll(level_)) spawnRagdoll(ragdollEuler, shirtChild);
}

void bikeRider::layDown() {
  eng::Transform* root = transform().root();
  eng::Vec3 rp = root->position();
  // The nudge never carries the bike past the 1.2 test below: x 1 becomes 1.15. A bike at 1.1 is
  // not moved but still turns the rider, and one at 1.3 gets neither.
  if (rp.x <= 1) {
    rp.x += 0.15f;
    root->setPosition(rp);
  }
  // A test of its own: a bike left of 1.2, nudged or not, turns the rider round.
  if (rp.x <= 1.2f)
    if (auto* p = player.get()) {
      eng::Vec3 s = p->transform().localScale();
      // Only an unmirrored rider is flipped. A scale of 1.5 becomes -1.5, which fails this test,
      // so a second call does not turn him back.
      if (s.x >= 1.5f) {
        s.x = -s.x;
        p->transform().setLocalScale(s);
      }
    }
  if (parentBike_) parentBike_->counter = 3;
  heavyBikeTurns::isdead = true;
  setFlames(false);

  if (body_) {
    // Height and rotation are frozen so that the bike stays upright at y 0.1 while the clip plays.
    // resetAfterRevival later leaves only rotation about z frozen.
    body_->setConstraints(eng::kFreezeRotation | eng::kFreezePositionY);
    body_->setRotation(eng::kIdentity);
    eng::Vec3 p = body_->position();
    body_->setPosition({p.x, 0.1f, p.z});
    body_->setVelocity({0, 0, 0});
    body_->setAngularVelocity({0, 0, 0});
  }
  if (anim_) {
    if (auto* s = anim_->state(survive)) s->speed = 1.7f;
    anim_->play(survive);
  }
}

// Undoes the flip from layDown. With a threshold of -1, a scale of -1.5 becomes 1.5, and a
// positive scale is left alone, so calling it on an unmirrored rider changes nothing.
void bikeRider::unmirror(float threshold) {
  if (auto* p = player.get()) {
    eng::Vec3 s = p->transform().localScale();
    if (s.x <= threshold) {
      s.x = -s.x;
      p->transform().setLocalScale(s);
    }
  }
}

// The mode is stored before the flow is called, so revivePlayer already finds kRevival there. With
// onlyFromIdle set, a fall outside normal racing does not replace the current mode.
void bikeRider::openRevival(bool onlyFromIdle) {
  if (onlyFromIdle && !raceMode::racing()) return;
  raceMode::gameMode = raceMode::kRevival;
  if (RaceFlowLink* flow = RaceFlowLink::current) flow->revivePlayer();
  if (audio_) audio_->setEnabled(false);
  setAudioEnabled(raceSound, false);
}

void bikeRider::endInGameOver(bool rampToo) {
  raceMode::gameMode = raceMode::kGameOver;
  if (RaceFlowLink* flow = RaceFlowLink::current) flow->gameOverFtn();
  if (audio_) audio_->setEnabled(false);
  setAudioEnabled(raceSound, false);
  if (rampToo) setAudioEnabled(rampSound, false);
}

void bikeRider::shadowsOff() { show(shadow, false); }
void bikeRider::shadowsOn() { show(shadow, true); }

// Brings the rider back on the spot without touching the bike's position. The one-shot flags must
// all be raised again, or the next hit would go unheard, and score and cash restart from the
// stored cash as in bindAndReset.
void bikeRider::resetAfterRevival() {
  unmirror(-1);
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  handleArrow::start = true;
  heavyBikeTurns::startRace = true;
  show(shadow, false);
  startFlash();
  attackCount = 0;
  if (bodyModel_) bodyModel_->setActive(true);
  show(ragdoll, false);
  setTimeScale = false;
  state_.levelClear = false;
  state_.timeover = false;
  crash = false;
  state_.startGame = false;  // raised again by the next physics step
  isAttacking = false;
  state_.isdead = false;
  brakeOnce = collideOnce = countonce = audioplayOnce = true;
  state_.score = state_.cash = platform::prefs().getInt(key::cash);
}

void bikeRider::startFlash() {
  // Two blinks at once would switch the same renderers against each other, so a running one is
  // stopped first. The new one ends with everything shown.
  if (flashId_) stopRoutine(flashId_);
  flashId_ = startRoutine(flash());
}

void bikeRider::setRendererTree(eng::GameObject* obj, bool on) {
  if (!obj) return;
  flashScratch_.clear();
  obj->getComponentsInChildren<eng::MeshRenderer>(flashScratch_, true);
  for (eng::MeshRenderer* mr : flashScratch_) mr->setEnabled(on);
}

// Blink after a revival: off and on nine times 0.05 s apart, then both shown.
eng::Routine bikeRider::flash() {
  // Odd steps hide and even steps show, so step 9 hides and step 10 shows. The nine waits add up
  // to 0.45 s.
  for (int step = 1; step <= 10; ++step) {
    const bool on = step == 10 || step % 2 == 0;
    setRendererTree(bodyModel_, on);
    setRendererTree(bikeModel_, on);
    if (step < 10) co_await eng::waitSeconds{0.05f};
  }
  // Marks the blink as finished, so startFlash does not try to stop a routine that has ended.
  flashId_ = {};
}

// ---------------------------------------------------------------------------------------------
// Respawn operations (for the scene and animation events; nothing in the race calls them)

void bikeRider::crashOnCommon(bool hideShadow) {
  tiltControl::playerCrashed = true;
  // Stops counting at 10: 9 becomes 10, and 10 stays.
  if (tiltControl::totalOppo <= 9) ++tiltControl::totalOppo;
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  countonce = true;
  audioplayOnce = true;
  crash = false;
  if (hideShadow) show(shadow, false);
  playClip(race);
  show(raceSound, true);
  if (parentBike_) parentBike_->counter = 0;
  if (heavyBikeTurns::boostbool) setFlames(true);
}

// Puts the rider back on the bike and ends jumps, flyovers and stunt views. skipClicked stays
// raised for one second, until skipp lowers it.
void bikeRider::deathOnCommon(bool moveBike) {
  skipClicked = true;
  invoke("skipp", 1);
  if (parentBike_) {
    parentBike_->flyoverStart = false;
    parentBike_->jump = false;
  }
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->dropStuntViews(true);
  collideOnce = true;
  transform().setLocalPosition({0, 0, 0});
  if (moveBike) {
    // The bike lands 130 units beyond the stored hurdle position: 400 gives z 530. It is moved
    // through its physics body when there is one, otherwise through the root transform.
    const eng::Vec3 to{2.2f, -0.01882806f, heavyBikeTurns::hurdlePosition + 130};
    if (body_)
      body_->setPosition(to);
    else
      transform().root()->setPosition(to);
  }
  // Normal speed returns at once here, without the gradual steps of easeTimeBack.
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);
  startFlash();
}

void bikeRider::skipp() { skipClicked = false; }
