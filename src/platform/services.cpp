/*
 * Holds the process-wide service pointers and the rules that are the same for every implementation
 * behind them. An interstitial request passes the cap, is timed, and then goes to the
 * implementation's show(), which reports back through coverGame() and earnReward(). Listener lists
 * are copied before they are called, and nothing here takes a lock.
 */
#include "platform/services.h"

#include "engine/log.h"
#include "platform/memory_prefs.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/time.h"

namespace platform {

PreferenceStore& prefs() {
  if (PreferenceStore* p = services().prefs) return *p;
  // One store for the whole process, so values set through it are still there on the next call;
  // this function does not carry them over to a store attached later.
  static MemoryPreferenceStore standIn;
  static bool said = false;
  if (!said) eng::logLine("prefs: no preference store is attached; values stay in memory only");
  said = true;
  return standIn;
}

Services& services() {
  static Services s;
  return s;
}

namespace {
struct AppStateListeners {
  std::vector<std::pair<int, std::function<void(bool)>>> list;
  int nextId = 1;
};
AppStateListeners& appState() {
  static AppStateListeners l;
  return l;
}
// Because of the copy, a listener removed by another during a round is still called in that round,
// and one added waits for the next.
void tellAppState(bool foreground) {
  // A listener may remove itself while being told: work on a copy.
  const auto listeners = appState().list;
  for (const auto& [id, fn] : listeners)
    if (fn) fn(foreground);
}
}  // namespace

void appWillEnterBackground() {
  if (auto* p = services().prefs) p->save();
  tellAppState(false);
}

void appDidEnterForeground() { tellAppState(true); }

int addAppStateListener(std::function<void(bool foreground)> fn) {
  const int id = appState().nextId++;
  appState().list.emplace_back(id, std::move(fn));
  return id;
}

void removeAppStateListener(int id) {
  std::erase_if(appState().list, [id](const auto& l) { return l.first == id; });
}

// Resumes the game if the service is destroyed while an advert still covers it.
Advertising::~Advertising() { coverGame(false); }

double Advertising::now() const { return clock_ ? clock_() : eng::Time::realtimeAsDouble(); }

void Advertising::raceStarted() {
  if (firstRaceAt_ < 0) firstRaceAt_ = now();
}

// With the default cap, a first race at 100 s refuses until 110 s, and an interstitial at 120 s
// refuses until 180 s; exactly 180 is allowed. A negative time means the event has not happened
// and refuses nothing.
bool Advertising::interstitialAllowed(AdMoment moment) const {
  if (moment == AdMoment::Resume && !cap_.onResume) return false;
  const double t = now();
  if (firstRaceAt_ >= 0 && t - firstRaceAt_ < cap_.afterFirstRace) return false;
  if (lastInterstitialAt_ >= 0 && t - lastInterstitialAt_ < cap_.minInterval) return false;
  return true;
}

bool Advertising::showInterstitial(AdMoment moment, std::function<void(AdOutcome)> done) {
  if (!interstitialAllowed(moment)) return false;
  // Recorded before show(), which may call `done` at once: a request made from there must already
  // meet the new interval. An advert that fails to load counts too.
  lastInterstitialAt_ = now();
  show(AdKind::Interstitial, std::move(done));
  return true;
}

void Advertising::coverGame(bool on) {
  eng::Engine* e = eng::Engine::currentOrNull();
  // Without a current engine nothing is recorded, so the matching call with false does nothing.
  if (on && !coveredEngine_ && e) {
    e->suspend();
    coveredEngine_ = e;
  } else if (!on && coveredEngine_) {
    // Only the engine that was suspended is resumed; one made since is left alone.
    if (e == coveredEngine_) e->resume();
    coveredEngine_ = nullptr;
  }
}

int Advertising::addRewardListener(std::function<void(AdKind)> fn) {
  const int id = nextListenerId_++;
  rewardListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Advertising::removeRewardListener(int id) {
  std::erase_if(rewardListeners_, [id](const auto& l) { return l.first == id; });
}

void Advertising::earnReward(AdKind kind) {
  // A listener may remove itself (or others) while being told: work on a copy.
  const auto listeners = rewardListeners_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn(kind);
}

bool isAllowedUrl(std::string_view url) {
  const size_t colon = url.find(':');
  // Refuses "http:", where the colon at 4 is the last of 5 characters.
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  // The cast keeps bytes from 0x80 up out of the control range where char is signed.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace platform
