/*
 * Drives a game frame by frame, either at a fixed step until the race ends or through a replay
 * until it is done, and turns the outcome into a status code. A race run closes its recording
 * through finishRecording whether or not the race ended.
 */
#include "app/race_run.h"

#include "app/game.h"
#include "app/race_hash.h"
#include "app/replay.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "platform/services.h"

#include <cstdio>
#include <iostream>

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

}  // namespace

int raceToTheEnd(Game& g) {
  const double t0 = eng::Time::timeAsDouble();
  // The race's mode is shared state that the race resets when it starts: an end is one that
  // follows racing, not what a previous race left behind.
  bool racing = false;
  int64_t frames = 0;
  // A race ending on the 600th frame breaks out before the increment, with frames at 599; hence
  // the + 1 in the summary below.
  for (; frames < kRaceFrameLimit && !g.quitRequested(); ++frames) {
    g.frame(kFrame);
    const RaceEnd end = raceEnd();
    if (end == RaceEnd::Racing) racing = true;
    else if (racing) break;
  }
  const std::string level = "level " + std::to_string(g.options().level.value_or(0));
  // Quitting early lands here as well as running out of frames. The recording is still written,
  // but the run returns 1 however that goes.
  if (raceEnd() == RaceEnd::Racing || !racing) {
    std::cerr << "motomelee: " << level << ": the race had not ended after " << frames
              << " frames\n";
    finishRecording(g);
    return 1;
  }
  std::cout << level << ": " << raceSummary() << ", " << seconds(eng::Time::timeAsDouble() - t0)
            << " s of game time in " << frames + 1 << " frames\n";
  return finishRecording(g);
}

int replayHeadless(Game& g) {
  RunReplayer& r = *g.replayer();
  while (!r.done()) g.frame(0);
  if (raceEnd() != RaceEnd::Racing) std::cout << "replayed " << raceSummary() << "\n";
  return r.report(r.finish(g.engine()), std::cout, std::cerr);
}

int finishRecording(Game& g) {
  RunRecorder* rec = g.recorder();
  if (!rec) return 0;
  // finish comes before the write, and its hash is printed even if the file then cannot be saved.
  std::cout << "state hash " << hashText(rec->finish(g.engine())) << "\n";
  std::string error;
  if (!writeRecording(g.options().record, rec->recording(), error)) {
    std::cerr << "motomelee: the recording was not saved: " << error << "\n";
    return 1;
  }
  std::cout << "recorded " << rec->framesRecorded() << " frames to " << g.options().record << "\n";
  return 0;
}

}  // namespace app
