// Recording a run and playing it back.
//
// A recorder sits between the feeders of input (window, controller, autopilot) and the engine:
// just before each tick it copies the staged input and the frame time, and after the tick it
// takes a state hash once per second of recorded time. It also notes what the services answered
// (how adverts ended, sign-in results), through thin wrappers around the live services.
//
// A replayer is the only feeder during playback: it stages the recorded input, ticks with the
// recorded frame time and compares its hashes with the recorded ones. It runs on services of its
// own (the recorded profile in memory, the recorded service answers, analytics and the operating
// system as recording doubles), so playing a recording never touches the player's save data.
#pragma once

#include "app/recording.h"
#include "platform/clock.h"
#include "platform/house_ads.h"
#include "platform/test_services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Engine;
}

namespace app {

struct Options;

// The services a recording is played back on.
class ReplayServices {
 public:
  explicit ReplayServices(const Recording& r);
  ~ReplayServices();
  platform::TestServices doubles;

 private:
  // Gives the recorded readings in order; the last one again once they run out.
  class Clock : public platform::Clock {
   public:
    explicit Clock(const std::vector<ClockRun>& runs) : runs_(runs) {}
    platform::LocalTime now() override;

   private:
    const std::vector<ClockRun>& runs_;
    size_t run_ = 0;
    uint32_t used_ = 0;
  };
  std::unique_ptr<platform::HouseAds> houseAds_;
  Clock clock_;
};

class RunRecorder {
 public:
  // Starts a recording of the run `o` describes on the services installed now (it wraps their
  // advertising and games service to hear their answers); `seed` is the one the run uses.
  RunRecorder(const Options& o, uint32_t seed);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // Something the app did to the game outside its input; it goes with the next frame.
  void noteAction(RecordedAction a) { pendingActions_.push_back(std::move(a)); }
  // Just before a tick of `dt` s: copies the input staged for it.
  void beforeTick(eng::Engine& e, float dt);
  // Just after it: a checkpoint hash when a second of recorded time has passed.
  void afterTick(eng::Engine& e);
  // The end of the run: the final hash, kept in the recording and returned.
  uint64_t finish(eng::Engine& e);

  const Recording& recording() const { return rec_; }
  uint32_t framesRecorded() const { return static_cast<uint32_t>(rec_.frames.size()); }

 private:
  class Ads;
  class Games;
  class Clock;
  friend class Ads;
  friend class Games;
  friend class Clock;
  void heard(ServiceResult::Kind kind, uint8_t value);

  Recording rec_;
  std::vector<RecordedAction> pendingActions_;
  double seconds_ = 0;    // recorded time so far
  double nextCheck_ = 1;  // the next checkpoint's time
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<Games> games_;
  std::unique_ptr<Clock> clock_;
  platform::Clock* clockBefore_ = nullptr;  // services().clock as it was (null: the machine's)
};

class RunReplayer {
 public:
  explicit RunReplayer(Recording r);

  // Puts the shared values back as they stood when the recording started; before the first frame.
  void restoreShared() const;

  bool done() const { return next_ >= rec_.frames.size(); }
  uint32_t frame() const { return static_cast<uint32_t>(next_); }
  // What the app did before the next frame (do it before stageNext); call only while not done().
  const std::vector<RecordedAction>& nextActions() const { return rec_.frames[next_].actions; }
  // Stages the next frame's input (and screen size) and gives its frame time; call only while
  // not done().
  float stageNext(eng::Engine& e);
  // After that frame's tick: compares the checkpoint due there, if any.
  void afterTick(eng::Engine& e);
  // After the last frame: the final hash.
  uint64_t finish(eng::Engine& e);

  const Recording& recording() const { return rec_; }
  // The first checkpoint whose hash differed, if any.
  struct Divergence {
    uint32_t frame;
    double seconds;  // recorded time at that frame's end
    uint64_t got, want;
  };
  const std::optional<Divergence>& divergence() const { return divergence_; }
  // What the end of a replay says: "state hash HEX", then whether it matched; 0 when it did,
  // 1 otherwise.
  int report(uint64_t finalHash, std::ostream& out, std::ostream& err) const;

 private:
  Recording rec_;
  size_t next_ = 0;
  size_t nextCheckpoint_ = 0;
  double seconds_ = 0;
  std::optional<Divergence> divergence_;
};

// The pace of a replay shown in a window: each recorded frame is shown when as much real time
// has passed since the playback began as had passed in the recording by that frame's end. A
// display slower than the recording plays several recorded frames for each frame it shows (only
// the last is drawn); a faster one waits for the next frame's time. What it decides is the same
// game either way: the recorded frames are all played, with their own frame times.
class ReplayPace {
 public:
  // The most recorded frames played for one frame shown: past this (a stalled window, a very
  // slow display) the playback falls behind the recording rather than racing to catch up.
  static constexpr size_t kMostFramesPerShow = 30;

  explicit ReplayPace(const std::vector<RecordedFrame>& frames);

  struct Step {
    size_t frames = 0;       // recorded frames to play now (0 at the end)
    double waitSeconds = 0;  // to wait before playing them
    double lateBy = 0;       // s the playback gives up on catching up (add to its start time)
  };
  // With `next` the next recorded frame, `now` s of real time after the playback began.
  Step step(size_t next, double now) const;

 private:
  std::vector<double> ends_;  // recorded time at each frame's end; a frame counts for at most
                              // the longest frame the game itself takes
};

// Reads the recording `--replay` or `--benchmark` names and sets the run up as it was recorded
// (level, bike, scene, seed). False with the message to print; the run then exits with 2.
bool loadReplay(Options& o, Recording& out, std::string& error);

// How a race run ended, from the race's shared state.
enum class RaceEnd { Racing, LevelComplete, GameOver };
RaceEnd raceEnd();
// "level complete, score 1200, cash 300" and the like.
std::string raceSummary();

}  // namespace app
