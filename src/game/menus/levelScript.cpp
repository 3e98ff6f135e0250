/*
 * Stores the chosen level in the profile and builds the level screen from it. levelSelection() is
 * the one place that fills the texts, moves the frame and switches the highlights; starter()
 * replays it from the stored level on enabling and after an unlock. PlayClicked() checks the
 * unlock flag, then beginLoad() starts the scene load and update() shows its progress. The button
 * components don't get told of changes: preferenceAndTexture and levelidSetter reread the stored
 * flags every frame, so an unlock written by levelScript shows by itself.
 */
#include "game/services/events_manager.h"
#include "game/menus/levelScript.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/levels/levelRules.h"
#include "game/menus/bikeSelection.h"
#include "game/menus/menuKit.h"
#include "game/profile/profile.h"
#include "game/services/RewardManager.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

#include <algorithm>
#include <string>

namespace {
namespace key = profile::key;

// Publishes the three static flags to the inspector under their qualified names.
eng::InspectorFields fields{
    {"LevelPlanesFuncs.playBtnClicked", &LevelPlanesFuncs::playBtnClicked},
    {"LevelPlanesFuncs.clickeallowed", &LevelPlanesFuncs::clickeallowed},
    {"LevelPlanesFuncs.isPlayClicked", &LevelPlanesFuncs::isPlayClicked},
};

// Levels count from 1 and the lists from 0, so level 1 reads v[0]. A level outside the list gives
// an empty text; kNone is static because a reference to it is returned.
const std::string& entry(const std::vector<std::string>& v, int level) {
  static const std::string kNone;
  return level >= 1 && level <= static_cast<int>(v.size()) ? v[static_cast<size_t>(level - 1)] : kNone;
}
}  // namespace

float levelScript::stripX(int level) {
  // Each level's entry brings its group of level buttons into view; a level below the first
  // shows the first group, one beyond the last the last group.
  return levels::rules(std::clamp(level, levels::kFirstLevel, levels::kLevelCount)).selectionStripX;
}

// Registers methods under names that are looked up at run time: PlayClicked() invokes "beginLoad"
// by this text, so the two spellings must stay equal.
levelScript::levelScript() {
  defineOp("LetsGo", [this] { LetsGo(); });
  defineOp("PlayClicked", [this] { PlayClicked(); });
  defineOp("unlocklevelWithad", [this] { unlocklevelWithad(); });
  defineOp("BuyMissileLauncher", [this] { BuyMissileLauncher(); });
  defineOp("beginLoad", [this] { beginLoad(); });
}

void levelScript::awake() {
  instance = this;
  profile::createIntIfAbsent(key::levels, 1);
  // The flag of level 1 marks a profile that has been set up. Level 2 is locked only together with
  // creating it, so a later start doesn't take level 2 away from a player who has opened it.
  if (!platform::prefs().hasKey(profile::levelUnlockedKey(1))) {
    profile::setFlag(profile::levelUnlockedKey(1), true);
    profile::setFlag(profile::levelUnlockedKey(2), false);
  }
  rewardToken_ =
      RewardManager::setHandler(RewardManager::kUnlockLevel, [this] { unlocklevelWithad(); });
}

void levelScript::onDestroy() {
  RewardManager::clearHandler(RewardManager::kUnlockLevel, rewardToken_);
  // A newer levelScript may already have put itself in `instance`; the test keeps its pointer from
  // being cleared by the older one.
  if (instance == this) instance = nullptr;
}

void levelScript::onEnable() { starter(); }

void levelScript::start() { playClickBool = false; }

void levelScript::starter() {
  auto& p = platform::prefs();
  int level = p.getInt(key::levels);
  // Level 0 is no level, so it is replaced by 1 and stored before the selection is built.
  if (level == 0) {
    level = 1;
    p.setInt(key::levels, 1);
  }
  levelSelection(level);
  if (auto* strip = panelParent.get()) strip->anchoredPosition = {stripX(level), 0};
}

