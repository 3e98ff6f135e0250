// A whole level-1 race (and any other level, among them the heaviest traffic) ridden by the autopilot, headless, from the scene load to the finish:
// how many seconds of game time one second of wall time plays (the goal is 500 or more), and
// the time of one frame of the race (game logic, physics and the autopilot).
//
// For the instructions per frame, run it under callgrind collecting only the frames:
//   valgrind --tool=callgrind --toggle-collect='app::Autopilot::beforeTick()'
//            --toggle-collect='eng::Engine::tick(float)' build/bench_race_autopilot
//            --benchmark_filter=Level1Race/iterations:1
// (one command line)
// and divide the instructions reported by the frames counter.
//
// Steady-state allocations: after the first five seconds of a race (scene built, opening camera
// over, pools filled), the heap allocations per frame until the finish (the goal is none).
#include "alloc_counter.h"
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// One level's race, `level` from 1 to 16, ridden `state.iterations()` times.
void raceLevel(benchmark::State& state, int level) {
  double gameSeconds = 0, frames = 0, finished = 0, died = 0, wall = 0;
  for (auto _ : state) {
    platform::TestServices services;
    services.prefs.setInt("levels", level);
    eng::Random::seed(static_cast<uint32_t>(state.iterations()) + 1);
    eng::Engine e;
    scenes::registerGameScenes(e);
    platform::attachTo(e);
    app::Autopilot pilot;
    const auto t0 = std::chrono::steady_clock::now();
    const app::RaceOutcome o = app::playRace(e, pilot);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += o.gameSeconds;
    frames += static_cast<double>(o.frames);
    finished += o.finished ? 1 : 0;
    died += o.died ? 1 : 0;
  }
  // Wall time of the races alone (without building and tearing down the engine).
  state.counters["game_s_per_wall_s"] = wall > 0 ? gameSeconds / wall : 0;
  state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / frames : 0;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["finished"] = benchmark::Counter(finished, benchmark::Counter::kAvgIterations);
  state.counters["died"] = benchmark::Counter(died, benchmark::Counter::kAvgIterations);
}

void BM_Level1Race(benchmark::State& state) { raceLevel(state, 1); }
BENCHMARK(BM_Level1Race)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Level1Race)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heaviest traffic: level 14, twenty lane cars that change lanes, crossroad groups and a
// dense hurdle layout. Any level with --benchmark_filter=LevelRace/N.
void BM_LevelRace(benchmark::State& state) { raceLevel(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_LevelRace)->Unit(benchmark::kMillisecond)->Iterations(1)->DenseRange(1, 16);
BENCHMARK(BM_LevelRace)->Name("BM_TrafficLevel14Race")->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(14);

bool raceOver() {
  if (bikeSelection::bikeCount == 2)
    return turnLevelcontrols::levelClear || turnLevelcontrols::timeover || turnLevelcontrols::isdead;
  return heavyBikeTurnControls::levelClear || heavyBikeTurnControls::timeover ||
         heavyBikeTurnControls::isdead;
}

void steadyAllocations(benchmark::State& state, int level) {
  double frames = 0, allocs = 0, framesWithAllocs = 0;
  for (auto _ : state) {
    platform::TestServices services;
    services.prefs.setInt("levels", level);
    eng::Random::seed(1);
    eng::Engine e;
    scenes::registerGameScenes(e);
    platform::attachTo(e);
    app::Autopilot pilot;
    const app::RaceOutcome warm = app::playRace(e, pilot, 5 * 60);
    if (warm.finished || warm.died) continue;
    for (int64_t i = 0; i < 60 * 60 * 4 && !raceOver(); ++i) {
      const long before = bench::allocations();
      pilot.beforeTick();
      e.tick(1.0f / 60.0f);
      const long n = bench::allocations() - before;
      allocs += static_cast<double>(n);
      framesWithAllocs += n > 0 ? 1 : 0;
      frames += 1;
    }
  }
  state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
  state.counters["frames_with_allocs"] = framesWithAllocs;
  state.counters["frames"] = frames;
}
void BM_Level1RaceSteadyAllocations(benchmark::State& state) { steadyAllocations(state, 1); }
void BM_TrafficLevel14SteadyAllocations(benchmark::State& state) { steadyAllocations(state, 14); }
BENCHMARK(BM_TrafficLevel14SteadyAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Level1RaceSteadyAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
