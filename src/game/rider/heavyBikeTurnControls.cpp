#include "game/rider/heavyBikeTurnControls.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/rider/cameraLink.h"
#include "game/rider/peerLinks.h"
#include "game/rider/raceLink.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/startAnimation.h"
#include "game/rider/tiltControl.h"
#include "game/rider/handleArrow.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/sceneObjects.h"
#include "game/profile/profile.h"

#include <string_view>

namespace {
eng::InspectorFields fields{
    {"heavyBikeTurnControls.isdead", &heavyBikeTurnControls::isdead},
    {"heavyBikeTurnControls.startGame", &heavyBikeTurnControls::startGame},
    {"heavyBikeTurnControls.timeover", &heavyBikeTurnControls::timeover},
    {"heavyBikeTurnControls.levelClear", &heavyBikeTurnControls::levelClear},
    {"heavyBikeTurnControls.score", &heavyBikeTurnControls::score},
    {"heavyBikeTurnControls.cash", &heavyBikeTurnControls::cash},
};

using game::contains;

using game::show;

void setAudioEnabled(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (auto* o = obj.get())
    if (auto* a = o->getComponent<eng::AudioSource>()) a->setEnabled(on);
}

eng::AudioSource* audioOf(const eng::Ref<eng::GameObject>& obj) {
  auto* o = obj.get();
  return o ? o->getComponent<eng::AudioSource>() : nullptr;
}

bool levelWithoutRagdoll(int level) { return !levels::rules(level).ragdoll; }

constexpr float kNormalStep = 0.02f;
}  // namespace

heavyBikeTurnControls::heavyBikeTurnControls() {
  callOnce = true;
  defineOp("starting", [this] { starting(); });
  defineOp("soundOn", [this] { soundOn(); });
  defineOp("setter", [this] { setter(); });
  defineOp("punchOn", [this] { punchOn(); });
  defineOp("attackOn", [this] { attackOn(); });
  defineOp("stuntOn", [this] { stuntOn(); });
  defineOp("setTime", [this] { setTime(); });
  defineOp("unstablebike", [this] { unstablebike(); });
  defineOp("revivalScreen", [this] { revivalScreen(); });
  defineOp("shadowsOff", [this] { shadowsOff(); });
  defineOp("shadowsOn", [this] { shadowsOn(); });
  defineOp("gameover", [this] { gameover(); });
  defineOp("deathOn", [this] { deathOn(); });
  defineOp("crashOn", [this] { crashOn(); });
  defineOp("skipp", [this] { skipp(); });
  defineOp("colliding", [this] { colliding(); });
  defineOp("carCrash", [this] { carCrash(); });
  defineOp("CrashPlayer", [this] { CrashPlayer(); });
  defineOp("RevivalStart", [this] { RevivalStart(); });
}

// ---------------------------------------------------------------------------------------------
// Start-up

void heavyBikeTurnControls::start() {
  eng::Engine& e = gameObject()->engine();
  desertLevel = contains(e.scenes().activeName(), "desert") ? 1 : 0;

  attackCount = 0;
  stuntCount = 0;
  setTimeScale = false;
  layerMask = 256;
  levelClear = false;
  brakeOnce = collideOnce = countonce = true;
  timeover = false;
  startGame = false;
  isAttacking = false;
  isdead = false;
  attackOnce = punchOnce = audioplayOnce = true;
  eng::Screen::neverSleep = true;

  auto& prefs = platform::prefs();
  score = cash = prefs.getInt(profile::key::cash);
  level_ = prefs.getInt(profile::key::levels);

  layoutButtons();

  // Scene lookups, cached for the race.
  eng::GameObject* root = transform().root()->gameObject();
  parentBike_ = root->getComponent<heavyBikeTurns>();
  weapon_ = root->getComponent<RiderWeapons>();
  body_ = root->getComponent<eng::RigidBody>();
  rootAudio_ = root->getComponent<eng::AudioSource>();
  if (!player) player = gameObject();
  anim_ = player->getComponent<eng::Animation>();
  audio_ = getComponent<eng::AudioSource>();
  if (eng::Transform* t = transform().find("biker-v3")) bikerV3_ = t->gameObject();
  if (eng::Transform* t = transform().find("bike_crb")) bikeCrb_ = t->gameObject();
  if (eng::GameObject* a = e.findIncludingInactive("AnimationCamera"))
    opening_ = a->getComponent<startAnimation>();

  if (anim_) {
    const std::pair<const std::string*, int> layers[] = {
        {&idle, 0}, {&race, 1}, {&kick, 2}, {&punch, 3}, {&death, 4}};
    for (auto [clip, layer] : layers)
      if (auto* s = anim_->state(*clip)) s->layer = layer;
    anim_->play(race, eng::PlayMode::StopAll);
    if (auto* s = anim_->state(punch)) s->speed = 2;
    if (auto* s = anim_->state(kick)) s->speed = 2;
  }

  invoke("starting", 0.05f);
  invoke("soundOn", 1.5f);
  dressCode();
}

