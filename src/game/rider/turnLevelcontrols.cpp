#include "game/rider/turnLevelcontrols.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/rider/cameraLink.h"
#include "game/rider/peerLinks.h"
#include "game/rider/handleArrow.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/scorePopups.h"
#include "game/sceneObjects.h"

#include <algorithm>
#include <cstdio>
#include <string>

bool turnLevelcontrols::isdead = false;
bool turnLevelcontrols::startGame = false;
bool turnLevelcontrols::timeover = false;
bool turnLevelcontrols::levelClear = false;
int turnLevelcontrols::score = 0;
int turnLevelcontrols::cash = 0;

namespace {
eng::InspectorFields fields{
    {"turnLevelcontrols.isdead", &turnLevelcontrols::isdead},
    {"turnLevelcontrols.startGame", &turnLevelcontrols::startGame},
    {"turnLevelcontrols.timeover", &turnLevelcontrols::timeover},
    {"turnLevelcontrols.levelClear", &turnLevelcontrols::levelClear},
    {"turnLevelcontrols.score", &turnLevelcontrols::score},
    {"turnLevelcontrols.cash", &turnLevelcontrols::cash},
};

using game::contains;
using game::show;

constexpr float kButtonSide = 0.14f;      // of the screen width
constexpr float kKickRearm = 0.92f;       // s until the kick button works again
constexpr float kStuntLength = 3.33f;     // s of the one-wheel stunt
constexpr float kWheelSpin = 700;         // degrees per second while racing
constexpr float kSinkLimit = -0.05f;      // rider's local y below which he is put back up
constexpr float kSeatY = 0.0294692f;      // world y he is put back to
// The stunt popup's colour as the artists gave it, on the engine's 0-to-1 scale: it draws as
// saturated yellow.
constexpr eng::Color kStuntPopupColor{253, 246, 0, 255};
// Shorter probes than the heavy rider's (0.1), and neither the fist nor the foot reaches the
// tall rival.
constexpr std::string_view kFistRivals[] = {"opponentFatguy", "heavybike endless"};
constexpr std::string_view kFootRivals[] = {"heavybike endless", "opponentFatguy"};
}  // namespace

turnLevelcontrols::turnLevelcontrols()
    : bikeRider(raceStatics(), {"biker_fat-01", "bike_body"}, {0.1f, kFistRivals, kFootRivals}) {
  ragdollprefab = "ragdollFat";
  // The rivals reach both riders' bare-handed blow by name.
  defineOp("crashPlayer", [this] { crashPlayer(); });
  defineOp("CrashPlayer", [this] { crashPlayer(); });
  defineOp("revivalStart", [this] { revivalStart(); });
}

turnLevelcontrols::~turnLevelcontrols() = default;

// ---------------------------------------------------------------------------------------------
// Start-up

void turnLevelcontrols::start() {
  bindAndReset();
  parentScript = parentBike_;
  leftPunchOnce = leftAttackOnce = true;
  layoutButtons();

  if (anim_) {
    const std::pair<const std::string*, int> layers[] = {
        {&idle, 0}, {&race, 1}, {&death, 5}, {&punch, 7}, {&attack, 8}};
    for (auto [clip, layer] : layers)
      if (auto* s = anim_->state(*clip)) s->layer = layer;
    anim_->play(idle, eng::PlayMode::StopAll);
    for (const std::string* clip : {&race, &punch, &attack})
      if (auto* s = anim_->state(*clip)) s->speed = 2;
    setRidingClipsOnce();
  }

  invoke("soundOn", 1.5f);
  dressCode();
  invoke("starting", 0.05f);
}

// The harley's riding clips run once and are started again by the next step that wants them.
void turnLevelcontrols::setRidingClipsOnce() {
  if (!anim_) return;
  for (const std::string* clip : {&race, &boost})
    if (auto* s = anim_->state(*clip)) s->wrapMode = eng::WrapMode::Once;
}

void turnLevelcontrols::layoutButtons() {
  const float W = static_cast<float>(eng::Screen::width());
  const float H = static_cast<float>(eng::Screen::height());
  const float side = kButtonSide * W;
  leftPunchRect = {0, H - side, side, side};
  leftAttackRect = {W - side, H - side, side, side};
  layoutW_ = eng::Screen::width();
  layoutH_ = eng::Screen::height();
}

