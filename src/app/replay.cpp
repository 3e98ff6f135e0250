/*
 * Records a run of the game and plays it back, comparing state hashes to tell whether both went
 * the same way. While recording, wrappers take the place of the advertising, games and clock
 * pointers in platform::services() and note what each answers, while beforeTick and afterTick
 * bracket every tick to store its input and its checkpoints. For playback, loadReplay reads the
 * recording into the options, ReplayServices installs services fed from it, and RunReplayer stages
 * one frame per tick. Both sides hash with the same raceStateHash arguments, so their results can
 * be compared. The service pointers are process-wide, so each destructor puts back those it still
 * owns.
 */
#include "app/replay.h"

#include "app/cli.h"
#include "app/race_hash.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace app {

namespace {

// The profile as it stands, when the store can be listed (both of ours can).
platform::PrefTable snapshotProfile() {
  // dynamic_cast gives null for a null pointer as well as for a store of another class, so both
  // cases end in an empty table.
  if (auto* t = dynamic_cast<platform::TablePreferenceStore*>(platform::services().prefs)) return t->table();
  return {};
}

}  // namespace

// ---- the services of a playback ----

ReplayServices::ReplayServices(const Recording& r) : clock_(r.clock) {
  // clock_ holds a reference to r.clock rather than a copy, so the recording has to outlive this
  // object.
  platform::services().clock = &clock_;
  // Each value goes back under the type it was stored with. std::get in the last branch relies on
  // text being the one type left after int32_t and float.
  for (const auto& [key, value] : r.profile.entries()) {
    if (auto* i = std::get_if<int32_t>(&value)) doubles.prefs.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) doubles.prefs.setFloat(key, *f);
    else doubles.prefs.setString(key, std::get<std::string>(value));
  }
  // Adverts and sign-ins go into separate queues, each in recorded order. The frame number of a
  // result is not used here: an answer is taken when the game asks for it.
  for (const ServiceResult& s : r.results) {
    if (s.kind == ServiceResult::Kind::Advert) doubles.ads.push(static_cast<platform::AdOutcome>(s.value));
    else doubles.games.pushSignIn(s.value != 0);
  }
  doubles.games.setSignedIn(r.signedIn);
  // The desktop's adverts are part of the game's own screens, run by the recorded touches and
  // frame times: they play again rather than being told how they ended.
  if (r.houseAds) {
    houseAds_ = std::make_unique<platform::HouseAds>();
    platform::services().ads = houseAds_.get();
  }
}

// With runs {100 s, 2 calls} and {105 s, 1 call} the readings are 100, 100, 105, and then 105 for
// every later call. With no runs at all it gives the epoch.
platform::LocalTime ReplayServices::Clock::now() {
  if (runs_.empty()) return platform::LocalTime{};
  if (run_ >= runs_.size()) return platform::LocalTime{std::chrono::seconds{runs_.back().seconds}};
  const ClockRun& c = runs_[run_];
  if (++used_ == c.calls) {
    ++run_;
    used_ = 0;
  }
  return platform::LocalTime{std::chrono::seconds{c.seconds}};
}

// clock_ and houseAds_ are declared after doubles, so they are destroyed before it. The global
// pointers move to the doubles first so that they do not point at a member already gone, and a
// pointer someone else has replaced since is left alone.
ReplayServices::~ReplayServices() {
  if (platform::services().clock == &clock_) platform::services().clock = &doubles.clock;
  if (houseAds_ && platform::services().ads == houseAds_.get()) platform::services().ads = &doubles.ads;
}

// ---- recording ----

// Passes everything through to the live advertising and notes how each advert ended.
class RunRecorder::Ads : public platform::Advertising {
 public:
  // A reward from the inner service arrives through this listener and is announced again by the
  // wrapper itself. The lambda holds `this`, so the destructor must remove it by the id kept here.
  Ads(RunRecorder& r, platform::Advertising& inner) : rec_(r), inner_(inner) {
    listener_ = inner_.addRewardListener([this](platform::AdKind k) { earnReward(k); });
  }
  ~Ads() override { inner_.removeRewardListener(listener_); }
  void load(platform::AdKind k) override { inner_.load(k); }
  bool isAvailable(platform::AdKind k) override { return inner_.isAvailable(k); }
  // The outcome is noted before the game's callback runs, so anything that callback sets off is
  // recorded after it. The wrapper must still exist when the advert ends, as the lambda holds
  // `this`.
  void show(platform::AdKind k, std::function<void(platform::AdOutcome)> done = {}) override {
    inner_.show(k, [this, done = std::move(done)](platform::AdOutcome o) {
      rec_.heard(ServiceResult::Kind::Advert, static_cast<uint8_t>(o));
      if (done) done(o);
    });
  }
  void showBanner(bool top) override { inner_.showBanner(top); }
  void hideBanner() override { inner_.hideBanner(); }
  bool bannerVisible() override { return inner_.bannerVisible(); }
  bool showing() override { return inner_.showing(); }
  platform::Advertising& inner() { return inner_; }