void heavyBikeTurnControls::layoutButtons() {
  const float W = static_cast<float>(eng::Screen::width());
  const float H = static_cast<float>(eng::Screen::height());
  rightKickRect = {W - 0.125f * W, H - 0.125f * W, 0.12f * W, 0.125f * W};
  rightPunchRect = {0, H - 0.125f * W, 0.125f * W, 0.125f * W};
  layoutW_ = eng::Screen::width();
  layoutH_ = eng::Screen::height();
}

void heavyBikeTurnControls::starting() {
  if (desertLevel != 1) return;
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  handleArrow::start = true;
  heavyBikeTurns::startRace = true;
  startGame = true;
  if (opening_) opening_->startanimating();
}

void heavyBikeTurnControls::soundOn() {
  const bool off = platform::prefs().getInt(profile::key::soundOff) != 0;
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

void heavyBikeTurnControls::dressCode() {
  auto& prefs = platform::prefs();
  bike = "heavy" + prefs.getString(profile::key::bikeColor);
  biker = prefs.getString(profile::key::shirtColor);

  static constexpr std::string_view kShirts[10] = {"shirt1", "shirt2", "shirt3", "shirt4",
                                                   "shirt5", "shirt6", "shirt7", "shirt8",
                                                   "shirt9", "shirt10"};
  for (size_t i = 0; i < 10; ++i)
    if (biker == kShirts[i] && bikerMat && shirts[i]) bikerMat->mainTexture = shirts[i];

  static constexpr std::string_view kPaints[5] = {"heavyyellow", "heavyred", "heavygrey",
                                                  "heavyblue", "heavyblack"};
  for (size_t i = 0; i < 5; ++i)
    if (bike == kPaints[i] && bikeMat && bikeTexture[i]) bikeMat->mainTexture = bikeTexture[i];
}

// ---------------------------------------------------------------------------------------------
// Touch buttons (every physics step)

bool heavyBikeTurnControls::blockedByBike() const {
  return parentBike_ && (parentBike_->flyoverStart || parentBike_->isJumping);
}

bool heavyBikeTurnControls::weaponAttacking() const { return weapon_ && weapon_->attacking(); }

void heavyBikeTurnControls::requestCameraBack() {
  if (RaceCameraLink* cam = RaceCameraLink::current; cam && cam->closeUpShown())
    cam->showRidingView();
}

void heavyBikeTurnControls::fixedUpdate() {
  if (handleArrow::start) startGame = true;
  if (!startGame || isdead || levelClear || !tiltControl::startTiltAfterCam) return;
  if (eng::Screen::width() != layoutW_ || eng::Screen::height() != layoutH_) layoutButtons();

  const float H = static_cast<float>(eng::Screen::height());
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) {
      leftPunchbool = false;
      leftAttackbool = false;
      continue;
    }
    const eng::Vec2 p{t.position.x, H - t.position.y};
    const bool free = !blockedByBike() && !weaponAttacking();
    if (rightPunchRect.contains(p) && free && punchOnce) {
      requestCameraBack();
      leftPunchbool = true;
      punchOnce = false;
      invoke("setter", 1);
    }
    if (rightKickRect.contains(p) && free) {
      requestCameraBack();
      if (attackOnce) {
        leftAttackbool = true;
        attackOnce = false;
        invoke("setter", 1);
      }
    }
  }
}

void heavyBikeTurnControls::setter() {
  attackOnce = true;
  punchOnce = true;
}

// ---------------------------------------------------------------------------------------------
// Every frame

bool heavyBikeTurnControls::racing() const { return startGame && !isdead && !crash && !levelClear; }

void heavyBikeTurnControls::setFlames(bool on) {
  show(nitroLeft, on);
  show(nitroRight, on);
}

