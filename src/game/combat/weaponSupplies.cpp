// The weapon HUD of the race and its supply panels: the attack, fire, boost and shield buttons,
// the stock and car counters, the boost bar, and the four panels that pause the race when a
// button's stock has run out.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/services/RewardManager.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/weaponAI.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/services/gameServices.h"
#include "game/world/handleArrow.h"
#include "platform/services.h"

#include <charconv>

namespace {
namespace key = profile::key;

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

void setNumber(const eng::Ref<eng::Text>& t, int n) {
  eng::Text* text = t.get();
  if (!text) return;
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  text->text.assign(buf, end);
}

bool soundOn() { return platform::prefs().getInt(key::soundOff) == 0; }

// The pickup booster that runs a boost: any live component of that class in the scene (its
// boost ends on a delayed call, which an inactive one would never get).
eng::Component* findBooster(eng::GameObject* obj) {
  for (const auto& c : obj->components())
    if (c->typeName() == "boostercollision" && c->isActiveAndEnabled()) return c.get();
  for (eng::Transform* ch : obj->transform().children())
    if (auto* b = findBooster(ch->gameObject())) return b;
  return nullptr;
}
}  // namespace

void weaponAI::setUpHud() {
  startedValue = platform::prefs().getInt(key::boosts);
  if (startedValue == 0)
    if (auto* fg = boostFG.get()) fg->setFillAmount(0);
  updatedValue = 0;
  if (auto* b = bulletBtnBG.get()) b->sprite = pistolSelected > 1 ? missileBtn : bulletBtn;
  const bool axe = batSelected == 1;
  if (auto* l = axeLeft.get()) l->sprite = axe ? axeLeftSprite : batLeftSprite;
  if (auto* r = axeRight.get()) r->sprite = axe ? axeRightSprite : batRightSprite;
  shownStock_ = shownCars_ = -1;
}

bool weaponAI::raceRunning() const {
  return handleArrow::start && tiltControl::startTiltAfterCam && !isdead && !crash && !levelClear;
}

void weaponAI::updateHud() {
  auto& p = platform::prefs();
  const int stock = p.getInt(pistolSelected > 1 ? key::missile : key::ammos);
  if (stock != shownStock_) {
    shownStock_ = stock;
    setNumber(bullets, stock);
  }
  if (noOfCarsHit != shownCars_) {
    shownCars_ = noOfCarsHit;
    setNumber(carHitText, noOfCarsHit);
  }
  const bool running = raceRunning();
  if (running != hudShown_) {
    hudShown_ = running;
    show(canvas, running);
    show(boostBG, running);
  }
}

bool weaponAI::anyPanelOpen() const {
  return ammoBundleOpened || boostBundleOpened || shieldBundleOpened || missileBundleOpened;
}

// Opens a supply panel over the paused race. `listener`: the volume to give the sound when it
// is on, or below 0 to leave it as it is.
void weaponAI::openPanel(const eng::Ref<eng::GameObject>& panel, bool& flag, float listener) {
  flag = true;
  show(panel, true);
  CashBgStatus(true);
  eng::Time::setTimeScale(0);
  if (listener >= 0 && soundOn()) eng::AudioListener::setVolume(listener);
}

void weaponAI::BoostClick() {
  if (parentBike && (parentBike->flyoverStart || parentBike->isJumping)) return;
  if (endlessmodeGraphics::gameMode != endlessmodeGraphics::kIdle) return;
  if (heavyBikeTurns::boostbool || PhycamViews::slowingDown) return;
  cameraBackToChase(false);
  auto& p = platform::prefs();
  if (p.getInt(key::boosts) <= 0) {
    openPanel(boostPanel, boostBundleOpened, 0);
    return;
  }
  // The booster runs the boost; without one the charge stays in stock.
  eng::Component* booster = findBooster(playerRoot());
  if (!booster)
    for (eng::GameObject* r : eng::Engine::current().roots())
      if ((booster = findBooster(r))) break;
  if (!booster || !booster->hasOp("startBoost")) {
    eng::logLine("weaponAI: no booster in the scene to start the boost");
    return;
  }
  profile::addInt(key::boostTimerUsed, 1);
  // A stock that started empty (and was filled by a pickup) empties the bar in one step.
  updatedValue = startedValue > 0 ? 1.0f / static_cast<float>(startedValue) : 1.0f;
  if (auto* fg = boostFG.get()) fg->setFillAmount(fg->fillAmount() - updatedValue);
  profile::addInt(key::boosts, -1);
  p.save();
  booster->callOp("startBoost");
}

void weaponAI::shieldBtnClicked() {
  if (heavyBikeTurns::shieldOn) return;
  auto& p = platform::prefs();
  if (p.getInt(key::shields) <= 0) {
    openPanel(shieldPanel, shieldBundleOpened, 1);
    return;
  }
  profile::addInt(key::shieldUsed, 1);
  profile::addInt(key::shields, -1);
  p.save();
  heavyBikeTurns::activateShield = true;
}

void weaponAI::closeBundle() {
  startedValue = platform::prefs().getInt(key::boosts);
  boostBundleOpened = ammoBundleOpened = shieldBundleOpened = missileBundleOpened = false;
  for (const auto* panel : {&boostPanel, &ammoPanel, &shieldPanel, &missilePanel}) show(*panel, false);
  show(cashBg, false);
  eng::Time::setTimeScale(1);
  if (soundOn()) eng::AudioListener::setVolume(1);
}

void weaponAI::ammoAd() {
  profile::addInt(key::ammos, 3);
  show(bulletBundel, false);
}

void weaponAI::boostad() {
  profile::addInt(key::boosts, 1);
  show(boostPanel, false);
  eng::Time::setTimeScale(1);
}

void weaponAI::watchAmmoAd() { RewardManager::showRewardedFor(RewardManager::kAmmo); }
void weaponAI::watchBoostAd() { RewardManager::showRewardedFor(RewardManager::kBoost); }

void weaponAI::CashBgStatus(bool isActive) {
  show(cashBg, isActive);
  ShowCash();
}

void weaponAI::ShowCash() { setNumber(totalCoinsText, platform::prefs().getInt(key::cash)); }
