// The narrow interfaces through which the game reaches the outside world: the preference
// store, advertising, the games service, analytics and the operating system. Each has a desktop
// implementation and a scriptable test double; the game reaches them only through services().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Durable typed key/value entries (the player profile lives here). Keys are case-sensitive and
// a key keeps one type. Reads of absent keys give the default.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual int getInt(std::string_view key, int def = 0) = 0;
  virtual float getFloat(std::string_view key, float def = 0.0f) = 0;
  virtual std::string getString(std::string_view key, std::string_view def = "") = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) = 0;
  // Makes every write durable (also against a power loss).
  virtual void save() = 0;
};

enum class AdKind : uint8_t { Interstitial, Rewarded, RewardedInterstitial, Banner, AppOpen };

// How an advert ended.
enum class AdOutcome : uint8_t { Completed, Skipped, FailedToLoad };

// How often interstitials may cover the game, as an advert service caps them.
struct InterstitialCap {
  double minInterval = 60;     // seconds of play from one interstitial to the next
  double afterFirstRace = 10;  // none sooner than this after the first race starts
  bool onResume = false;       // resuming play shows none
};

// Why the game asks for an interstitial.
enum class AdMoment : uint8_t { Other, Resume };

class Advertising {
 public:
  virtual ~Advertising();
  virtual void load(AdKind kind) = 0;
  virtual bool isAvailable(AdKind kind) = 0;
  // Shows an advert; `done` is called (on the main thread, from a later frame or at once) with
  // how it ended. A rewarded kind earns its reward only with AdOutcome::Completed.
  virtual void show(AdKind kind, std::function<void(AdOutcome)> done = {}) = 0;
  virtual void showBanner(bool top) = 0;
  virtual void hideBanner() = 0;
  virtual bool bannerVisible() = 0;
  // True while a full-screen advert covers the game.
  virtual bool showing() = 0;

  // The interstitial cap, a setting of the service, counted on its clock.
  void setInterstitialCap(const InterstitialCap& cap) { cap_ = cap; }
  const InterstitialCap& interstitialCap() const { return cap_; }
  // The cap's clock in seconds; by default the engine's real time, which stands still while an
  // advert covers the game, so it counts seconds of play.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  double now() const;
  // The first race has started: the cap's grace begins (later calls change nothing).
  void raceStarted();
  // Shows an interstitial unless the cap refuses one now. True when it was shown.
  bool showInterstitial(AdMoment moment, std::function<void(AdOutcome)> done = {});
  // True when the cap allows an interstitial now (nothing is recorded).
  bool interstitialAllowed(AdMoment moment) const;

  // The user-earned-reward notification: called (on the main thread) when a rewarded kind has
  // run to its end, before its `done` reports Completed. Returns an id for removal.
  int addRewardListener(std::function<void(AdKind)> fn);
  void removeRewardListener(int id);

 protected:
  // Implementations call this when a reward is earned.
  void earnReward(AdKind kind);
  // A full-screen advert starts (true) or stops covering the game: the engine is suspended
  // under it, as a phone stops the game under an advert. Unbalanced calls are ignored.
  void coverGame(bool on);

 private:
  InterstitialCap cap_;
  std::function<double()> clock_;
  double firstRaceAt_ = -1;        // when the first race started; < 0 before
  double lastInterstitialAt_ = -1;  // when the last interstitial was shown; < 0 before
  void* coveredEngine_ = nullptr;  // the engine suspended by coverGame, compared only
  std::vector<std::pair<int, std::function<void(AdKind)>>> rewardListeners_;
  int nextListenerId_ = 1;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual void signIn(std::function<void(bool ok)> done) = 0;
  virtual bool signedIn() = 0;
  // Ends the session; signedIn() is false afterwards.
  virtual void signOut() {}
  virtual std::string playerName() = 0;
  virtual void reportScore(std::string_view leaderboard, int64_t score,
                           std::function<void(bool ok)> done = {}) = 0;
  // Progress 0..100; 100 unlocks.
  virtual void reportAchievement(std::string_view achievement, double progress,
                                 std::function<void(bool ok)> done = {}) = 0;
  virtual void showLeaderboard() = 0;
  virtual void showAchievements() = 0;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void event(std::string_view name, const std::map<std::string, int64_t>& params = {}) = 0;
  virtual void levelUp(int level) = 0;
  // The engine's custom events (separate channel).
  virtual void customEvent(std::string_view name,
                           const std::map<std::string, int64_t>& params = {}) = 0;
};

class Clock;

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;
  virtual void sendToBackground() = 0;
  // Opens an http, https or market address; false when refused or it could not be started.
  virtual bool openUrl(std::string_view url) = 0;
  // Launches another app by package name; false when it is not installed.
  virtual bool launchApp(std::string_view packageName) = 0;
  virtual void shareText(std::string_view subject, std::string_view text) = 0;
  virtual void quit() = 0;
};

// The live set of services. The app installs the desktop ones; tests install doubles.
struct Services {
  PreferenceStore* prefs = nullptr;
  Advertising* ads = nullptr;
  GamesService* games = nullptr;
  Analytics* analytics = nullptr;
  OperatingSystem* os = nullptr;
  Clock* clock = nullptr;  // the local date and time (platform/clock.h); null: the machine's
};
Services& services();
// The attached preference store; before one is attached (or after it is taken away) an in-memory
// store stands in, said once in the log, so a caller never meets a null store.
PreferenceStore& prefs();

// True for an address this game may hand to the system: scheme http, https or market
// (any case), something after the colon, and no control characters.
bool isAllowedUrl(std::string_view url);

// The app is going to the background (or quitting): makes the profile durable, then tells
// the application-state listeners (with false).
void appWillEnterBackground();
// The app is back in the foreground: tells the listeners (with true).
void appDidEnterForeground();
// Application-state notifications; the id removes the listener again.
int addAppStateListener(std::function<void(bool foreground)> fn);
void removeAppStateListener(int id);

}  // namespace platform