float heavyBikeTurnControls::clipLength(const std::string& clip) const {
  if (!anim_) return 0;
  const eng::AnimationState* s = anim_->state(clip);
  return s ? s->length() : 0;
}

void heavyBikeTurnControls::playOneShot(const eng::AudioClip* c) {
  if (audio_ && c) audio_->playOneShot(c);
}

void heavyBikeTurnControls::update() {
  // Time over, level clear and death switch the engine sounds off and pose the bike.
  if (timeover) {
    show(raceSound, false);
    if (brakeOnce) {
      if (anim_) anim_->play(brake);
      if (body_) body_->setVelocity({0, 0, 0});
      brakeOnce = false;
      invoke("gameover", clipLength(brake));
    }
  }
  if (timeover || levelClear) {
    show(raceSound, false);
    if (levelClear) {
      show(rampSound, true);
      if (raceMode::racing()) {
        if (auto* w = frontWheel.get()) w->transform().rotate({0, 0, 80});
        if (auto* w = rearWheel.get()) w->transform().rotate({0, 0, 80});
      }
    }
  }
  if (isdead) {
    show(rampSound, false);
    show(raceSound, false);
    if (!levelWithoutRagdoll(level_) && bikerV3_) bikerV3_->setActive(false);
  }

  // Ease the slow motion of a hit back to normal speed.
  if (racing() && setTimeScale) {
    float ts = eng::Time::timeScale();
    float step = eng::Time::fixedDeltaTime();
    if (ts < 1) eng::Time::setTimeScale(ts + (1 - ts) * 0.1f);
    if (step < kNormalStep) eng::Time::setFixedDeltaTime(step + (kNormalStep - step) * 0.1f);
    if (eng::Time::timeScale() >= 0.985f && eng::Time::fixedDeltaTime() >= 0.0195f)
      setTimeScale = false;
  }

  // Riding sounds and the riding animation.
  if (!isAttacking && racing() && !timeover && !unstability) {
    const bool grounded = front && rear && front->isGrounded() && rear->isGrounded();
    if (grounded) {
      if (auto* o = raceSound.get(); o && !o->activeSelf()) o->setActive(true);
      show(rampSound, false);
      if (heavyBikeTurns::Onramp) {
        if (parentBike_) parentBike_->rampControl = false;
        heavyBikeTurns::Onramp = false;
      }
    } else {
      show(raceSound, false);
      show(rampSound, true);
    }
    if (!isStunting && !heavyBikeTurns::jumpAnim) {
      eng::AudioSource* engine = audioOf(raceSound);
      if (heavyBikeTurns::boostbool) {
        if (anim_) anim_->play(boost);
        setFlames(true);
        if (engine) engine->pitch = 1.45f;
      } else {
        if (anim_) anim_->play(race);
        if (engine) engine->pitch = 1.2f;
        setFlames(false);
      }
      if (RaceCameraLink* cam = RaceCameraLink::current; cam && cam->slowMotion() && engine)
        engine->pitch = 0.4f;
    }
  }
  if (!heavyBikeTurns::boostbool) setFlames(false);

  // Blows, attacks and stunts only while racing.
  if (!racing()) return;

  // A blow in progress may land.
  if (isAttacking) landBlows();

  // A requested punch or kick.
  if (leftPunchbool) {
    if (!blockedByBike()) {
      isAttacking = true;
      playOneShot(kickSound);
      playOneShot(grunt);
      if (anim_) anim_->play(punch);
      invoke("punchOn", 1);
    }
    leftPunchbool = false;
  }
  if (leftAttackbool) {
    if (!blockedByBike()) {
      isAttacking = true;
      playOneShot(kickSound);
      playOneShot(grunt);
      if (anim_) anim_->play(kick);
      invoke("attackOn", 1);
    }
    leftAttackbool = false;
  }

  // A stunt request (it waits while a weapon attack is in progress).
  if (stuntbool) doStunt();
}

void heavyBikeTurnControls::punchOn() {
  isAttacking = false;
  callOnce = true;
  punchOnce = true;
}

void heavyBikeTurnControls::attackOn() {
  isAttacking = false;
  callOnce = true;
  attackOnce = true;
}

bool heavyBikeTurnControls::rivalRoot(eng::GameObject* root) const {
  const std::string& n = root->name;
  return contains(n, "opponentFatguy") || contains(n, "heavybike endless") ||
         contains(n, "opponentTallguys");
}