// Saves the level before touching the screen. The level isn't checked here: one without list
// entries gets empty texts, and one without a button leaves the frame where it was and logs a
// line.
void levelScript::levelSelection(int level) {
  levelNumber = level;
  auto& p = platform::prefs();
  p.setInt(key::levels, level);
  p.save();
  menus::setText(levelObjText, entry(levelObjs, level));
  menus::setText(levelNameText, entry(levelNames, level));
  menus::setText(levelDistText, entry(levelDistance, level));
  if (eng::Image* frame = selectedImg.get()) {
    const std::string name = "level" + std::to_string(level);
    if (eng::GameObject* button = gameObject()->engine().findIncludingInactive(name)) {
      // As a child of the button the frame scrolls along with the strip; the zero position then
      // sets it on the button's anchor.
      frame->transform().setParent(&button->transform(), false);
      if (auto* r = frame->rectTransform()) r->anchoredPosition = {0, 0};
    } else {
      eng::logLine("level selection has no button \"" + name + "\"");
    }
  }
  // Starts at 1 because entry 0 is unused: for level 3 entry 3 is shown and the others are hidden.
  for (size_t n = 1; n < selected.size(); ++n)
    menus::show(selected[n], static_cast<int>(n) == level);
}

void levelScript::LetsGo() {
  PlayClicked();
  gameservices::requestInterstitial();
  // The event reports the stored level, so it comes after PlayClicked(), which writes levelNumber
  // there.
  events_manager::level_selected_event(platform::prefs().getInt(key::levels));
}

void levelScript::PlayClicked() {
  // playClickBool makes a second press during the delay do nothing, so the load is not queued
  // twice. A locked level can be selected and looked at, but is refused here.
  if (playClickBool || !profile::flag(profile::levelUnlockedKey(levelNumber))) return;
  playClickBool = true;
  auto& p = platform::prefs();
  p.setInt(key::leaderBoardScore, 0);
  p.setInt(key::levels, levelNumber);
  p.save();
  if (auto* g = LevelLoading.get()) g->setActive(true);
  // The loading panel is already up when the load begins 0.3 s later.
  invoke("beginLoad", kPlayDelay);
}

void levelScript::beginLoad() {
  asyncvar = gameObject()->engine().scenes().loadAsync(levelNam, kLoadFrames);
  if (!asyncvar) eng::logLine("level selection cannot load \"" + levelNam + "\"");
}

void levelScript::update() {
  // Null until beginLoad() has run, and still null if the load could not start.
  if (!asyncvar) return;
  const float progress = asyncvar->progress;
  // The cast cuts off the fraction: progress 0.456 reads "Loading... 45%".
  menus::setText(Loadingtext, "Loading... " + std::to_string(static_cast<int>(progress * 100)) + "%");
  if (auto* b = loadingBar.get()) b->setFillAmount(progress);
}

// Runs as the reward handler. meeId must have been set through levelidSetter::setLevelId()
// beforehand, and the new level must be stored before starter(), which reads it back.
void levelScript::unlocklevelWithad() {
  auto& p = platform::prefs();
  profile::setFlag(profile::levelUnlockedKey(meeId), true);
  p.setInt(key::levels, p.getInt(key::levels) + 1);
  p.setInt(key::unlocker, meeId);
  p.save();
  starter();
}

void levelScript::BuyMissileLauncher() {
  auto& p = platform::prefs();
  const int cash = p.getInt(key::cash);
  // Exactly 70000 is enough and leaves 0; 69999 is refused.
  if (cash <= kMissileLauncherPrice - 1) return;
  p.setInt(key::pistolSelect, 2);
  profile::setFlag(key::missilePurchased, true);
  p.setInt(key::cash, cash - kMissileLauncherPrice);
  p.save();
  // The purchase is saved first, then play starts as if its button had been pressed, with the same
  // unlock check.
  PlayClicked();
}

