/*
 * Test doubles for the platform services: calls are recorded in memory and, where a call has a
 * result, it comes from queues or fields the test sets. Callbacks for adverts and games go through
 * post() instead of running inside the call, so a test sees them only once the posted calls run.
 * TestServices puts the doubles into the global services() and restores the earlier ones when it
 * is destroyed.
 */
#include "platform/test_services.h"

#include "platform/analytics.h"
#include "platform/desktop_os.h"
#include "platform/main_thread.h"

#include <algorithm>
#include <set>

namespace platform {

// ---- adverts ----

void ScriptedAdvertising::show(AdKind kind, std::function<void(AdOutcome)> done) {
  const bool fullScreen = kind != AdKind::Banner;
  // Refused without touching queue_, so the scripted outcome stays for a later request.
  if (fullScreen && held_) {  // one advert covers the screen at a time
    requests_.push_back({kind, AdOutcome::FailedToLoad});
    if (done) post([done = std::move(done)] { done(AdOutcome::FailedToLoad); });
    return;
  }
  // A scripted outcome wins over holdOpen. A held advert enters requests_ only when answer() gives
  // its outcome, so shownCount() leaves it out until then.
  if (fullScreen && holdOpen && queue_.empty()) {
    ++showing_;
    held_ = Held{kind, std::move(done)};
    coverGame(true);
    return;
  }
  const AdOutcome o = nextOutcome();
  if (!queue_.empty()) queue_.pop_front();
  requests_.push_back({kind, o});
  if (kind == AdKind::Banner) banner_ = true;
  else if (o != AdOutcome::FailedToLoad) ++showing_;
  finish(kind, o, std::move(done));
}

ScriptedAdvertising::ScriptedAdvertising() {
  requests_.reserve(64);
  ending_.reserve(8);
}

void ScriptedAdvertising::finish(AdKind kind, AdOutcome o, std::function<void(AdOutcome)> done) {
  // Narrower than the test in show(): an advert that failed to load never raised showing_, so
  // end() must not lower it.
  const bool fullScreen = kind != AdKind::Banner && o != AdOutcome::FailedToLoad;
  const bool earns = o == AdOutcome::Completed &&
                     (kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial);
  // The posted call carries only the number of its ending, so it allocates nothing.
  const uint32_t id = ++lastEnding_;
  ending_.push_back({id, kind, o, fullScreen, earns, std::move(done)});
  post([this, id] { end(id); });
}

void ScriptedAdvertising::end(uint32_t id) {
  // Endings run in the order they were posted: one before this one was dropped with the
  // queue (clearPending) and never runs.
  auto it = std::find_if(ending_.begin(), ending_.end(), [id](const Ending& e) { return e.id == id; });
  if (it == ending_.end()) return;
  // Taken out of ending_ before the callback runs, because done may show another advert and so add
  // to ending_. With endings 1 and 2 dropped and 3 posted, end(3) erases all three and runs only
  // the third.
  Ending e = std::move(*it);
  ending_.erase(ending_.begin(), it + 1);
  if (e.fullScreen) --showing_;
  // The reward comes before done, so the callback already finds it earned.
  if (e.earns) earnReward(e.kind);
  if (e.done) e.done(e.outcome);
}

bool ScriptedAdvertising::answer(AdOutcome o) {
  if (!held_) return false;
  Held h = std::move(*held_);
  // Emptied before coverGame() and the callback, so a new full-screen advert is no longer refused
  // because of this one.
  held_.reset();
  requests_.push_back({h.kind, o});
  // A held advert that "fails" was never seen: it stops covering the game like the others.
  if (o == AdOutcome::FailedToLoad) --showing_;
  coverGame(false);
  if (o == AdOutcome::FailedToLoad) {
    if (h.done) post([done = std::move(h.done)] { done(AdOutcome::FailedToLoad); });
    return true;
  }
  finish(h.kind, o, std::move(h.done));
  return true;
}

int ScriptedAdvertising::shownCount(AdKind kind) const {
  int n = 0;
  for (const auto& r : requests_) n += r.kind == kind && r.outcome != AdOutcome::FailedToLoad;
  return n;
}

void ScriptedAdvertising::clear() {
  // The held advert's callback is dropped uncalled. Endings already posted are left alone and
  // still run.
  if (held_) {
    held_.reset();
    --showing_;
    coverGame(false);
  }
  queue_.clear();
  requests_.clear();
  for (int& l : loads_) l = 0;
}

// ---- games ----

void ScriptedGamesService::signIn(std::function<void(bool ok)> done) {
  ++signInRequests;
  // With nothing scripted, signing in succeeds. The answer is picked now but signedIn_ changes in
  // the posted call, so a score reported right after signIn() still meets the old state.
  const bool ok = signInQueue_.empty() ? true : signInQueue_.front();
  if (!signInQueue_.empty()) signInQueue_.pop_front();
  post([this, ok, done = std::move(done)] {
    signedIn_ = ok;
    if (done) done(ok);
  });
}

void ScriptedGamesService::reportScore(std::string_view leaderboard, int64_t score,
                                       std::function<void(bool ok)> done) {
  // Decided at the time of the call; a score refused for lack of sign-in leaves no entry in
  // scores.
  const bool ok = signedIn_;
  if (ok) scores.emplace_back(std::string(leaderboard), score);
  if (done) post([ok, done = std::move(done)] { done(ok); });
}

void ScriptedGamesService::reportAchievement(std::string_view achievement, double progress,
                                             std::function<void(bool ok)> done) {
  const bool ok = signedIn_;
  if (ok) achievementReports.emplace_back(std::string(achievement), progress);
  if (done) post([ok, done = std::move(done)] { done(ok); });
}

// True for any recorded progress, even a partial one.
bool ScriptedGamesService::reported(std::string_view achievement) const {
  for (const auto& [id, p] : achievementReports)
    if (id == achievement) return true;
  return false;
}

// ---- analytics ----

std::string_view RecordingAnalytics::keep(std::string_view name) {
  // Static, and a set never moves its elements, so the returned views stay valid after the
  // recorder is gone.
  static std::set<std::string, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return *it;
}

void RecordingAnalytics::event(std::string_view name, const std::map<std::string, int64_t>& params) {
  events_.push_back({"events", keep(name), params});
}

void RecordingAnalytics::levelUp(int level) {
  events_.push_back({"events", keep(kLevelUpEvent), {{kLevelParam, level}}});
}

void RecordingAnalytics::customEvent(std::string_view name,
                                     const std::map<std::string, int64_t>& params) {
  events_.push_back({"custom", keep(name), params});
}

// Counts events that contain at least the given params: {a: 3, b: 10} matches {a: 3} but not {a:
// 4}, and empty params match every event of that name.
int RecordingAnalytics::count(std::string_view name,
                              const std::map<std::string, int64_t>& params) const {
  int n = 0;
  for (const Event& e : events_) {
    if (e.name != name) continue;
    bool all = true;
    for (const auto& [k, v] : params) {
      auto it = e.params.find(k);
      if (it == e.params.end() || it->second != v) {
        all = false;
        break;
      }
    }
    n += all;
  }
  return n;
}

// The pointer leads into events_, so don't keep it while further events are recorded. Null when
// the name was never recorded.
const RecordingAnalytics::Event* RecordingAnalytics::last(std::string_view name) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<std::string> RecordingAnalytics::names() const {
  std::vector<std::string> out;
  out.reserve(events_.size());
  for (const Event& e : events_) out.emplace_back(e.name);
  return out;
}

// ---- operating system ----

void RecordingOperatingSystem::sendToBackground() {
  ++backgroundCount;
  appWillEnterBackground();
}

bool RecordingOperatingSystem::openUrl(std::string_view url) {
  // Recorded before the check, so refused addresses are listed too; openUrlResult cannot make a
  // refused one succeed.
  openedUrls.emplace_back(url);
  return isAllowedUrl(url) && openUrlResult;
}

bool RecordingOperatingSystem::launchApp(std::string_view packageName) {
  launchedApps.emplace_back(packageName);
  return launchAppResult;
}

void RecordingOperatingSystem::shareText(std::string_view subject, std::string_view text) {
  shared.emplace_back(std::string(subject), std::string(text));
}

void RecordingOperatingSystem::quit() {
  // The process keeps running; only the count and the background call happen.
  ++quitCount;
  appWillEnterBackground();
}

// ---- installer ----

TestServices::TestServices() : previous_(services()) {
  // Calls left over from earlier must not run against the new services.
  clearPending();
  Services& s = services();
  s.prefs = &prefs;
  s.ads = &ads;
  s.games = &games;
  s.analytics = &analytics;
  s.os = &os;
  s.clock = &clock;
}

TestServices::~TestServices() {
  // Posted calls hold pointers to ads and games, so they are dropped before those members are
  // destroyed.
  clearPending();
  services() = previous_;
}

// Null goes back to the built-in prefs. The store is not owned and must outlive its use here.
void TestServices::usePrefs(PreferenceStore* store) { services().prefs = store ? store : &prefs; }

}  // namespace platform