void turnLevelcontrols::dressCode() { dress("harley"); }

// ---------------------------------------------------------------------------------------------
// Every physics step: the buttons, then the riding sounds and clips

bool turnLevelcontrols::takesAttacks() const { return startGame && !isdead && !crash; }

void turnLevelcontrols::fixedUpdate() {
  if (handleArrow::start) startGame = true;
  if (takesAttacks()) readTouches();
  ridingStep();
}

// Unlike the heavy rider's, these buttons work from the start of the opening camera move on
// and past the finish line.
void turnLevelcontrols::readTouches() {
  if (eng::Screen::width() != layoutW_ || eng::Screen::height() != layoutH_) layoutButtons();
  // A press of the punch button asks for the riding view even when it is not armed; the kick
  // is armed again sooner.
  readAttackTouches({leftPunchRect, leftPunchOnce, leftPunchbool, 1, true},
                    {leftAttackRect, leftAttackOnce, leftAttackbool, kKickRearm, false});
}

void turnLevelcontrols::setter() {
  leftAttackOnce = true;
  leftPunchOnce = true;
}

void turnLevelcontrols::ridingStep() {
  // Time over: silent, the brake clip, then the game-over hand-over; the bike rolls on.
  if (timeover) {
    show(raceSound, false);
    show(rampSound, false);
    if (brakeOnce) {
      playClip(brake);
      brakeOnce = false;
      invoke("gameover", clipLength(brake));
    }
  }
  if (timeover || levelClear) {
    show(raceSound, false);
    if (levelClear) {
      show(shadowLevelClear, true);
      show(rampSound, true);
      show(shadow, false);
    }
  }

  if (!isAttacking && racing() && !timeover && !unstability) rideSoundsAndClip({2.0f, 1.25f, 0.5f});
  if (!heavyBikeTurns::boostbool) setFlames(false);
}

// ---------------------------------------------------------------------------------------------
// Every frame

void turnLevelcontrols::update() {
  silenceWhenDown();

  if (racing()) {
    const float spin = kWheelSpin * eng::Time::deltaTime();
    if (auto* w = WheelFL.get()) w->transform().rotate({0, 0, spin});
    if (auto* w = WheelRL.get()) w->transform().rotate({0, 0, spin});
    if (setTimeScale) easeTimeBack();
    eng::Transform& t = transform();
    if (t.localPosition().y < kSinkLimit) {
      const eng::Vec3 p = t.position();
      t.setPosition({p.x, kSeatY, p.z});
    }
  }

  // Blows, requests and the stunt go on past the finish line.
  if (!startGame || isdead || crash) return;
  if (isAttacking) landBlows();

  // A request already made goes through even if the bike has since left a ramp or jumped.
  if (leftPunchbool) {
    startAttack({punchSound, true, punch, "punchOn", 1});
    leftPunchbool = false;
  }
  if (leftAttackbool) {
    startAttack({kickSound, true, attack, "attackOn", kKickRearm});
    leftAttackbool = false;
  }

  if (stuntbool) doStunt();
}

void turnLevelcontrols::punchOn() { endAttack(leftPunchOnce); }

void turnLevelcontrols::attackOn() { endAttack(leftAttackOnce); }

// The kick keeps landing until it ends (the rival counts one blow per wobble).
void turnLevelcontrols::landBlows() {
  if (!callOnce || landPunch()) return;
  if (eng::GameObject* rival = kickReaches()) hitRival(rival, "kick");
}

// The harley's only stunt: every boost start puts him on the rear wheel.
void turnLevelcontrols::doStunt() {
  if (weaponAttacking()) return;  // the request waits for a later frame
  if (heavyBikeTurns::boostbool) setFlames(false);
  isStunting = true;
  playClip(oneWheeling);
  invoke("stuntOn", kStuntLength);
  stuntbool = false;
}

void turnLevelcontrols::stuntOn() {
  endStunt();
  eng::Engine& e = gameObject()->engine();
  if (RaceCameraLink* cam = RaceCameraLink::current)
    cam->dropStuntViews(e.scenes().activeName() == "level5");

  score += kStuntCash;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "+%d", kStuntCash);
  scorePopups::show(e, scorePopup, transform().position() + eng::Vec3{0, 2, 6},
                    std::string_view(text, static_cast<size_t>(std::max(n, 0))), kStuntPopupColor);
}

