/*
 * Steers the race camera by writing values into a camFollow component: a view number selects a
 * table row, and that row's values become the follower's. Slow motion, the knock-out close-up and
 * the cockpit view share that number and the engine's clock scale, so each has to give way to or
 * cancel the others. lateUpdate refreshes the rider's state first, then settles tint, health bar
 * and view from the flags the operations left behind. Once levelClear is set, view requests are
 * ignored.
 */
#include "game/services/RewardManager.h"
#include "game/cameras/PhycamViews.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/cameras/camFollow.h"
#include "game/levels/levelRules.h"
#include "game/menus/bikeSelection.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/services/gameServices.h"
#include "game/rider/handleArrow.h"
#include "platform/services.h"

#include <cmath>
#include <limits>
#include <string>

namespace {
eng::InspectorFields fields{
    {"PhycamViews.counter", &PhycamViews::counter},
    {"PhycamViews.slowingDown", &PhycamViews::slowingDown},
    {"PhycamViews.slowBundleOpened", &PhycamViews::slowBundleOpened},
    {"PhycamViews.startedValue", &PhycamViews::startedValue},
    {"PhycamViews.updatedValue", &PhycamViews::updatedValue},
};

// Values a view writes into the follower; NaN leaves a value as it is.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
struct View {
  int number;
  float haight, distance, xPosition, angle, backAngle, smooth, lerpTime;
  bool finish;  // finish views lock the camera for the rest of the race
};
// Searched by number, so the order of rows is free. View 9, for example, sets height 2, distance
// 1.5, side offset 0.5, pitch 45 and back angle 0, and leaves smooth and lerpTime as the previous
// view had them.
constexpr View kViews[] = {
    {1, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f, 0.25f, false},   // riding, alternative
    {2, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f, kKeep, false},   // riding, default
    {9, 2, 1.5f, 0.5f, 45, 0, kKeep, kKeep, false},         // slow motion, from above
    {11, kKeep, kKeep, kKeep, kKeep, 0, kKeep, kKeep, false},  // knock-out side views
    {12, kKeep, kKeep, kKeep, kKeep, 0, kKeep, kKeep, false},
    {15, -0.07f, 1.25f, 0, 20, 180, kKeep, kKeep, true},    // finish, from the front
    {17, 0.05f, 0.4f, 0.25f, 10, -20, 1.3f, kKeep, false},  // ramp jumps, low and close
    {18, 0.03f, 0.4f, 0.25f, 10, -40, 1.3f, kKeep, false},
    {19, -0.1f, 1.5f, 0, 15, 150, kKeep, kKeep, true},      // finish, front left
    {20, -0.15f, 1.5f, 0, 20, 220, kKeep, kKeep, true},     // finish, front right
    {25, 0.02f, 0.4f, -0.25f, 10, 30, 1.3f, kKeep, false},
};

// Per-level values of the rig, indexed by level - 1.

constexpr char kTintTexture[] = "cameraTint";
constexpr eng::Color kClear{0, 0, 0, 0};

// The test has to be isnan: NaN compares unequal even to itself, so comparing with kKeep would
// never match.
void write(float& field, float v) {
  if (!std::isnan(v)) field = v;
}

// Decides levelID: counts 1, 4, 9 and 10 give 1, which selects the "Player" child and
// heavyBikeTurnControls; any other count gives 0, with "playerFatguy" and turnLevelcontrols.
bool heavyBike(int bikeCount) {
  return bikeCount == 1 || bikeCount == 4 || bikeCount == 9 || bikeCount == 10;
}

// Accepts an empty reference, and calls setActive only on a real change, which lets lateUpdate
// call it every frame.
void show(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (auto* o = obj.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Scale and physics step switch as a pair; restoring one alone would leave the other in its slow
// setting.
void setSlowTime(bool slow) {
  eng::Time::setTimeScale(slow ? PhycamViews::kSlowScale : 1);
  eng::Time::setFixedDeltaTime(slow ? PhycamViews::kSlowStep : eng::Time::kDefaultFixedDeltaTime);
}

bool soundOff() { return platform::prefs().getInt(profile::key::soundOff) != 0; }

// Whether a rival root still rides with the player. A rival that is gone or switched off does
// not; one without the camera's view of it counts as riding.
bool riding(const eng::Ref<eng::GameObject>& rival) {
  eng::GameObject* o = rival.get();
  if (!o || !o->activeInHierarchy()) return false;
  const auto* r = o->getComponent<cameraRival>();
  return !r || !r->outOfRace();
}
}  // namespace

// Button bindings call operations by these names, and the invoke and cancelInvoke calls below use
// "adjustCam" and "changeBack", so a renamed operation needs its strings changed too.
PhycamViews::PhycamViews() {
  defineOp("changeCamView", [this] { changeCamView(); });
  defineOp("oppoCrashCam", [this] { oppoCrashCam(); });
  defineOp("SlowMotion", [this] { SlowMotion(); });
  defineOp("slowDownCamera", [this] { slowDownCamera(); });
  defineOp("adjustCam", [this] { adjustCam(); });
  defineOp("changeBack", [this] { changeBack(); });
  defineOp("showCockpitView", [this] { showCockpitView(); });
  defineOp("hideCockpitView", [this] { hideCockpitView(); });
  defineOp("toggleCockpitView", [this] { toggleCockpitView(); });
  defineOp("startCameras", [this] { startCameras(); });
  defineOp("timerAdFtn", [this] { timerAdFtn(); });
  defineOp("timersAd", [this] { timersAd(); });
  defineOp("closeTimerBundle", [this] { closeTimerBundle(); });
}

void PhycamViews::awake() {
  instance = this;
  RaceCameraLink::current = this;
  rewards_.add(RewardManager::kTimers, [this] { timersAd(); });
  levelID = heavyBike(bikeSelection::bikeCount) ? 1 : 0;
  if (parentBike) {
    eng::Transform& bike = parentBike->transform();
    if (eng::Transform* t = bike.find(levelID == 1 ? "Player" : "playerFatguy")) {
      childPlayer = t->gameObject();
      if (levelID == 1)
        heavyBikeScript = t->gameObject()->getComponent<heavyBikeTurnControls>();
      else
        harleyBikescript = t->gameObject()->getComponent<turnLevelcontrols>();
    }
  } else {
    eng::logLine("PhycamViews: no player bike; the rig follows its anchor only");
  }
  if (eng::GameObject* rider = childPlayer.get())
    if (eng::Transform* bone = rider->transform().findDeep("Bone01")) {
      if (eng::Transform* c = bone->find("Cube")) rightCam = c->gameObject();
      if (eng::Transform* c = bone->find("leftCube")) leftCam = c->gameObject();
    }
  // Both start hidden. changeCamView hides them again for every view but 11, where it leaves them
  // alone.
  show(leftCam, false);
  show(rightCam, false);
}

void PhycamViews::onDestroy() {
  // Compared first, so that destroying an old rig does not clear the pointer of a newer one that
  // has already taken over.
  if (instance == this) instance = nullptr;
  if (RaceCameraLink::current == this) RaceCameraLink::current = nullptr;
}

void PhycamViews::start() {
  auto& prefs = platform::prefs();
  // The stock at the start is the gauge's full mark; SlowMotion divides by it.
  startedValue = prefs.getInt(profile::key::timers);
  updatedValue = 0;
  slowBundleOpened = false;
  cameraSwitchTime = levels::rules(prefs.getInt(profile::key::levels)).cameraSwitchTime;
  levelClear = slowingDown = deathThroughFire = boostOn = isSlowed = false;
  counter = 2;
  if (!script) script = getComponent<camFollow>();
  blueColor = kBlue;
  orangeColor = kOrange;
  currentBlendColor = kClear;
  // One white pixel is enough: onGui stretches it over the screen and colours it with the current
  // tint.
  if (!eng::Resources::hasTexture(kTintTexture))
    eng::Resources::addTexture(kTintTexture, 1, 1, eng::Color::white());
  setGauge(startedValue > 0 ? 1.0f : 0.0f);
  showCount();
  show(timeSlowPanel, false);
  // Unless wired, the rivals are the ones the steering knows.
  if (parentBike && (!leftbike || !rightbike))
    if (auto* steer = parentBike->gameObject()->getComponent<tiltControl>()) {
      if (!leftbike) leftbike = steer->leftBike;
      if (!rightbike) rightbike = steer->rightBike;
    }
}

// ---- Views ----------------------------------------------------------------------------------

void PhycamViews::setView(int view) {
  if (levelClear) return;  // the finish view stays, and so does its number
  counter = view;
  changeCamView();
}

void PhycamViews::changeCamView() {
  if (levelClear) return;
  if (!script) script = getComponent<camFollow>();
  if (!script) return;
  // Matters for a number without a row, since every row writes its own back angle.
  script->intendedBackAngle = 0;
  const bool dead = levelID == 1 ? heavyBikeTurnControls::isdead : turnLevelcontrols::isdead;
  // While the rider is dead the follower keeps the target it already has.
  if (!dead && player) script->setTarget(player.get());
  if (counter != 11) {
    show(leftCam, false);
    show(rightCam, false);
  }
  setHealthBar(counter != 11 && counter != 12);
  for (const View& v : kViews) {
    if (v.number != counter) continue;
    write(script->intendedHaight, v.haight);
    write(script->intendedDistance, v.distance);
    write(script->intendedxPosition, v.xPosition);
    write(script->Angle, v.angle);
    write(script->intendedBackAngle, v.backAngle);
    write(script->smooth, v.smooth);
    write(script->lerpTime, v.lerpTime);
    // Set after the row's values are written, so the finish view lands in full and later requests
    // stop at the top.
    if (v.finish) levelClear = true;
    break;
  }
  // Has to follow the table, because the cockpit overrides the height, distance, side offset and
  // pitch just written by the riding row. The row's smooth and lerpTime stay.
  if (cockpitShown && (counter == 1 || counter == 2)) applyCockpit();
}

void PhycamViews::applyCockpit() {
  if (!script) return;
  script->intendedHaight = script->haight = kCockpitHeight;
  script->intendedDistance = kCockpitDistance;
  script->intendedxPosition = 0;
  script->Angle = kCockpitPitch;
}

void PhycamViews::startCameras() { setView(1); }

// ---- Every frame ----------------------------------------------------------------------------

void PhycamViews::refreshPlayerState() {
  if (levelID == 1) {
    isdead = heavyBikeTurnControls::isdead;
    // Latched: once true it stays true here even if the controls clear their own flag, while
    // isdead and crash follow the current state.
    levelClear = levelClear || heavyBikeTurnControls::levelClear;
    crash = heavyBikeScript && heavyBikeScript->crash;
  } else {
    isdead = turnLevelcontrols::isdead;
    levelClear = levelClear || turnLevelcontrols::levelClear;
    crash = harleyBikescript && harleyBikescript->crash;
  }
}

bool PhycamViews::raceRunning() const {
  return handleArrow::start && !isdead && !crash && tiltControl::startTiltAfterCam && !levelClear;
}

bool PhycamViews::flying() const {
  return parentBike && (parentBike->flyoverStart || parentBike->isJumping);
}

void PhycamViews::setHealthBar(bool on) {
  // The opening camera hides the bar and shows it again when it hands over.
  if (tiltControl::startTiltAfterCam) show(healthBar, on);
}

// Closes a fraction 1.5 * dt of the remaining gap per call, so it slows as it nears and needs the
// tolerances to finish. At dt 0.02 the fraction is 0.03: easing height 0.35 to 0.6 moves it to
// 0.3575 first, and it comes within 0.01 after about 106 frames. Reaching both tolerances clears
// boostOn, which stops further calls.
void PhycamViews::easeBack(float height, float distance, float distanceTolerance, float dt) {
  if (!script) return;
  const float f = 1.5f * dt;
  script->intendedHaight += (height - script->intendedHaight) * f;
  script->intendedDistance += (distance - script->intendedDistance) * f;
  if (std::fabs(script->intendedDistance - distance) <= distanceTolerance &&
      std::fabs(script->intendedHaight - height) <= 0.01f) {
    boostOn = false;
    script->lerpTime = 0.25f;
  }
}

void PhycamViews::lateUpdate() {
  refreshPlayerState();
  show(timerBG, raceRunning());
  showCount();

  // Repeated every frame while it lasts, so a view requested meanwhile is replaced by 2, unless
  // the finish view is locked.
  if (crash || isdead) setView(2);

  const bool racing = endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle;
  const bool boosting = heavyBikeTurns::boostbool;
  // boostOn and isSlowed outlive slowingDown; they tell the last block that there is a view to
  // restore.
  if (slowingDown) {
    currentBlendColor = blueColor;
    boostOn = isSlowed = true;
    setHealthBar(false);
  }
  // Placed after the slow-motion block so that a boost wins when both are on: the tint turns
  // orange and the clock returns to normal speed.
  if (boosting) {
    // Only while racing: a paused race (or an open offer) keeps its frozen clock.
    if (racing && !slowBundleOpened) {
      eng::Time::setTimeScale(1);
      eng::Time::setFixedDeltaTime(eng::Time::kDefaultFixedDeltaTime);
    }
    currentBlendColor = orangeColor;
    boostOn = true;
    // A riding view is kept as it is; only a special view is dropped for 2.
    if (counter != 1 && counter != 2) setView(2);
  }
  if (!slowingDown && !boosting) {
    currentBlendColor = kClear;
    setHealthBar(counter != 11 && counter != 12);
    if (boostOn && cockpitShown) boostOn = isSlowed = false;  // the cockpit keeps its place
    if (boostOn && !levelClear) {
      if (isSlowed) {
        // Uses the last number drawn by cam11View: odd returns to view 2, even to view 1.
        setView(randomCameras % 2 == 1 ? 2 : 1);
        boostOn = isSlowed = false;
      }
      const float dt = eng::Time::deltaTime();
      if (counter == 2)
        easeBack(0.35f, 1.1f, 0.1f, dt);
      else if (counter == 1)
        easeBack(0.6f, 1.3f, 0.01f, dt);
    }
  }
}

void PhycamViews::onGui() {
  // kClear has zero alpha, so nothing is drawn outside slow motion and boosts.
  if (!raceRunning() || currentBlendColor.a <= 0) return;
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  eng::Gui::drawTexture({0, 0, w, h}, kTintTexture, currentBlendColor);
}

// ---- Slow motion ----------------------------------------------------------------------------

void PhycamViews::setGauge(float fill) {
  // Image keeps the fill in [0, 1], so repeated subtraction cannot take the gauge below empty.
  if (eng::Image* fg = timerFG.get()) fg->setFillAmount(fill);
}

void PhycamViews::showCount() {
  eng::Text* t = timerCount.get();
  if (!t) return;
  const int n = platform::prefs().getInt(profile::key::timers);
  // Called every frame, so the string is rebuilt only when the stock changes. The count is
  // remembered only once a label exists, so a label that appears later still gets its number.
  if (n == shownCount_) return;
  shownCount_ = n;
  t->text = std::to_string(n);
}

void PhycamViews::SlowMotion() {
  // This can be called before lateUpdate has refreshed the flags, so the checks below read the
  // state anew.
  refreshPlayerState();
  if (endlessmodeGraphics::gameMode != endlessmodeGraphics::kIdle || !handleArrow::start ||
      isdead || crash || levelClear || flying() || slowingDown || heavyBikeTurns::boostbool)
    return;
  // A charge buys a slow motion from normal speed only: in a ramp shot, a hit's slow-down or a
  // close-up it would be spent for nothing.
  if (eng::Time::timeScale() != 1) return;

  auto& prefs = platform::prefs();
  if (prefs.getInt(profile::key::timers) <= 0) {
    // With no charge left the race freezes behind the offer. slowBundleOpened keeps a running
    // boost from restarting the clock in lateUpdate; closeTimerBundle undoes all of this.
    eng::Time::setTimeScale(0);
    if (!soundOff()) eng::AudioListener::setVolume(0);
    slowBundleOpened = true;
    show(timeSlowPanel, true);
    return;
  }
  profile::addInt(profile::key::boostTimerUsed, 1);
  // One charge's share of the gauge; with no charges at the race start the gauge is already
  // empty and stays so.
  updatedValue = startedValue > 0 ? 1.0f / static_cast<float>(startedValue) : 0.0f;
  // Starting with 4 charges, each use takes 0.25: the fill goes 1, 0.75, 0.5, 0.25, 0.
  if (eng::Image* fg = timerFG.get()) setGauge(fg->fillAmount() - updatedValue);
  profile::addInt(profile::key::timers, -1);
  prefs.save();
  showCount();
  counter = 9;  // the riding values stay; a later request re-applies the number
  slowDownCamera();
}

// Spends no charge itself; SlowMotion has done that by now. The delayed adjustCam ends the effect
// unless changeBack cancels it first.
void PhycamViews::slowDownCamera() {
  setSlowTime(true);
  slowingDown = true;
  invoke("adjustCam", kSlowSeconds);
}

void PhycamViews::adjustCam() {
  slowingDown = false;
  currentBlendColor = kClear;
  setSlowTime(false);
}

// The grant comes back through timersAd, which awake registered under the same key.
void PhycamViews::timerAdFtn() { RewardManager::showRewardedFor(RewardManager::kTimers); }

void PhycamViews::timersAd() {
  // Added before closing, because closeTimerBundle reads the stock again to refill the gauge.
  profile::addInt(profile::key::timers, kChargesPerAdvert);
  platform::prefs().save();
  // The offer closes with the grant: the race runs again, the pause button and the sound come
  // back, and the gauge starts over from the new stock.
  closeTimerBundle();
}

void PhycamViews::closeTimerBundle() {
  show(timeSlowPanel, false);
  slowBundleOpened = false;
  eng::Time::setTimeScale(1);
  // The new stock becomes the full mark: with 3 charges the gauge shows full and each use takes a
  // third. With none it stays empty.
  startedValue = platform::prefs().getInt(profile::key::timers);
  setGauge(startedValue > 0 ? 1.0f : 0.0f);
  showCount();
  if (!soundOff()) eng::AudioListener::setVolume(1);
}

// ---- Knock-out close-up ---------------------------------------------------------------------

void PhycamViews::oppoCrashCam() {
  if (deathThroughFire || (parentBike && parentBike->flyoverStart)) return;
  heavyBikeTurns::jumpAnim = true;
  // Makes flying() true, so SlowMotion refuses to spend a charge until cam11View clears it.
  if (parentBike) parentBike->isJumping = true;
  if (eng::GameObject* rider = childPlayer.get())
    if (auto* anim = rider->getComponent<eng::Animation>()) {
      if (auto* s = anim->state("waveHand")) s->speed = 1.7f;
      anim->play("waveHand", eng::PlayMode::StopAll);
    }
  setSlowTime(true);
  invoke("changeBack", 0.5f);
}

void PhycamViews::changeBack() {
  // The close-up takes over from a running slow motion, which ends with it.
  if (isInvoking("adjustCam")) {
    // Left pending, the call would still fire later and reset the clock during whatever slow-down
    // was running by then.
    cancelInvoke("adjustCam");
    slowingDown = false;
  }
  startRoutine(cam11View());
  deathThroughFire = false;
}

// A missing rival counts as out, so with neither rival set this is true.
bool PhycamViews::rivalsOut() const { return !riding(leftbike) && !riding(rightbike); }

eng::Routine PhycamViews::cam11View() {
  setSlowTime(false);
  co_await eng::waitSeconds{0.1f};
  heavyBikeTurns::jumpAnim = false;
  if (rivalsOut() && !(parentBike && parentBike->flyoverStart)) {
    // A close-up already showing keeps its side; otherwise an even draw gives view 11 and an odd
    // one 12.
    if (counter != 11 && counter != 12) {
      randomCameras = eng::Random::range(0, 10);
      setView(randomCameras % 2 == 1 ? 12 : 11);
    }
    co_await eng::waitSeconds{cameraSwitchTime};
  }
  // Reached with or without a close-up, so the flag raised by oppoCrashCam is cleared either way.
  if (parentBike) parentBike->isJumping = false;
  setView(2);
}

// ---- Cockpit --------------------------------------------------------------------------------

void PhycamViews::showCockpitView() {
  show(tiltPanel, true);
  show(bikeSelection::bikeCount == 1 ? heavyPanel : harleyPanel, true);
  // Set before changeCamView, which reads it. In any other view only the flag changes, and the
  // cockpit values apply at the next switch to view 1 or 2.
  cockpitShown = true;
  if (counter == 1 || counter == 2) changeCamView();
}

void PhycamViews::hideCockpitView() {
  show(tiltPanel, false);
  show(heavyPanel, false);
  show(harleyPanel, false);
  const bool was = cockpitShown;
  // Cleared before the view is applied again; otherwise changeCamView would put the cockpit values
  // straight back.
  cockpitShown = false;
  if (was && (counter == 1 || counter == 2)) changeCamView();  // back to the chase
}

void PhycamViews::toggleCockpitView() {
  if (!cockpitShown) {
    showCockpitView();
    return;
  }
  hideCockpitView();
  // hideCockpitView has reapplied the current riding view; this then moves to view 1, so leaving
  // the cockpit from view 2 also ends in 1.
  if (counter == 1 || counter == 2) startCameras();  // back to the chase camera
}