 private:
  RunRecorder& rec_;
  platform::Advertising& inner_;
  int listener_ = 0;
};

// Passes everything through to the live games service and notes each sign-in's answer.
class RunRecorder::Games : public platform::GamesService {
 public:
  Games(RunRecorder& r, platform::GamesService& inner) : rec_(r), inner_(inner) {}
  void signIn(std::function<void(bool)> done) override {
    inner_.signIn([this, done = std::move(done)](bool ok) {
      // Stored as 1 or 0, which ReplayServices turns back into a bool with `value != 0`.
      rec_.heard(ServiceResult::Kind::SignIn, ok ? 1 : 0);
      if (done) done(ok);
    });
  }
  bool signedIn() override { return inner_.signedIn(); }
  void signOut() override { inner_.signOut(); }
  std::string playerName() override { return inner_.playerName(); }
  void reportScore(std::string_view board, int64_t score, std::function<void(bool)> done = {}) override {
    inner_.reportScore(board, score, std::move(done));
  }
  void reportAchievement(std::string_view a, double progress, std::function<void(bool)> done = {}) override {
    inner_.reportAchievement(a, progress, std::move(done));
  }
  void showLeaderboard() override { inner_.showLeaderboard(); }
  void showAchievements() override { inner_.showAchievements(); }
  platform::GamesService& inner() { return inner_; }

 private:
  RunRecorder& rec_;
  platform::GamesService& inner_;
};

// Passes the live clock's readings on and notes them, runs of the same second as one.
class RunRecorder::Clock : public platform::Clock {
 public:
  Clock(RunRecorder& r, platform::Clock& inner) : rec_(r), inner_(inner) {}
  // Readings of 100, 100 and 101 s become the runs {100, 2} and {101, 1}. A run whose count has
  // reached UINT32_MAX is followed by a new run of the same second, as one more call would wrap
  // the count to 0.
  platform::LocalTime now() override {
    const platform::LocalTime t = inner_.now();
    const int64_t s = t.time_since_epoch().count();
    std::vector<ClockRun>& runs = rec_.rec_.clock;
    if (!runs.empty() && runs.back().seconds == s && runs.back().calls < UINT32_MAX) ++runs.back().calls;
    else runs.push_back({s, 1});
    return t;
  }

 private:
  RunRecorder& rec_;
  platform::Clock& inner_;
};

// Everything about the start of the run is read before the wrappers go in, so it describes the
// live services. A level or bike that was not given is stored as 0, which loadReplay turns back
// into "not given".
RunRecorder::RunRecorder(const Options& o, uint32_t seed) {
  rec_.build = versionText();
  rec_.seed = seed;
  rec_.level = o.level.value_or(0);
  rec_.bike = o.bike.value_or(0);
  rec_.scene = o.scene;
  rec_.profile = snapshotProfile();
  // The race's own fields start from their defaults at every race start; what lives for the
  // whole process is what an earlier race may have left.
  for (const std::string& name : eng::Inspector::names())
    if (eng::Inspector::keepOf(name) == eng::Keep::process)
      if (auto v = eng::Inspector::get(name)) rec_.shared.emplace_back(name, std::move(*v));
  platform::Services& s = platform::services();
  // This test has to come before s.ads is replaced, because the wrapper is not a HouseAds and the
  // cast would then give null.
  rec_.houseAds = dynamic_cast<platform::HouseAds*>(s.ads) != nullptr;
  if (s.ads) {
    ads_ = std::make_unique<Ads>(*this, *s.ads);
    s.ads = ads_.get();
  }
  if (s.games) {
    rec_.signedIn = s.games->signedIn();
    games_ = std::make_unique<Games>(*this, *s.games);
    s.games = games_.get();
  }
  // The raw pointer is kept apart from the wrapped clock because it may be null, and the
  // destructor must put back exactly that.
  clockBefore_ = s.clock;
  clock_ = std::make_unique<Clock>(*this, platform::clock());
  s.clock = clock_.get();
}

// Runs while the wrappers still exist, since members are destroyed after this body. Each pointer
// is restored only if it is still the recorder's own.
RunRecorder::~RunRecorder() {
  platform::Services& s = platform::services();
  if (ads_ && s.ads == ads_.get()) s.ads = &ads_->inner();
  if (games_ && s.games == games_.get()) s.games = &games_->inner();
  if (clock_ && s.clock == clock_.get()) s.clock = clockBefore_;
}

