// The race flow controller, on the in-race interface object "graphics": the race mode every
// in-race component consults, the HUD and result panels, pause and the back key, the hand-over
// to the revival canvas, level complete and failure with their rewards and unlocks, and the
// three ways out of a race (restart, next level, main menu).
#pragma once

#include "game/services/RewardManager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "game/rider/raceLink.h"

#include <string>

namespace eng {
class AudioClip;
class AudioSource;
class Text;
}  // namespace eng
class PhycamViews;
class weaponAI;

class endlessmodeGraphics : public eng::Component, public RaceFlowLink {
 public:
  ENG_COMPONENT(endlessmodeGraphics)
  endlessmodeGraphics();
  ~endlessmodeGraphics() override;

  // Race modes.
  static constexpr const char* kIdle = raceMode::kIdle;
  static constexpr const char* kPause = raceMode::kPause;
  static constexpr const char* kRevival = raceMode::kRevival;
  static constexpr const char* kGameOver = raceMode::kGameOver;
  static constexpr const char* kLevelComplete = raceMode::kLevelComplete;

  static constexpr int kMissileLauncherPrice = 70000;

  // Shared race state (one copy per process).
  static inline endlessmodeGraphics* instance = nullptr;
  static inline std::string& gameMode = raceMode::gameMode;
  static inline int crashedOpponent = 0;   // rivals knocked out in this race
  static inline int reviveCounter = 0;     // deaths in this race so far
  static inline int leaderBoardScore = 0;  // running total of final race scores

  // Distance bonus for a bike root at z: (z + 900) / 1000 x 500, halves to even.
  static int distanceBonus(float z);
  // Whether a level raises the shield at start and shows the shield button.
  static bool shieldedLevel(int level);
  // The profile key that unlocks level n: "level" + n + "Unlocked".
  static std::string unlockKey(int level);

  // Scene wiring (set by the scene builder).
  eng::Ref<eng::GameObject> player;  // the bike root at creation, then the active rider
  int bikeNo = 0;                    // 1 heavy bike ("Player"), 0 harley ("Fat")
  int levelNumber = 0;               // stored "levels" at start
  bool started = false, death = false, levelClear = false;  // per-frame copies
  int totalCoins = 0;                // race reward, set by the statistics panel
  float WholeDistanceCovered = 0;    // bike root z + 900
  bool levelCompleteAdd = true;      // the level-complete reward is still to be paid

  eng::Ref<eng::GameObject> gamePlayPanel, pausePanel, canvas, rewardIntersitialPanal,
      gameOverPanel, levelCompletePanel, statsPanel, rateUsPanel, feedBackPanel, warningBox,
      notEnoughCash, loadingPanel;
  eng::Ref<eng::GameObject> levelclearButtons, comingSoonButton, twoXBtn, shieldBtn;
  eng::Ref<eng::Text> leveltext, gamePlayCoins, noOfshield;
  // Statistics panel.
  eng::Ref<eng::Text> distance, enemyHit, enemyHitCash, DistanceCash, score, coins, coinCash;
  eng::Ref<eng::AudioSource> BgMusic;
  eng::AudioClip* clickSound = nullptr;
  weaponAI* bundleCloseScript = nullptr;     // closes the supply panels
  PhycamViews* timercloseScript = nullptr;   // closes the slow-motion panel
  std::string storePageUrl = "https://play.example.com/store/apps/details?id=motomelee";

  // Called by other components.
  void revivePlayer() override;  // a rider went down in "Revival": opens the revival canvas
  void gameOverFtn() override;   // opens the revive offer
  void hideReviveOffer() override;
  void showNotEnoughCash() override;
  bool buyWithCash(std::string_view what, int amount) override;
  void levelCompleteFtn() override;  // the finish was reached with the goal met ("LevelComplete")
  void TwoXReward();        // the double-reward advert was watched
  void Game_Failed();

  // Bound to buttons.
  void Paused();
  void resumeFtn();
  void restartFtn();
  void menuFtn();
  void nextLevelFtn();
  void No_Thanks();
  void statsPanelOpen();
  void statsPanelClose();
  void BuyMissileLauncher();
  void SkipMissilePurchase();
  void rateUsFtn();
  void yesRate();
  void noRate();
  void feedBackFtn();
  void noFeedbackFtn();
  void rateus();
  // The level-complete 2X advert (the revive offer counts down to its own advert).
  void twoXAd();
  // The HUD's shield button: hands over to the weapons' shield button when they have one,
  // else spends a stored shield and raises it.
  void shieldFtn();
  void closeNotEnoughCash();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  RewardHandlers rewards_;  // the advert rewards this component pays while it is alive

 private:
  float bikeZ() const;
  int& riderCash() const;
  int riderScore() const;
  bool riderDead() const;
  bool riderLevelClear() const;
  void playClick();
  void setListener(float volume);
  void refreshShieldText();
  void syncRaceFlags();
  void backToRace();        // closes the pause panels and runs the race again
  void leaving();           // what every way out of the race does first
  int storeLevelScore();    // stores "singelLevelScore" = B + race earnings; returns B
  void storeRiderCash(int value);  // the active rider's cash, also stored as "cash"

  eng::Transform* bike_ = nullptr;  // root of `player`
  eng::AudioSource* click_ = nullptr;
  bool clickEnabled_ = true;
  bool soundOff_ = false;  // stored "SoundOff" at start (only the main menu changes it)
  int shownCoins_ = -1;
  float shieldTextClock_ = -1;  // real seconds since the shield counter was refreshed; -1: none
};
