/*
 * Drives the race screen from start to the result panels: pausing, failing, completing a level,
 * reviving, and leaving by restart, menu or next level. start resets the race state and picks
 * which rider's static cash, score and flags are used; update then mirrors those flags, refreshes
 * the counters and handles the back key. Buttons enter through the named ops. Money moves along
 * two paths: the rider's running balance, copied to the stored cash by storeRiderCash, and
 * totalCoins, which statsPanelOpen computes and the level reward and its advert bonus pay out.
 * gameMode decides which actions apply.
 */
#include "game/services/RewardManager.h"
#include "game/race/endlessmodeGraphics.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/math.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/searchInapp.h"
#include "game/combat/weaponAI.h"
#include "game/menus/bikeSelection.h"
#include "game/profile/profile.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/revivePlayer.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/services/gameServices.h"
#include "game/rider/handleArrow.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/sceneObjects.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {
eng::InspectorFields fields{
    {"endlessmodeGraphics.gameMode", &endlessmodeGraphics::gameMode},
    {"endlessmodeGraphics.crashedOpponent", &endlessmodeGraphics::crashedOpponent},
    {"endlessmodeGraphics.reviveCounter", &endlessmodeGraphics::reviveCounter},
};
// The leaderboard total grows from one level to the next; restart and the menu clear it.
eng::InspectorFields processFields{eng::Keep::process, {
    {"endlessmodeGraphics.leaderBoardScore", &endlessmodeGraphics::leaderBoardScore},
}};

namespace key = profile::key;


// Distance is measured from this z, so a bike standing here has covered nothing.
constexpr float kRaceStartZ = -900;
constexpr float kNormalStep = 0.02f;
constexpr float kShieldTextRefresh = 0.25f;  // s between refreshes of the shield counter

platform::PreferenceStore& prefs() { return platform::prefs(); }

using game::contains;

using game::show;

// Writes a number into a text widget without building a temporary string.
void setNumber(const eng::Ref<eng::Text>& t, long long v) {
  auto* text = t.get();
  if (!text) return;
  // The longest 64-bit number, sign included, takes 20 characters, so 24 are enough and to_chars
  // cannot fail.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  text->text.assign(buf, end);
}

void setText(const eng::Ref<eng::Text>& t, std::string s) {
  if (auto* text = t.get()) text->text = std::move(s);
}

}  // namespace

// Half a coin per unit from the start line: z 100 is 1000 units and pays 500, while z -900 pays 0.
int endlessmodeGraphics::distanceBonus(float z) {
  // (z + 900) / 1000 x 500, written as one exact halving so that halves stay halves.
  return eng::roundToInt((z - kRaceStartZ) * 0.5f);
}

bool endlessmodeGraphics::shieldedLevel(int level) { return levels::rules(level).shielded; }

std::string endlessmodeGraphics::unlockKey(int level) { return profile::levelUnlockedKey(level); }

// Ops are found by their text, as callOp("closeBundle") does below on another script. The strings
// are therefore a contract of their own: renaming a method does not rename its op, and changing a
// string breaks whoever calls it by that name.
endlessmodeGraphics::endlessmodeGraphics() {
  defineOp("Paused", [this] { Paused(); });
  defineOp("resumeFtn", [this] { resumeFtn(); });
  defineOp("restartFtn", [this] { restartFtn(); });
  defineOp("menuFtn", [this] { menuFtn(); });
  defineOp("nextLevelFtn", [this] { nextLevelFtn(); });
  defineOp("No_Thanks", [this] { No_Thanks(); });
  defineOp("statsPanelOpen", [this] { statsPanelOpen(); });
  defineOp("statsPanelClose", [this] { statsPanelClose(); });
  defineOp("BuyMissileLauncher", [this] { BuyMissileLauncher(); });
  defineOp("SkipMissilePurchase", [this] { SkipMissilePurchase(); });
  defineOp("rateUsFtn", [this] { rateUsFtn(); });
  defineOp("yesRate", [this] { yesRate(); });
  defineOp("noRate", [this] { noRate(); });
  defineOp("feedBackFtn", [this] { feedBackFtn(); });
  defineOp("noFeedbackFtn", [this] { noFeedbackFtn(); });
  defineOp("rateus", [this] { rateus(); });
  defineOp("revivePlayer", [this] { revivePlayer(); });
  defineOp("gameOverFtn", [this] { gameOverFtn(); });
  defineOp("levelCompleteFtn", [this] { levelCompleteFtn(); });
  defineOp("TwoXReward", [this] { TwoXReward(); });
  defineOp("Game_Failed", [this] { Game_Failed(); });
  defineOp("twoXAd", [this] { twoXAd(); });
  defineOp("shieldFtn", [this] { shieldFtn(); });
  defineOp("closeNotEnoughCash", [this] { closeNotEnoughCash(); });
  defineOp("refreshShieldText", [this] { refreshShieldText(); });
}

