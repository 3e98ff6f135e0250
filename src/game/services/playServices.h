// The games service: sign-in, the one leaderboard and fifteen achievements. The service does not
// count anything: the game keeps its own counters in the profile and, at the end of every race,
// unlocks each achievement whose threshold is met (re-reporting one already unlocked is harmless,
// so a check missed while signed out is simply made again after the next race).
//
//   GPGSIds / vorlanGPSS    the sixteen identifiers (configuration of the games service)
//   achievementsPreference  first-run set-up of the counters
//   gamePlayService         the end-of-race check and the leaderboard post
//   playservices            the menu's sign-in, sign-out, leaderboard and achievement buttons
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Text;
}

// The identifiers the games service knows this game's board and achievements by.
struct GPGSIds {
  static constexpr const char* achievement_fightergold = "achievement_fightergold";
  static constexpr const char* achievement_fightersilver = "achievement_fightersilver";
  static constexpr const char* achievement_fighterbronze = "achievement_fighterbronze";
  static constexpr const char* achievement_shootergold = "achievement_shootergold";
  static constexpr const char* achievement_shooter_silver = "achievement_shooter_silver";
  static constexpr const char* achievement_shooterbronze = "achievement_shooterbronze";
  static constexpr const char* achievement_richiegold = "achievement_richiegold";
  static constexpr const char* achievement_richiesilver = "achievement_richiesilver";
  static constexpr const char* achievement_richiebronze = "achievement_richiebronze";
  static constexpr const char* achievement_champion_gold = "achievement_champion_gold";
  static constexpr const char* achievement_champion_silver = "achievement_champion_silver";
  static constexpr const char* achievement_champion_bronze = "achievement_champion_bronze";
  static constexpr const char* achievement_collector_gold = "achievement_collector_gold";
  static constexpr const char* achievement_collectorsilver = "achievement_collectorsilver";
  static constexpr const char* achievement_collectorbronze = "achievement_collectorbronze";
  static constexpr const char* leaderboard_share_high_score = "leaderboard_share_high_score";
};
// The same identifiers under the name the older screens use.
struct vorlanGPSS : GPGSIds {};

// First run: the achievement counters start at zero ("firstTime" marks that it has run).
class achievementsPreference : public eng::Component {
 public:
  ENG_COMPONENT(achievementsPreference)
  void start() override { setUp(); }
  // Returns whether the counters were created.
  static bool setUp();
};

class gamePlayService : public eng::Component {
 public:
  ENG_COMPONENT(gamePlayService)
  std::string leaderboard = GPGSIds::leaderboard_share_high_score;
  std::string achievement;  // a further identifier; no rule uses it

  gamePlayService();
  void awake() override;
  void onDestroy() override;

  // The achievements whose thresholds the profile meets, in rule order.
  static std::vector<const char*> achievementsDue();
  // Unlocks every due achievement (the race flow calls it at level completion and failure).
  void checkAchievement();
  void unLockachievementFtn(const std::string& achievementName);
  // Posts "leaderBoardScore" to `leaderboard` (signing in first when needed); a success opens
  // the board and counts in "NoOfscorePosted".
  void postLeaderboardScoreFtn();

  static inline gamePlayService* instance = nullptr;  // the one the race flow's check reaches
};

class playservices : public eng::Component {
 public:
  ENG_COMPONENT(playservices)
  static constexpr float kAuthenticateDelay = 0.1f;  // s after activating the platform
  static constexpr float kRetryDelay = 1;            // s before a screen asks again
  static inline bool setPosition = false;            // the pop-ups have been placed this run

  eng::Ref<eng::Text> userName;
  eng::Ref<eng::GameObject> signInBtn, signOutBtn;
  std::string leaderboard = GPGSIds::leaderboard_share_high_score;

  playservices();
  void start() override;

  void signInFtn();
  void signOutFtn();
  void showLeaderboardFtn();
  void showAchievementftn();

 private:
  void authenticate();
  void showSignedIn(bool in);
  enum class Screen { Leaderboard, Achievements };
  void showScreen(Screen s);
  void retryScreen(Screen s);
};