void heavyBikeTurnControls::landBlows() {
  const float bikeX = transform().root()->position().x;
  eng::RaycastHit hit;
  if (auto* h = hand.get()) {
    if (eng::Physics::raycast(h->transform().position(), eng::vec3::left, hit, 0.12f, layerMask)) {
      if (eng::GameObject* o = hit.gameObject()) {
        eng::Transform* root = o->transform().root();
        if (rivalRoot(root->gameObject()) && root->position().x - bikeX <= -0.35f && callOnce) {
          if (auto* r = root->gameObject()->getComponent<RivalHits>()) r->takeBlow("punch");
          callOnce = false;
        }
      }
    }
  }
  if (auto* l = leg.get()) {
    const eng::Vec3 from = l->transform().position() + eng::Vec3{0.1f, 0, 0};
    if (eng::Physics::raycast(from, eng::vec3::right, hit, 0.12f, layerMask)) {
      if (eng::GameObject* o = hit.gameObject()) {
        eng::Transform* root = o->transform().root();
        if (rivalRoot(root->gameObject()) && root->position().x - bikeX <= 0.5f && callOnce) {
          if (desertLevel == 1)
            if (auto* r = root->gameObject()->getComponent<RivalHits>()) r->takeBlow("kick");
          callOnce = false;
        }
      }
    }
  }
}

void heavyBikeTurnControls::doStunt() {
  if (desertLevel == 1) {
    if (weaponAttacking()) return;  // the request waits for a later frame
    isStunting = true;
    int position = stuntCount + 1;
    if (position >= 5) position = 1;
    if (heavyBikeTurns::boostbool) position = 1;
    stuntCount = position;
    switch (position) {
      case 1:
        if (anim_) anim_->play(oneWheeling);
        invoke("stuntOn", 3.667f);
        break;
      case 2: {
        if (auto* p = player.get()) {
          eng::Transform& t = p->transform();
          const float y = t.position().y;
          eng::Vec3 s = t.localScale();
          if ((y > -5.495418f && y < 14.03454f && s.x <= -1.5f) ||
              (y >= 14.03454f && y < 17.64518f && s.x >= 1.5f)) {
            s.x = -s.x;
            t.setLocalScale(s);
          }
        }
        if (anim_) anim_->play("stunt2");
        invoke("stuntOn", 2.16f);
        break;
      }
      case 3:
        if (anim_) anim_->play("stunt4");
        invoke("stuntOn", 6.5f);
        break;
      default:
        if (anim_) anim_->play("stunt5");
        invoke("stuntOn", 3.167f);
        break;
    }
  } else {
    if (heavyBikeTurns::boostbool) setFlames(false);
    isStunting = true;
    if (anim_) anim_->play(oneWheeling);
    invoke("stuntOn", 3.667f);
  }
  stuntbool = false;
}

void heavyBikeTurnControls::stuntOn() {
  if (heavyBikeTurns::boostbool) setFlames(true);
  isStunting = false;
}

// ---------------------------------------------------------------------------------------------
// The hit budget

void heavyBikeTurnControls::countHit() {
  ++attackCount;
  if (parentBike_) ++parentBike_->counter;
  countonce = false;
}

void heavyBikeTurnControls::wobble(const eng::AudioClip* first, bool testEnabled, bool recoverTime) {
  unstability = true;
  if (audioplayOnce) {
    if (!testEnabled || (audio_ && audio_->enabled())) {
      playOneShot(first);
      playOneShot(hitgrunt);
    }
    audioplayOnce = false;
    if (recoverTime) invoke("setTime", 0.1f);
  }
  if (anim_) anim_->play(unstable);
  invoke("unstablebike", clipLength(unstable));
}

void heavyBikeTurnControls::setTime() { setTimeScale = true; }

void heavyBikeTurnControls::unstablebike() {
  unstability = false;
  audioplayOnce = true;
  countonce = true;
}

// Past the finish the race is won: the bike rolls on through whatever lies beyond the line
// until the result panel opens, and nothing it meets there may turn the win into a death.
void heavyBikeTurnControls::colliding() {
  if (crash || isdead || levelClear) return;
  if (countonce) {
    countHit();
    if (parentBike_) parentBike_->flyoverStart = true;
  }
  if (attackCount > 2) {
    playerDeath();
    return;
  }
  wobble(hurdleHit, true, true);
}

bool heavyBikeTurnControls::blowIgnored() const {
  return isAttacking || timeover || levelClear || crash || isdead || heavyBikeTurns::isShielded ||
         !countonce;
}