// beforeTick has already added the current frame, so an answer heard during the third tick is
// filed under index 2. One heard before the first frame goes to frame 0.
void RunRecorder::heard(ServiceResult::Kind kind, uint8_t value) {
  const uint32_t frame = rec_.frames.empty() ? 0 : static_cast<uint32_t>(rec_.frames.size() - 1);
  rec_.results.push_back({frame, kind, value});
}

// The frame has to be added before the tick, because heard and afterTick both take the last
// element as the current frame. The swap hands over the pending actions and leaves an empty list
// for the next frame.
void RunRecorder::beforeTick(eng::Engine& e, float dt) {
  const eng::InputState& in = e.stagedInput();
  RecordedFrame& f = rec_.frames.emplace_back();
  f.dt = dt;
  f.acceleration = in.acceleration;
  f.held = in.held;
  f.touches = in.touches;
  f.screenW = eng::Screen::width();
  f.screenH = eng::Screen::height();
  f.actions.swap(pendingActions_);
}

void RunRecorder::afterTick(eng::Engine& e) {
  if (rec_.frames.empty()) return;
  seconds_ += rec_.frames.back().dt;
  // The 1e-9 lets a sum of frame times that lands a hair short of a whole second still count. One
  // long frame gives one checkpoint: a step from 0.9 to 3.4 s stores one hash and moves nextCheck_
  // from 1 to 4.
  if (seconds_ + 1e-9 < nextCheck_) return;
  while (nextCheck_ <= seconds_ + 1e-9) nextCheck_ += 1;
  rec_.checkpoints.push_back({static_cast<uint32_t>(rec_.frames.size() - 1),
                              raceStateHash(e, rec_.profile, platform::prefs())});
}

uint64_t RunRecorder::finish(eng::Engine& e) {
  rec_.finalHash = raceStateHash(e, rec_.profile, platform::prefs());
  return rec_.finalHash;
}

// ---- playback ----

RunReplayer::RunReplayer(Recording r) : rec_(std::move(r)) {}

// A value the inspector refuses is logged and skipped; the remaining ones are still restored and
// the replay goes on.
void RunReplayer::restoreShared() const {
  for (const auto& [name, value] : rec_.shared)
    if (!eng::Inspector::set(name, value))
      eng::logLine("the recording's shared value " + name + " = \"" + value + "\" does not fit this build");
}

// next_ does not move here but in afterTick, so nextActions, stageNext and afterTick all refer to
// the same frame if called in that order, with the tick between the last two.
float RunReplayer::stageNext(eng::Engine& e) {
  const RecordedFrame& f = rec_.frames[next_];
  eng::InputState& in = e.stagedInput();
  in.acceleration = f.acceleration;
  in.held = f.held;
  in.touches = f.touches;
  if (eng::Screen::width() != f.screenW || eng::Screen::height() != f.screenH)
    eng::Screen::setSize(f.screenW, f.screenH);
  return f.dt;
}

// Checkpoints are recorded in rising frame order, so one cursor is enough: a frame that is not the
// one at the cursor has none.
void RunReplayer::afterTick(eng::Engine& e) {
  seconds_ += rec_.frames[next_].dt;
  const uint32_t frame = static_cast<uint32_t>(next_++);
  if (nextCheckpoint_ >= rec_.checkpoints.size() || rec_.checkpoints[nextCheckpoint_].frame != frame)
    return;
  const Checkpoint& c = rec_.checkpoints[nextCheckpoint_++];
  // The first difference is the one kept. The cursor has already moved on, so later checkpoints
  // are passed over without hashing.
  if (divergence_) return;
  const uint64_t h = raceStateHash(e, rec_.profile, platform::prefs());
  if (h != c.hash) divergence_ = Divergence{frame, seconds_, h, c.hash};
}

uint64_t RunReplayer::finish(eng::Engine& e) { return raceStateHash(e, rec_.profile, platform::prefs()); }

// Success needs both an equal final hash and no failed checkpoint, so a run that strayed and came
// back to the same end still returns 1.
int RunReplayer::report(uint64_t finalHash, std::ostream& out, std::ostream& err) const {
  out << "state hash " << hashText(finalHash) << "\n";
  if (finalHash == rec_.finalHash && !divergence_) return 0;
  char secs[32];
  if (divergence_) {
    std::snprintf(secs, sizeof secs, "%.2f", divergence_->seconds);
    err << "motomelee: the replay diverged at frame " << divergence_->frame << " (" << secs
        << " s): state hash " << hashText(divergence_->got) << ", recorded "
        << hashText(divergence_->want) << "\n";
  } else {
    // No checkpoint differed, so the runs parted after the last one; frame 0 stands in when there
    // were none.
    const uint32_t after = rec_.checkpoints.empty() ? 0 : rec_.checkpoints.back().frame;
    err << "motomelee: the replay diverged after frame " << after
        << ", its last checkpoint: state hash at the end " << hashText(finalHash) << ", recorded "
        << hashText(rec_.finalHash) << "\n";
  }
  err << "motomelee: to see what differs, trace the recorded run and this replay with --trace-state FILE"
         " and compare the two files\n";
  return 1;
}