endlessmodeGraphics::~endlessmodeGraphics() {
  // Cleared only if it still points here, so destroying an old object cannot wipe out a newer one
  // that has already registered itself.
  if (instance == this) instance = nullptr;
  if (RaceFlowLink::current == this) RaceFlowLink::current = nullptr;
}

void endlessmodeGraphics::awake() {
  instance = this;
  RaceFlowLink::current = this;
  // twoXAd asks for an advert of this same kind, and TwoXReward is the handler that pays for it.
  rewards_.add(RewardManager::kDoubleCoins, [this] { TwoXReward(); });
  // At creation the player is the bike; start() replaces it with the active rider.
  if (!player) {
    if (auto* bike = gameObject()->engine().findObjectOfType<heavyBikeTurns>())
      player = bike->gameObject();
  }
  click_ = getComponent<eng::AudioSource>();
}

void endlessmodeGraphics::onDestroy() {
  if (instance == this) instance = nullptr;
  if (RaceFlowLink::current == this) RaceFlowLink::current = nullptr;
}

void endlessmodeGraphics::start() {
  auto& p = prefs();
  const int level = p.getInt(key::levels);
  setText(leveltext, "Level No: " + std::to_string(level));

  if (auto* music = BgMusic.get()) {
    if (p.getInt(key::musicOff) != 0) music->pause();
    else music->play();
  }

  WholeDistanceCovered = 0;
  crashedOpponent = 0;
  eng::Screen::neverSleep = true;
  levelNumber = level;

  show(shieldBtn, shieldedLevel(level));

  // Time scale and gameMode are global and can still hold the values of the race before, such as
  // the 0 that Game_Failed sets, so each race sets them again.
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);
  gameMode = kIdle;
  // Arms the single payment of the level reward; levelCompleteFtn disarms it.
  levelCompleteAdd = true;
  gameservices::raceStarted();

  // The setting is copied once here, and the sound code below tests the copy, not the store.
  soundOff_ = p.getInt(key::soundOff) != 0;
  if (soundOff_) {
    if (click_) {
      click_->pause();
      click_->setEnabled(false);
    }
    clickEnabled_ = false;
    eng::AudioListener::setVolume(0);
  } else {
    if (click_) {
      click_->playOnAwake = true;
      click_->setEnabled(true);
    }
    clickEnabled_ = true;
    eng::AudioListener::setVolume(1);
  }

  // The active rider replaces the bike; distances use the bike (the rider's root).
  eng::GameObject* bike = player.get();
  if (bike) {
    // bike_ is taken before player is switched to the rider, so distances keep following the root
    // of the bike object.
    bike_ = &bike->transform().root()->gameObject()->transform();
    if (auto* hb = bike->getComponent<heavyBikeTurns>())
      if (auto* rider = hb->player.get()) player = rider;
  }
  if (auto* rider = player.get()) {
    // The object name chooses the rider: "Player" selects the heavyBikeTurnControls statics, "Fat"
    // the turnLevelcontrols ones. Any other name leaves bikeNo as it was. This must be settled
    // before syncRaceFlags, which reads through bikeNo.
    if (contains(rider->name, "Player")) bikeNo = 1;
    else if (contains(rider->name, "Fat")) bikeNo = 0;
    if (!bike_) bike_ = rider->transform().root();
  }

  syncRaceFlags();
  // No real coin count is -1, so the first update writes the text even when the count is 0.
  shownCoins_ = -1;
  // A negative clock means the level has no shield counter, and update then leaves it alone; from
  // 0 up it runs.
  shieldTextClock_ = shieldedLevel(level) ? 0.0f : -1.0f;
  if (shieldTextClock_ >= 0) refreshShieldText();
}