void heavyBikeTurnControls::CrashPlayer() {
  if (blowIgnored()) return;
  countHit();
  if (attackCount > 2) {
    playerSurvivalDeath();
    return;
  }
  wobble(hitSound, false, false);
}

void heavyBikeTurnControls::CrashPlayer(const std::string& weaponName) {
  if (blowIgnored()) return;
  countHit();
  const bool third = attackCount == 3 || attackCount == 6 || attackCount == 9;
  if (contains(weaponName, "bat") && !third) countHit();
  if (contains(weaponName, "axe")) {
    if (attackCount == 3 || attackCount == 6 || attackCount == 9) {
      countonce = false;
      playerDeath();
      return;
    }
    attackCount += 2;
    if (parentBike_) ++parentBike_->counter;
  }
  countonce = false;
  if (attackCount > 2) {
    playerDeath();
    return;
  }
  wobble(hitSound, false, false);
}

void heavyBikeTurnControls::carCrash() {
  if (crash || isdead || levelClear) return;
  attackCount = 3;
  playerDeath();
}

// ---------------------------------------------------------------------------------------------
// Going down

void heavyBikeTurnControls::playerDeath() {
  if (!collideOnce) return;
  if (audioplayOnce) {
    playOneShot(deathSound);
    audioplayOnce = false;
  }
  eng::Time::setTimeScale(0.2f);
  eng::Time::setFixedDeltaTime(0.006f);

  if (parentBike_) parentBike_->counter = 3;
  heavyBikeTurns::isdead = true;
  setFlames(false);
  show(shadow, false);
  if (body_) {
    body_->setVelocity({0, 0, 0});
    body_->setAngularVelocity({0, 0, 0});
  }
  if (anim_) anim_->play(death);

  if (!levelWithoutRagdoll(level_)) spawnRagdoll();

  invoke("revivalScreen", 1.5f);
  isdead = true;
  show(raceSound, false);
  collideOnce = false;
}

void heavyBikeTurnControls::spawnRagdoll() {
  eng::Engine& e = gameObject()->engine();
  if (!e.hasPrefab(ragdollprefab)) return;
  const eng::Vec3 at = transform().position();
  eng::GameObject* r = e.instantiate(ragdollprefab, at + eng::Vec3{0, 0.5f, 0}, eng::euler(270, 90, 0));
  if (!r) return;
  ragdoll = r;
  eng::Transform* bone = r->transform().findDeep("Bip01");
  ragdoll_rigid = bone ? bone->gameObject() : r;
  if (eng::Transform* shirt = r->transform().findDeep("biker-v3"))
    if (eng::Texture* tex = eng::Resources::texture(biker)) {
      std::vector<eng::MeshRenderer*> renderers;
      shirt->gameObject()->getComponentsInChildren<eng::MeshRenderer>(renderers, true);
      for (eng::MeshRenderer* mr : renderers)
        if (mr->material) mr->material->mainTexture = tex;
    }
  const eng::Vec3 rp = r->transform().position();
  r->transform().setPosition({rp.x, at.y + 0.5f, at.z + 1});
  if (bikerV3_) bikerV3_->setActive(false);
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->follow(ragdoll_rigid.get());
  if (auto* b = ragdoll_rigid->getComponent<eng::RigidBody>()) {
    b->setPosition(ragdoll_rigid->transform().position());
    b->setVelocity({0, 0, 20});
    b->addForce({0, 0, 20});
  }
}

