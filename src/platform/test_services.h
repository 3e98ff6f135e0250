// Scriptable doubles of every service, for tests and scripted runs, and an installer that puts
// them in platform::services() for its lifetime.
//
// Callbacks (advert endings, sign-in and report results) are posted like the real services do
// and arrive at the next platform::runPending() — every frame once platform::attachTo(engine)
// has run, or by hand in tests without an engine.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"

namespace platform {

// Adverts end as told, one outcome per request, in order; Completed when nothing was queued.
// With `holdOpen`, a full-screen advert with nothing queued stays open, covering the game (the
// engine suspended), until answer() ends it, as a player watching it would.
class ScriptedAdvertising : public Advertising {
 public:
  ScriptedAdvertising();
  void load(AdKind kind) override { ++loads_[static_cast<size_t>(kind)]; }
  // False when the next request is scripted to fail to load.
  bool isAvailable(AdKind) override { return nextOutcome() != AdOutcome::FailedToLoad; }
  void show(AdKind kind, std::function<void(AdOutcome)> done = {}) override;
  void showBanner(bool top) override { banner_ = true; bannerTop_ = top; }
  void hideBanner() override { banner_ = false; }
  bool bannerVisible() override { return banner_; }
  bool showing() override { return showing_ > 0; }

  void push(AdOutcome o) { queue_.push_back(o); }
  bool holdOpen = false;
  // Ends the advert held open with `o`; false when none is open.
  bool answer(AdOutcome o);
  bool holding() const { return held_.has_value(); }
  AdOutcome nextOutcome() const { return queue_.empty() ? AdOutcome::Completed : queue_.front(); }
  size_t queued() const { return queue_.size(); }
  struct Request {
    AdKind kind;
    AdOutcome outcome;
  };
  const std::vector<Request>& requests() const { return requests_; }
  int shownCount(AdKind kind) const;
  int loadCount(AdKind kind) const { return loads_[static_cast<size_t>(kind)]; }
  bool bannerTop() const { return bannerTop_; }
  void clear();

 private:
  void finish(AdKind kind, AdOutcome o, std::function<void(AdOutcome)> done);
  void end(uint32_t id);
  // Adverts that have ended, waiting for their posted ending to run.
  struct Ending {
    uint32_t id;
    AdKind kind;
    AdOutcome outcome;
    bool fullScreen, earns;
    std::function<void(AdOutcome)> done;
  };
  std::vector<Ending> ending_;
  uint32_t lastEnding_ = 0;
  struct Held {
    AdKind kind;
    std::function<void(AdOutcome)> done;
  };
  std::optional<Held> held_;
  std::deque<AdOutcome> queue_;
  std::vector<Request> requests_;
  int loads_[5] = {};
  int showing_ = 0;
  bool banner_ = false;
  bool bannerTop_ = true;
};

// Sign-in answers as told (one result per request, true when nothing was queued); reports
// succeed while signed in and are recorded.
class ScriptedGamesService : public GamesService {
 public:
  void signIn(std::function<void(bool ok)> done) override;
  bool signedIn() override { return signedIn_; }
  void signOut() override { signedIn_ = false; }
  std::string playerName() override { return signedIn_ ? name : std::string(); }
  void reportScore(std::string_view leaderboard, int64_t score,
                   std::function<void(bool ok)> done = {}) override;
  void reportAchievement(std::string_view achievement, double progress,
                         std::function<void(bool ok)> done = {}) override;
  void showLeaderboard() override { ++leaderboardShown; }
  void showAchievements() override { ++achievementsShown; }

  void pushSignIn(bool ok) { signInQueue_.push_back(ok); }
  void setSignedIn(bool on) { signedIn_ = on; }
  std::string name = "Player";
  int signInRequests = 0;
  int leaderboardShown = 0;
  int achievementsShown = 0;
  std::vector<std::pair<std::string, int64_t>> scores;        // accepted reports
  std::vector<std::pair<std::string, double>> achievementReports;  // accepted reports
  bool reported(std::string_view achievement) const;

 private:
  std::deque<bool> signInQueue_;
  bool signedIn_ = false;
};

class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string channel;  // "events" or "custom"
    std::string_view name;  // lives as long as the process
    std::map<std::string, int64_t> params;
  };
  RecordingAnalytics() { events_.reserve(256); }
  void event(std::string_view name, const std::map<std::string, int64_t>& params = {}) override;
  void levelUp(int level) override;
  void customEvent(std::string_view name, const std::map<std::string, int64_t>& params = {}) override;

  const std::vector<Event>& events() const { return events_; }
  // Events of that name (any channel) whose params include every pair of `params`.
  int count(std::string_view name, const std::map<std::string, int64_t>& params = {}) const;
  bool has(std::string_view name, const std::map<std::string, int64_t>& params = {}) const {
    return count(name, params) > 0;
  }
  const Event* last(std::string_view name) const;
  std::vector<std::string> names() const;  // in order
  void clear() { events_.clear(); }

 private:
  // The name's lasting copy, shared by every recorder of the process, so an event sent again
  // (also to a later recorder) allocates no copy of its name.
  static std::string_view keep(std::string_view name);
  std::vector<Event> events_;
};

// Records every call; openUrl applies the desktop's address rule and then answers
// `openUrlResult`; launchApp answers `launchAppResult` (false: nothing is installed).
class RecordingOperatingSystem : public OperatingSystem {
 public:
  void sendToBackground() override;
  bool openUrl(std::string_view url) override;
  bool launchApp(std::string_view packageName) override;
  void shareText(std::string_view subject, std::string_view text) override;
  void quit() override;

  bool openUrlResult = true;
  bool launchAppResult = false;
  int backgroundCount = 0;
  int quitCount = 0;
  std::vector<std::string> openedUrls;     // every address asked for (refused ones too)
  std::vector<std::string> launchedApps;
  std::vector<std::pair<std::string, std::string>> shared;  // subject, text
};

// Installs fresh doubles as platform::services() and restores the previous ones on exit. Queued
// callbacks are dropped at both ends, so one test's leftovers never reach the next.
class TestServices {
 public:
  TestServices();
  ~TestServices();
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;

  // Uses another store (a SQLite one, say) in place of `prefs`; nullptr returns to `prefs`.
  void usePrefs(PreferenceStore* store);

  MemoryPreferenceStore prefs;
  ScriptedAdvertising ads;
  ScriptedGamesService games;
  RecordingAnalytics analytics;
  RecordingOperatingSystem os;
  // Stands at kTestEpoch until a test sets or advances it.
  SetClock clock{kTestEpoch};
  static constexpr LocalTime kTestEpoch =
      std::chrono::local_days{std::chrono::year{2024} / 3 / 9} + std::chrono::hours{7};

 private:
  Services previous_;
};

}  // namespace platform