// Without a bike this reports the start line, so distance and bonus both come out as 0.
float endlessmodeGraphics::bikeZ() const { return bike_ ? bike_->position().z : kRaceStartZ; }

// Returns a reference, because storeRiderCash and levelCompleteFtn assign through it to the chosen
// rider's static balance.
int& endlessmodeGraphics::riderCash() const {
  return bikeNo == 1 ? heavyBikeTurnControls::cash : turnLevelcontrols::cash;
}

int endlessmodeGraphics::riderScore() const {
  return bikeNo == 1 ? heavyBikeTurnControls::score : turnLevelcontrols::score;
}

bool endlessmodeGraphics::riderDead() const {
  return bikeNo == 1 ? heavyBikeTurnControls::isdead : turnLevelcontrols::isdead;
}

bool endlessmodeGraphics::riderLevelClear() const {
  return bikeNo == 1 ? heavyBikeTurnControls::levelClear : turnLevelcontrols::levelClear;
}

// Copies the chosen rider's flags into this object. update does it each frame, and Paused does it
// again so that its decision does not rest on values from the last frame.
void endlessmodeGraphics::syncRaceFlags() {
  death = riderDead();
  levelClear = riderLevelClear();
  started = handleArrow::start;
}

void endlessmodeGraphics::playClick() {
  // An AudioSource that is disabled or on an inactive object cannot play, so the click is skipped,
  // not attempted.
  if (click_ && clickEnabled_ && click_->isActiveAndEnabled()) {
    if (clickSound) click_->playOneShot(clickSound);
    else click_->play();
  }
}

// With sound switched off the volume stays at the 0 set in start, so resuming from pause cannot
// bring the sound back.
void endlessmodeGraphics::setListener(float volume) {
  if (!soundOff_) eng::AudioListener::setVolume(volume);
}

void endlessmodeGraphics::refreshShieldText() { setNumber(noOfshield, prefs().getInt(key::shields)); }

void endlessmodeGraphics::update() {
  WholeDistanceCovered = bikeZ() - kRaceStartZ;
  // The text is rewritten only when the count changes, not on each frame.
  if (heavyBikeTurns::coins != shownCoins_) {
    shownCoins_ = heavyBikeTurns::coins;
    setNumber(gamePlayCoins, shownCoins_);
  }
  syncRaceFlags();
  // The shield counter follows the stored count on real time, so it stays right while paused
  // (shields bought from the pause panel's supplies).
  if (shieldTextClock_ >= 0) {
    shieldTextClock_ += eng::Time::unscaledDeltaTime();
    if (shieldTextClock_ >= kShieldTextRefresh) {
      shieldTextClock_ = 0;
      refreshShieldText();
    }
  }
  if (soundOff_ && click_ && click_->isPlaying()) click_->pause();

  if (eng::Input::backPressed()) {
    // The missile panel is an ammunition panel too: the back key closes it rather than
    // pausing over it.
    const bool ammo = bundleCloseScript &&
                      (bundleCloseScript->ammoBundleOpened || bundleCloseScript->missileBundleOpened);
    const bool shield = bundleCloseScript && bundleCloseScript->shieldBundleOpened;
    // Open bundles take the back key before the pause toggle does. Either of these two flags asks
    // both scripts to close, and hasOp guards each call because a script may not define that op.
    if (weaponAI::boostBundleOpened || PhycamViews::slowBundleOpened) {
      if (bundleCloseScript && bundleCloseScript->hasOp("closeBundle"))
        bundleCloseScript->callOp("closeBundle");
      if (timercloseScript && timercloseScript->hasOp("closeTimerBundle"))
        timercloseScript->callOp("closeTimerBundle");
    } else if (!ammo && !shield) {
      // Only a race that can pause takes the back key as the pause toggle. With the rider down
      // or the race over the panels up have their own back buttons, and a toggle that cannot
      // pause would only show an advert over them.
      if (!death && (gameMode == kIdle || gameMode == kPause)) Paused();
    } else if (bundleCloseScript && bundleCloseScript->hasOp("closeBundle")) {
      bundleCloseScript->callOp("closeBundle");
    }
  }
}