void heavyBikeTurnControls::playerSurvivalDeath() {
  if (!collideOnce) return;
  if (audioplayOnce) {
    if (platform::prefs().getInt(profile::key::soundOff) == 0 && rootAudio_ && deathSound)
      rootAudio_->playOneShot(deathSound);
    audioplayOnce = false;
  }
  eng::Time::setTimeScale(0.2f);
  eng::Time::setFixedDeltaTime(0.006f);

  eng::Transform* root = transform().root();
  eng::Vec3 rp = root->position();
  if (rp.x <= 1) {
    rp.x += 0.15f;
    root->setPosition(rp);
  }
  // A test of its own: a bike left of 1.2, nudged or not, turns the rider round.
  if (rp.x <= 1.2f)
    if (auto* p = player.get()) {
      eng::Vec3 s = p->transform().localScale();
      if (s.x >= 1.5f) {
        s.x = -s.x;
        p->transform().setLocalScale(s);
      }
    }
  if (parentBike_) parentBike_->counter = 3;
  heavyBikeTurns::isdead = true;
  setFlames(false);
  invoke("shadowsOff", 0.5f);

  if (body_) {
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
  revivalScreen();
  eng::Time::setTimeScale(1);

  crash = true;
  isdead = true;
  show(raceSound, false);
  collideOnce = false;
}

void heavyBikeTurnControls::revivalScreen() {
  if (!raceMode::racing()) return;
  raceMode::gameMode = raceMode::kRevival;
  if (RaceFlowLink* flow = RaceFlowLink::current) flow->revivePlayer();
  if (audio_) audio_->setEnabled(false);
  setAudioEnabled(raceSound, false);
}

void heavyBikeTurnControls::gameover() {
  raceMode::gameMode = raceMode::kGameOver;
  if (RaceFlowLink* flow = RaceFlowLink::current) flow->gameOverFtn();
  if (audio_) audio_->setEnabled(false);
  setAudioEnabled(raceSound, false);
}

void heavyBikeTurnControls::shadowsOff() { show(shadow, false); }
void heavyBikeTurnControls::shadowsOn() { show(shadow, true); }

// ---------------------------------------------------------------------------------------------
// Back on the bike

void heavyBikeTurnControls::RevivalStart() {
  if (auto* p = player.get()) {
    eng::Vec3 s = p->transform().localScale();
    if (s.x <= -1) {
      s.x = -s.x;
      p->transform().setLocalScale(s);
    }
  }
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  handleArrow::start = true;
  heavyBikeTurns::startRace = true;
  startGame = true;
  tiltControl::startTiltAfterCam = true;

  show(shadow, false);
  startFlash();

  attackCount = 0;
  if (bikerV3_) bikerV3_->setActive(true);
  show(ragdoll, false);

  setTimeScale = false;
  levelClear = false;
  timeover = false;
  crash = false;
  startGame = false;  // raised again by the next physics step
  isAttacking = false;
  isdead = false;
  brakeOnce = collideOnce = countonce = attackOnce = punchOnce = audioplayOnce = true;

  invoke("soundOn", 0.25f);
  score = cash = platform::prefs().getInt(profile::key::cash);
  if (anim_) anim_->play(race);
}

void heavyBikeTurnControls::startFlash() {
  if (flashId_) stopRoutine(flashId_);
  flashId_ = startRoutine(flash());
}

void heavyBikeTurnControls::setRendererTree(eng::GameObject* obj, bool on) {
  if (!obj) return;
  flashScratch_.clear();
  obj->getComponentsInChildren<eng::MeshRenderer>(flashScratch_, true);
  for (eng::MeshRenderer* mr : flashScratch_) mr->setEnabled(on);
}

eng::Routine heavyBikeTurnControls::flash() {
  for (int step = 1; step <= 10; ++step) {
    const bool on = step == 10 || step % 2 == 0;
    setRendererTree(bikerV3_, on);
    setRendererTree(bikeCrb_, on);
    if (step < 10) co_await eng::waitSeconds{0.05f};
  }
  flashId_ = {};
}

// ---------------------------------------------------------------------------------------------
// Respawn operations (for the scene and animation events; nothing in the race calls them)

void heavyBikeTurnControls::crashOn() {
  tiltControl::playerCrashed = true;
  if (tiltControl::totalOppo <= 9) ++tiltControl::totalOppo;
  if (body_) body_->setConstraints(eng::kFreezeRotationZ);
  countonce = true;
  audioplayOnce = true;
  crash = false;
  show(shadow, false);
  if (anim_) anim_->play(race);
  show(raceSound, true);
  if (parentBike_) parentBike_->counter = 0;
  if (heavyBikeTurns::boostbool) setFlames(true);
}

void heavyBikeTurnControls::deathOn() {
  crashOn();
  skipClicked = true;
  invoke("skipp", 1);
  if (parentBike_) {
    parentBike_->flyoverStart = false;
    parentBike_->jump = false;
  }
  if (RaceCameraLink* cam = RaceCameraLink::current) cam->riderRespawned();
  collideOnce = true;
  transform().setLocalPosition({0, 0, 0});
  const eng::Vec3 to{2.2f, -0.01882806f, heavyBikeTurns::hurdlePosition + 130};
  if (body_)
    body_->setPosition(to);
  else
    transform().root()->setPosition(to);
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);
  startFlash();
}

void heavyBikeTurnControls::skipp() { skipClicked = false; }