// ---- preferenceAndTexture ----

void preferenceAndTexture::update() {
  profile::createFlagIfAbsent(profile::levelUnlockedKey(1), true);
  const std::string& name = gameObject()->name;
  // Skips the five letters of "level": "level12" gives "12". A name of five characters or fewer
  // gives an empty text, which atoi turns into 0.
  levelNumber = name.size() > 5 ? name.substr(5) : std::string();
  levelNumberINT = std::atoi(levelNumber.c_str());
  preferenceName = profile::levelUnlockedKey(levelNumberINT);
  levelUnlocked = platform::prefs().getString(preferenceName);
  eng::GameObject* lock = gameObject()->find("Lock");
  eng::GameObject* ring = gameObject()->find("Ring");
  // Only the exact text "true" opens a level; anything else shows the lock.
  const bool open = levelUnlocked == "true";
  if (lock) lock->setActive(!open);
  if (ring) {
    ring->setActive(open);
    // A level counts as passed once the next one is unlocked: with 3 open and 4 locked, button 3
    // is orange and turns green when 4 opens.
    if (open)
      if (auto* img = ring->getComponent<eng::Image>())
        img->color = profile::flag(profile::levelUnlockedKey(levelNumberINT + 1)) ? green : orange;
  }
}

// ---- levelidSetter ----

void levelidSetter::awake() { instance = this; }

void levelidSetter::onDestroy() {
  if (instance == this) instance = nullptr;
}

void levelidSetter::update() {
  auto& p = platform::prefs();
  // Keeps the value at 1 or more, so entry 0 is never shown: level 1 needs no offer.
  if (p.getInt(key::unlocker) <= 0) p.setInt(key::unlocker, 1);
  if (btns.empty() || !btns[0]) return;
  const int unlocker = p.getInt(key::unlocker);
  // Unlocking level 5 stores 5, and entry 5 belongs to level 6, so the offer moves on to the next
  // level.
  for (size_t k = 0; k < btns.size(); ++k) menus::show(btns[k], static_cast<int>(k) == unlocker);
}

// Only remembers the level; the unlocking waits for the reward handler. Without a live levelScript
// the id is dropped.
void levelidSetter::setLevelId(int myid) {
  if (levelScript::instance) levelScript::instance->meeId = myid;
}

// ---- MissionSelection_CS ----

MissionSelection_CS::MissionSelection_CS() {
  defineOp("Locked", [this] { Locked(); });
  defineOp("PlayClicked", [this] { PlayClicked(); });
  defineOp("openMission", [this] { gameObject()->engine().scenes().load(LevelSelected); });
}

// Rebuilds the key from the number's text, "1" giving "level1Unlocked", and sets the play button's
// sprite to match.
void MissionSelection_CS::Locked() {
  levelStatus = "level" + levelNumber + "Unlocked";
  if (auto* img = playBtnColor.get()) {
    if (platform::prefs().getString(levelStatus) == "true") {
      img->sprite = playUnlock;
      img->color = eng::Color::white();
    } else {
      img->sprite = playLocked;
    }
  }
}

void MissionSelection_CS::PlayClicked() {
  levelStatus = "level" + levelNumber + "Unlocked";
  // Checks the flag again, whatever sprite Locked() last set.
  if (platform::prefs().getString(levelStatus) != "true") return;
  auto& p = platform::prefs();
  p.setInt(key::leaderBoardScore, 0);
  LevelPlanesFuncs::clickeallowed = false;
  LevelPlanesFuncs::isPlayClicked = true;
  p.setInt(key::levels, std::atoi(levelNumber.c_str()));
  p.save();
  menus::show(LoadingTexture, true);
  menus::show(missionButton, false);
  // The level is saved before this 3 s wait, after which "openMission" loads the scene.
  invoke("openMission", kLoadDelay);
  bikeSelection::backFromLevel = false;
}