// Works as a toggle: from kIdle it pauses, from kPause it resumes. An open bundle or a cleared
// level makes it return before anything happens, including the advert request.
void endlessmodeGraphics::Paused() {
  const bool ammo = bundleCloseScript &&
                    (bundleCloseScript->ammoBundleOpened || bundleCloseScript->missileBundleOpened);
  const bool shield = bundleCloseScript && bundleCloseScript->shieldBundleOpened;
  syncRaceFlags();
  if (weaponAI::boostBundleOpened || ammo || shield || PhycamViews::slowBundleOpened || levelClear)
    return;

  bool resumed = false;
  // A pause needs a race that has begun, a living rider and tilt control already released by the
  // opening camera.
  if (started && !death && tiltControl::startTiltAfterCam) {
    // Shown for both directions; when resuming, backToRace hides it again within the same call.
    show(pausePanel, true);
    storeRiderCash(riderScore());
    playClick();
    if (gameMode == kIdle) {
      gameMode = kPause;
      // Scale 0 stops scaled time only; update still runs, so the back key can resume.
      eng::Time::setTimeScale(0);
      setListener(0);
    } else if (gameMode == kPause) {
      backToRace();
      resumed = true;
    }
  }
  gameservices::requestInterstitial(resumed);
}

// Undoes all that pausing did: panels, mode, time scale and volume. The back key and the resume
// button share it.
void endlessmodeGraphics::backToRace() {
  show(pausePanel, false);
  show(statsPanel, false);
  gameMode = kIdle;
  eng::Time::setTimeScale(1);
  setListener(1);
}

void endlessmodeGraphics::resumeFtn() {
  playClick();
  backToRace();
}

void endlessmodeGraphics::revivePlayer() {
  // Only a death while racing hands over to the revival (the rider sets "Revival" from "Idle").
  if (gameMode != kRevival) return;
  auto& p = prefs();
  // On the first revival a count of 0 becomes 1, so the helmet test below does not hand over to
  // the reviver; a count of 3 stays 3. From the second revival on, a count of 0 stays 0 and the
  // reviver takes over. leaving() sets the counter back to 0.
  if (reviveCounter == 0 && p.getInt(key::helmets) <= 1) p.setInt(key::helmets, 1);
  ++reviveCounter;
  // The canvas first: with no helmet left the helmet panel replaces it (ring and button hidden).
  show(canvas, true);
  if (p.getInt(key::helmets) <= 0) {
    ::revivePlayer* reviver = nullptr;
    // The tagged object is tried first and the class's instance is the fallback. The leading ::
    // names the class, because inside this method plain revivePlayer means the member function.
    if (auto* tagged = gameObject()->engine().findWithTag("Player"))
      reviver = tagged->getComponent<::revivePlayer>();
    if (!reviver) reviver = ::revivePlayer::instance;
    if (reviver) reviver->revival();
  }
}