// ---------------------------------------------------------------------------------------------
// The hit budget

// The game slows for a moment at every obstacle hit, counted or not, and eases back 0.1 s on.
void turnLevelcontrols::slowForHit() {
  eng::Time::setTimeScale(0.3f);
  eng::Time::setFixedDeltaTime(0.006f);
  cancelInvoke("setTime");
  invoke("setTime", 0.1f);
}

void turnLevelcontrols::colliding() {
  if (crash || isdead || timeover || levelClear) return;
  if (countonce) countHit();
  if (attackCount > 2) {
    playerDeath();
    return;
  }
  wobble(hurdleHit, true, false);
  slowForHit();
}

// Unlike the heavy rider's, a blow during a wobble is not refused: it is not counted, but it
// starts the wobble again.
bool turnLevelcontrols::blowIgnored() const {
  return isAttacking || timeover || levelClear || crash || isdead || heavyBikeTurns::isShielded;
}

void turnLevelcontrols::crashPlayer() {
  if (blowIgnored()) return;
  if (countonce) countHit();
  if (attackCount > 2) {
    playerSurvivalDeath();
    return;
  }
  wobble(hitSound, true, false);
}

// A weapon blow costs more of the budget but only ever knocks the fat rider down.
void turnLevelcontrols::crashPlayer(const std::string& weaponName) {
  if (blowIgnored()) return;
  if (countonce) {
    countHit();
    const int extra = contains(weaponName, "bat") ? 1 : contains(weaponName, "axe") ? 2 : 0;
    if (extra > 0 && attackCount != 3 && attackCount != 6 && attackCount != 9) {
      attackCount += extra;
      if (parentBike_) ++parentBike_->counter;
    }
  }
  if (attackCount > 2) {
    playerSurvivalDeath();
    return;
  }
  wobble(hitSound, true, false);
}

// The shield's last absorbed contact protects the harley from cars too.
void turnLevelcontrols::carCrash() {
  if (crash || isdead || timeover || levelClear || heavyBikeTurns::isShielded) return;
  attackCount = 3;
  playerDeath();
}

// ---------------------------------------------------------------------------------------------
// Going down

void turnLevelcontrols::playerDeath() {
  if (!collideOnce) return;
  if (parentBike_) parentBike_->counter = 3;
  heavyBikeTurns::isdead = true;
  if (audioplayOnce) {
    if (audioEnabled()) playOneShot(deathSound);
    audioplayOnce = false;
  }
  isStunting = false;
  throwOff({0, 90, 0}, "biker_fat-01");  // the shadow stays on
  eng::Time::setTimeScale(0.5f);
  invoke("revivalScreen", 1.7f);
  isdead = true;
  show(raceSound, false);
  show(rampSound, false);
  collideOnce = false;
}

void turnLevelcontrols::playerSurvivalDeath() {
  if (!collideOnce) return;
  layDown();
  if (audioplayOnce) {
    playOneShot(deathSound);
    audioplayOnce = false;
  }
  invoke("shadowsOff", 3);
  revivalScreen();
  crash = true;
  isdead = true;
  show(raceSound, false);
  collideOnce = false;
}

void turnLevelcontrols::revivalScreen() { openRevival(false); }

void turnLevelcontrols::gameover() { endInGameOver(true); }

// ---------------------------------------------------------------------------------------------
// Back on the bike (the bike's own revivalStart lets the steering go again)

void turnLevelcontrols::revivalStart() {
  resetAfterRevival();
  leftPunchOnce = leftAttackOnce = true;
  leftPunchbool = leftAttackbool = false;
  callOnce = true;
  invoke("soundOn", 1.5f);
  setRidingClipsOnce();
  playClip(race);
}

// ---------------------------------------------------------------------------------------------
// Respawn operations (for the scene and animation events; nothing in the race calls them)

void turnLevelcontrols::crashOn() { crashOnCommon(false); }

void turnLevelcontrols::deathOn() {
  crashOn();
  deathOnCommon(gameObject()->engine().scenes().activeName() == "level5");
}
