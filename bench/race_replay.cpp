// The level-1 race played back from bench/level01.mmr, headless: the same input every run, so
// the figures move only when the game does, never when the autopilot changes its mind. Reports
// how many seconds of game time one second of wall time plays, the time of one frame (game logic
// and physics; no autopilot), the heap allocations of a frame, and whether the replay still ends
// on its recorded state (`diverged` 1: the race now plays differently, so the figures are of
// another race; re-record it, see below). MM_RECORDING=FILE plays another recording.
//
// The recording is of the build's version; after a version change, record it again (one line):
//   build/motomelee --headless --data-dir "$(mktemp -d)" --level 1 --autopilot --seed 1
//     --record bench/level01.mmr
#include "alloc_counter.h"
#include "app/cli.h"
#include "app/game.h"
#include "app/race_hash.h"
#include "app/replay.h"
#include "engine/time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

std::string recordingPath() {
  if (const char* p = std::getenv("MM_RECORDING")) return p;
  return MM_SOURCE_DIR "/bench/level01.mmr";
}

void BM_RaceReplay(benchmark::State& state) {
  double frames = 0, wall = 0, gameSeconds = 0, allocs = 0, diverged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::Options o;
    o.headless = true;
    o.replay = recordingPath();
    app::Recording rec;
    std::string error;
    if (!app::loadReplay(o, rec, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto game = std::make_unique<app::Game>(o);
    game->playBack(std::move(rec));
    if (!game->start(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    app::RunReplayer& replay = *game->replayer();
    // The scene load and the race's start (its first two frames) stay outside the timer.
    for (int i = 0; i < 2 && !replay.done(); ++i) game->frame(0);
    const double t0Game = eng::Time::timeAsDouble();
    const long a0 = bench::allocations();
    const int64_t n = static_cast<int64_t>(replay.recording().frames.size() - replay.frame());
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    while (!replay.done()) game->frame(0);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    allocs += static_cast<double>(bench::allocations() - a0);
    gameSeconds += eng::Time::timeAsDouble() - t0Game;
    frames += static_cast<double>(n);
    diverged += replay.finish(game->engine()) != replay.recording().finalHash || replay.divergence() ? 1 : 0;
    game.reset();  // teardown outside the timer
    state.ResumeTiming();
  }
  state.counters["game_s_per_wall_s"] = wall > 0 ? gameSeconds / wall : 0;
  state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / frames : 0;
  state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["diverged"] = benchmark::Counter(diverged, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