void endlessmodeGraphics::gameOverFtn() { show(rewardIntersitialPanal, true); }
void endlessmodeGraphics::hideReviveOffer() { show(rewardIntersitialPanal, false); }
void endlessmodeGraphics::showNotEnoughCash() { show(notEnoughCash, true); }

bool endlessmodeGraphics::buyWithCash(std::string_view what, int amount) {
  return searchInapp::buy(what, amount);
}

void endlessmodeGraphics::No_Thanks() {
  Game_Failed();
  show(rewardIntersitialPanal, false);
}

// Ends a lost race: it shows the results, pays the distance bonus into the balance, then freezes
// time. The freeze lasts until leaving() sets the scale back to 1.
void endlessmodeGraphics::Game_Failed() {
  auto& p = prefs();
  gameservices::checkAchievements();
  show(gameOverPanel, true);
  statsPanelOpen();
  show(gamePlayPanel, false);

  gameservices::levelFailEvent(levelNumber);

  // Must come before the leaderboard sum, which reads the singleLevelScore entry written here.
  const int bonus = storeLevelScore();
  leaderBoardScore = profile::saturatingAdd(leaderBoardScore, p.getInt(key::singleLevelScore));
  p.setInt(key::leaderBoardScore, leaderBoardScore);

  // With a bonus of 500 and a rider score of 1200, both the running balance and the stored cash
  // become 1700.
  storeRiderCash(profile::saturatingAdd(bonus, riderScore()));

  if (!soundOff_) {
    eng::AudioListener::setVolume(0);
    if (click_) click_->setEnabled(false);
    clickEnabled_ = false;
  }

  // The launcher is offered only on levels whose rules ask for it and only while it is not owned.
  if (levels::rules(p.getInt(key::levels)).missileOffer && !profile::flag(key::missilePurchased))
    show(warningBox, true);

  eng::Time::setTimeScale(0);
  gameservices::requestInterstitial();
}

// Can run more than once for the same race, since noFeedbackFtn calls it again. The cash reward is
// therefore guarded by levelCompleteAdd, and the other score values are computed afresh, not added
// to.
void endlessmodeGraphics::levelCompleteFtn() {
  auto& p = prefs();
  show(gamePlayPanel, false);
  show(rateUsPanel, false);
  gameservices::checkAchievements();

  // Level 2 opens whichever level was finished, which covers finishing level 1. The later test
  // opens the following level from level 2 on: finishing 5 opens 6, and the last level has none
  // after it.
  p.setString(unlockKey(2), "true");
  p.setInt(key::unlocker, levelNumber + 1);

  gameservices::levelCompleteEvent(levelNumber);
  gameservices::levelUpEvent(levelNumber);

  if (levelNumber >= 2 && levelNumber < levels::kLevelCount) p.setString(unlockKey(levelNumber + 1), "true");

  p.save();
  // Muted for the result screen; nextLevelFtn turns the volume up again through setListener.
  eng::AudioListener::setVolume(0);
  if (!soundOff_) {
    if (click_) click_->setEnabled(false);
    clickEnabled_ = false;
  }

  const bool last = levelNumber >= levels::kLevelCount;
  show(levelclearButtons, !last);
  show(comingSoonButton, last);
  show(levelCompletePanel, true);

  // Built from the rider's score, not from the old balance, so a second call gives the same sum.
  riderCash() = profile::saturatingAdd(storeLevelScore(), riderScore());

  if (levelCompleteAdd) {
    // Must run before the payment, because it computes the totalCoins that is paid.
    statsPanelOpen();
    p.setInt(key::cash, profile::saturatingAdd(p.getInt(key::cash), totalCoins));
    p.save();
    levelCompleteAdd = false;
  }

  eng::Time::setTimeScale(1);
  gameservices::requestInterstitial();
}

