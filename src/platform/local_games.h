// The games service on the desktop: a local player whose scores and achievement progress are
// kept in tables of the profile database, and in-game screens that list them.
// Sign-in always succeeds (the player is the computer's user); reports need a signed-in player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "platform/services.h"

namespace platform {

class ProfileDatabase;

// What the screens call the boards and achievements (the service's project set-up: on the desktop,
// data/games_service.json). An id missing from it is shown as it stands.
struct GamesCatalogue {
  struct Entry {
    std::string id, title, description;
  };
  std::vector<Entry> leaderboards;
  std::vector<Entry> achievements;  // in the order the achievements screen lists them

  const Entry* leaderboard(std::string_view id) const;
  const Entry* achievement(std::string_view id) const;
  // From the JSON text of the file; nullopt with the reason in `error`.
  static std::optional<GamesCatalogue> parse(const std::string& json, std::string& error);
  // data/games_service.json, or an empty catalogue (with one log line) when it cannot be read.
  static GamesCatalogue load();
};

class LocalGamesService : public GamesService {
 public:
  // `db` may be null (no database could be opened): results are then kept for this run only.
  explicit LocalGamesService(ProfileDatabase* db, GamesCatalogue catalogue = GamesCatalogue::load());
  ~LocalGamesService() override;

  void signIn(std::function<void(bool ok)> done) override;
  bool signedIn() override { return signedIn_; }
  void signOut() override { signedIn_ = false; }
  std::string playerName() override { return signedIn_ ? name_ : std::string(); }
  void reportScore(std::string_view leaderboard, int64_t score,
                   std::function<void(bool ok)> done = {}) override;
  void reportAchievement(std::string_view achievement, double progress,
                         std::function<void(bool ok)> done = {}) override;
  void showLeaderboard() override;
  void showAchievements() override;

  struct Score {
    std::string leaderboard;
    int64_t score = 0;
    std::string at;  // ISO time of the report
  };
  struct Achievement {
    std::string id;
    double progress = 0;   // 0..100, never lowered
    std::string unlockedAt;  // empty while locked
  };
  // Best scores of a board, highest first.
  std::vector<Score> bestScores(std::string_view leaderboard, int limit = 10) const;
  std::vector<Achievement> achievements() const;
  // The screen on show (leaderboard or achievements), nullptr when none.
  eng::GameObject* screen() const { return screen_.get(); }
  void closeScreen();

 private:
  // A fresh screen with its title and the player's name; returns the root the rows go under.
  eng::GameObject* openScreen(const std::string& title);
  ProfileDatabase* db_;
  GamesCatalogue catalogue_;
  std::string name_;
  bool signedIn_ = false;
  std::string lastBoard_;
  // Kept in memory when there is no database.
  std::vector<Score> memScores_;
  std::vector<Achievement> memAchievements_;
  eng::Ref<eng::GameObject> screen_;
};

}  // namespace platform