// ---- the pace of a replay in a window ----

ReplayPace::ReplayPace(const std::vector<RecordedFrame>& frames) {
  // Turns frame times into running totals: 0.02 and 0.03 s become ends of 0.02 and 0.05. A time
  // that is not finite counts as 0, since one NaN would spoil every later total. No total is below
  // the one before, which the binary search in step needs.
  ends_.reserve(frames.size());
  double t = 0;
  for (const RecordedFrame& f : frames) {
    // A frame that lasted longer (a window dragged, the machine asleep) was only ever this long
    // for the game: no replay waits minutes for it.
    const float dt = std::isfinite(f.dt) ? std::clamp(f.dt, 0.0f, eng::Time::kMaximumDeltaTime) : 0.0f;
    t += static_cast<double>(dt);
    ends_.push_back(t);
  }
}

// With ends at 0.1, 0.2 and 0.3, next = 0 and now = 0.25, two frames are due and both play at
// once. At now = 0.05 it asks for one frame after a wait of 0.05 s. Past the end it returns zeros.
ReplayPace::Step ReplayPace::step(size_t next, double now) const {
  Step s;
  if (next >= ends_.size()) return s;
  if (ends_[next] > now) {
    s.frames = 1;
    s.waitSeconds = ends_[next] - now;
    return s;
  }
  // Every frame whose time has come, up to the most for one shown frame.
  const size_t due = static_cast<size_t>(std::upper_bound(ends_.begin() + static_cast<long>(next), ends_.end(), now) -
                                         (ends_.begin() + static_cast<long>(next)));
  s.frames = std::min(due, kMostFramesPerShow);
  // Measured from the end of the last frame played. With ends every 0.1 s, next = 0 and now =
  // 5.05, 50 frames are due, 30 play up to 3.0 s, and lateBy is 2.05. Adding that to the start
  // time makes the clock agree with the frame just shown.
  if (due > kMostFramesPerShow) s.lateBy = now - ends_[next + s.frames - 1];
  return s;
}

// The replay path wins when both are set. The options change only after the file has been read and
// found to have frames, so a failure leaves them as they were.
bool loadReplay(Options& o, Recording& out, std::string& error) {
  const std::string& path = !o.replay.empty() ? o.replay : o.benchmark;
  if (auto e = readRecording(path, versionText(), out)) {
    error = "cannot play " + e->message;
    return false;
  }
  if (out.frames.empty()) {
    error = "cannot play " + path + ": it has no frames";
    return false;
  }
  o.seed = out.seed;
  o.level = out.level ? std::optional<int>(out.level) : std::nullopt;
  o.bike = out.bike ? std::optional<int>(out.bike) : std::nullopt;
  o.scene = out.scene;
  o.autopilot = false;  // the recorded input already holds what the autopilot did
  return true;
}

// ---- how a race ends ----

RaceEnd raceEnd() {
  // Any mode other than these two counts as Racing.
  if (endlessmodeGraphics::gameMode == endlessmodeGraphics::kLevelComplete) return RaceEnd::LevelComplete;
  if (endlessmodeGraphics::gameMode == endlessmodeGraphics::kGameOver) return RaceEnd::GameOver;
  return RaceEnd::Racing;
}

std::string raceSummary() {
  // The text reads like "level complete, score 1200, knocked out 3, deaths 1". The score comes
  // from turnLevelcontrols when bikeCount is 2 and from heavyBikeTurnControls otherwise; timeover
  // from either class changes the wording of a game over alone.
  const bool timeover = heavyBikeTurnControls::timeover || turnLevelcontrols::timeover;
  const int score = bikeSelection::bikeCount == 2 ? turnLevelcontrols::score : heavyBikeTurnControls::score;
  const char* how = raceEnd() == RaceEnd::LevelComplete ? "level complete"
                    : raceEnd() == RaceEnd::Racing      ? "still racing"
                    : timeover                          ? "game over (time over at the finish)"
                                                        : "game over";
  return std::string(how) + ", score " + std::to_string(score) + ", knocked out " +
         std::to_string(endlessmodeGraphics::crashedOpponent) + ", deaths " +
         std::to_string(endlessmodeGraphics::reviveCounter);
}

}  // namespace app