// Does more than display: it sets totalCoins, which levelCompleteFtn and TwoXReward pay from. At z
// 1100 the bike has gone 2000 units, shown as "2.00 Km" and worth 1000; with a
// heavyBikeTurns::score of 300, totalCoins becomes 1300.
void endlessmodeGraphics::statsPanelOpen() {
  show(statsPanel, true);
  const float z = bikeZ();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f Km", (z - kRaceStartZ) / 1000.0f);
  setText(distance, buf);
  setNumber(enemyHit, crashedOpponent);
  setNumber(enemyHitCash, heavyBikeTurns::opponentCrashedCash);
  const int bonus = distanceBonus(z);
  setNumber(DistanceCash, bonus);
  totalCoins = profile::saturatingAdd(bonus, heavyBikeTurns::score);
  setNumber(score, totalCoins);
  setNumber(coins, heavyBikeTurns::coins);
  setNumber(coinCash, heavyBikeTurns::coinCash);
}

void endlessmodeGraphics::statsPanelClose() { show(statsPanel, false); }

void endlessmodeGraphics::TwoXReward() {
  auto& p = prefs();
  // int64_t{totalCoins} makes the doubling 64-bit, so a large total cannot overflow before
  // saturatingAdd clamps it.
  p.setInt(key::cash, profile::saturatingAdd(p.getInt(key::cash), 2 * int64_t{totalCoins}));
  p.save();
  show(twoXBtn, false);
}

void endlessmodeGraphics::twoXAd() { RewardManager::showRewardedFor(RewardManager::kDoubleCoins); }

// The shared first step of restart, menu and next level. It restarts time, since a paused or
// failed race stands at scale 0, and adds this race's distance to the lifetime total, so it must
// run once per exit.
void endlessmodeGraphics::leaving() {
  auto& p = prefs();
  eng::Time::setTimeScale(1);
  reviveCounter = 0;
  show(loadingPanel, true);
  playClick();
  p.setFloat(key::totalDistanceCovered, p.getFloat(key::totalDistanceCovered) + WholeDistanceCovered);
}

// Stores bonus plus score but returns the bonus alone, so callers can add it to the rider's own
// score without counting heavyBikeTurns::score as well.
int endlessmodeGraphics::storeLevelScore() {
  const int bonus = distanceBonus(bikeZ());
  prefs().setInt(key::singleLevelScore, profile::saturatingAdd(bonus, heavyBikeTurns::score));
  return bonus;
}

// Writes the running balance and the stored cash together so that the two agree.
void endlessmodeGraphics::storeRiderCash(int value) {
  riderCash() = value;
  prefs().setInt(key::cash, value);
}

void endlessmodeGraphics::restartFtn() {
  auto& p = prefs();
  leaving();
  p.setInt(key::helmetUsed, 0);
  leaderBoardScore = 0;
  p.setInt(key::leaderBoardScore, 0);

  // The level-complete panel has paid the reward (and any 2X) into the stored cash already: the
  // race's running balance would take that money back.
  if (gameMode != kLevelComplete) storeRiderCash(riderScore());
  const int bonus = storeLevelScore();
  // Leaving from the pause panel pays the distance so far; the result panels paid it already.
  if (gameMode == kPause) {
    p.setInt(key::leaderBoardScore, 0);
    // Replaces the amount stored just above, it does not add to it: a rider score of 1200 and a
    // bonus of 500 leave 1700.
    storeRiderCash(profile::saturatingAdd(bonus, riderScore()));
  }

  p.setInt(key::score, 0);
  p.save();
  auto& scenes = gameObject()->engine().scenes();
  // Loading the active scene again is what restarts the race; levels is untouched, so the same
  // level comes back.
  scenes.load(scenes.activeName());
}

void endlessmodeGraphics::menuFtn() {
  auto& p = prefs();
  leaving();
  p.setInt(key::helmetUsed, 0);
  p.setInt(key::leaderBoardScore, 0);

  const int bonus = storeLevelScore();
  // Only a race left from the pause panel is paid here; in the other modes the stored cash is left
  // as it is.
  if (gameMode == kPause) storeRiderCash(profile::saturatingAdd(bonus, riderScore()));

  p.save();
  p.setInt(key::score, 0);
  bikeSelection::backFromLevel = false;
  bikeSelection::backToMode = true;
  gameObject()->engine().scenes().load(1);
  gameservices::requestInterstitial();
  gameservices::scoreHomeEvent();
}

void endlessmodeGraphics::nextLevelFtn() {
  auto& p = prefs();
  leaving();
  // Writes the singleLevelScore entry that the next line adds, so the two must stay in this order.
  // The leaderboard total is carried to the next level in the static.
  storeLevelScore();
  leaderBoardScore = profile::saturatingAdd(leaderBoardScore, p.getInt(key::singleLevelScore));
  p.save();
  p.setInt(key::score, 0);

  setListener(1);
  bikeSelection::backToMode = true;
  bikeSelection::backFromLevel = true;

  const int level = p.getInt(key::levels);
  // On the last level the number stays put, so the selection never goes past the levels that
  // exist.
  if (level < levels::kLevelCount) p.setInt(key::levels, level + 1);

  gameObject()->engine().scenes().load("desert");
  gameservices::scoreNextEvent();
}

void endlessmodeGraphics::BuyMissileLauncher() {
  auto& p = prefs();
  // Cash equal to the price is enough. Nothing is written before this test passes, so a refused
  // purchase changes no entry.
  if (p.getInt(key::cash) < kMissileLauncherPrice) {
    show(notEnoughCash, true);
    return;
  }
  // Buying also equips: 2 selects the missile. The missilePurchased flag is what stops Game_Failed
  // from making the offer again.
  p.setInt(key::pistolSelect, 2);
  p.setString(key::missilePurchased, "true");
  p.setInt(key::cash, p.getInt(key::cash) - kMissileLauncherPrice);
  p.save();
  show(warningBox, false);
}

void endlessmodeGraphics::closeNotEnoughCash() { show(notEnoughCash, false); }

void endlessmodeGraphics::shieldFtn() {
  // When the bundle script defines this op it handles the button alone, and the code below, which
  // spends a stored shield, does not run.
  if (bundleCloseScript && bundleCloseScript->hasOp("shieldBtnClicked")) {
    bundleCloseScript->callOp("shieldBtnClicked");
    return;
  }
  // One shield at a time, and only while racing, so a tap during a pause or while a shield is on
  // does not use one up.
  if (heavyBikeTurns::shieldOn || gameMode != kIdle) return;
  auto& p = prefs();
  if (p.getInt(key::shields) <= 0) return;
  profile::addInt(key::shieldUsed, 1);
  profile::addInt(key::shields, -1);
  p.save();
  heavyBikeTurns::activateShield = true;
  // Shows the new count at once, without waiting up to 0.25 s for the next refresh in update.
  refreshShieldText();
}

void endlessmodeGraphics::SkipMissilePurchase() { show(warningBox, false); }

void endlessmodeGraphics::rateUsFtn() { show(rateUsPanel, true); }

void endlessmodeGraphics::yesRate() {
  auto& p = prefs();
  p.setString(key::hasRated, "true");
  // Saved before the page opens, because opening it can send the game to the background.
  p.save();
  gameservices::openUrl(storePageUrl);
}

// "Not now": nothing is stored; the panel closes so the result screen stays usable.
void endlessmodeGraphics::noRate() { show(rateUsPanel, false); }

void endlessmodeGraphics::feedBackFtn() {
  show(rateUsPanel, false);
  show(feedBackPanel, true);
}

// Returns to the level result by running levelCompleteFtn again, which also hides the rate-us
// panel. If the reward has been paid already, levelCompleteAdd is false and no second payment is
// made.
void endlessmodeGraphics::noFeedbackFtn() {
  show(feedBackPanel, false);
  levelCompleteFtn();
}

void endlessmodeGraphics::rateus() { gameservices::openUrl(storePageUrl); }
