// Whole races ridden by the autopilot, headless: how many seconds of game time one second of
// wall time plays (the goal is 500 or more), the time of one frame of the race (game logic,
// physics and the autopilot) and the heap allocations of a steady frame (the goal is none).
// The scene load is outside every timer. A missing level file fails the benchmark.
//
// Instructions per frame, collecting only the ridden frames:
//   valgrind --tool=callgrind --toggle-collect='bench::RaceBench::ride*'
//     build/bench/bench_race_autopilot --benchmark_filter='Race/1/iterations:1'
// (one command line) and divide the instructions by the frames counter.
//
// MM_ALLOC_TRACE=1 prints the call stack of every allocation of the ridden frames.
#include "alloc_counter.h"
#include "engine/time.h"
#include "game/combat/gangsters.h"
#include "race_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// Races of `level`, one per iteration, seeded by the iteration.
void rideRaces(benchmark::State& state, int level) {
  double gameSeconds = 0, frames = 0, finished = 0, died = 0, wall = 0, allocs = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    bench::RaceBench race;
    std::string why;
    if (!race.load(level, seed++, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const double t0Game = eng::Time::timeAsDouble();
    const long a0 = bench::allocations();
    bench::traceAllocations(std::getenv("MM_ALLOC_TRACE") != nullptr);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const int64_t n = race.ride(60 * 60 * 4);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    bench::traceAllocations(false);
    allocs += static_cast<double>(bench::allocations() - a0);
    gameSeconds += eng::Time::timeAsDouble() - t0Game;
    frames += static_cast<double>(n);
    died += bench::riderDown() ? 1 : 0;
    finished += bench::raceOver() && !bench::riderDown() ? 1 : 0;
    race.engine.reset();  // teardown outside the timer too
    state.ResumeTiming();
  }
  state.counters["game_s_per_wall_s"] = wall > 0 ? gameSeconds / wall : 0;
  state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / frames : 0;
  state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["finished"] = benchmark::Counter(finished, benchmark::Counter::kAvgIterations);
  state.counters["died"] = benchmark::Counter(died, benchmark::Counter::kAvgIterations);
}

// One race of the level given as the argument on the heavy bike.
void BM_Race(benchmark::State& state) { rideRaces(state, static_cast<int>(state.range(0))); }

// The same on the harley, whose rider picks his riding clip every physics step.
void BM_HarleyRace(benchmark::State& state) {
  bikeSelection::bikeCount = 2;
  rideRaces(state, static_cast<int>(state.range(0)));
  bikeSelection::bikeCount = 1;
}
// Level 1, level 4 with its lane cars changing lanes, and level 14, the heaviest traffic
// (twenty lane cars changing lanes, crossroad groups and the densest hurdle layout).
BENCHMARK(BM_Race)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Race)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Race)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Race)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(3);
// Every level once (--benchmark_filter=EveryLevel).
BENCHMARK(BM_Race)->Name("BM_EveryLevel")->DenseRange(1, 16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HarleyRace)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The allocations of steady frames: a whole race first (so nothing depends on what ran before
// in the process), then a second race measured from its sixth second (scene built, opening
// camera move over, pools filled) to the finish.
void steadyAllocations(benchmark::State& state, int level, uint32_t seed, bool database = false) {
  double frames = 0, allocs = 0, framesWithAllocs = 0, most = 0;
  const bool trace = std::getenv("MM_ALLOC_TRACE") != nullptr;
  for (auto _ : state) {
    std::string why;
    {
      bench::RaceBench warm;
      if (database && !warm.useProfileDatabase()) {
        state.SkipWithError("cannot open a profile database");
        return;
      }
      if (!warm.load(level, seed, why)) {
        state.SkipWithError(why.c_str());
        return;
      }
      warm.ride(60 * 60 * 4);
    }
    bench::RaceBench race;
    if (database && !race.useProfileDatabase()) {
      state.SkipWithError("cannot open a profile database");
      return;
    }
    if (!race.load(level, seed, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    race.ride(5 * 60);
    bench::traceAllocations(trace);
    while (!bench::raceOver() && frames < 60 * 60 * 4) {
      const long before = bench::allocations();
      race.ride(1);
      const long n = bench::allocations() - before;
      allocs += static_cast<double>(n);
      framesWithAllocs += n > 0 ? 1 : 0;
      most = std::max(most, static_cast<double>(n));
      frames += 1;
    }
    bench::traceAllocations(false);
  }
  state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
  state.counters["frames_with_allocs"] = framesWithAllocs;
  state.counters["most_in_a_frame"] = most;
  state.counters["frames"] = frames;
}

void BM_RaceSteadyAllocations(benchmark::State& state) {
  steadyAllocations(state, static_cast<int>(state.range(0)), 1);
}
// The same with the profile in a SQLite database, committed at the end of each frame with
// writes (a pickup, the distance covered), as the desktop game keeps it.
void BM_ProfileDatabaseSteadyAllocations(benchmark::State& state) {
  steadyAllocations(state, static_cast<int>(state.range(0)), 1, true);
}
BENCHMARK(BM_ProfileDatabaseSteadyAllocations)->Arg(1)->Arg(7)->Arg(13)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
// The same on the harley.
void BM_HarleySteadyAllocations(benchmark::State& state) {
  bikeSelection::bikeCount = 2;
  steadyAllocations(state, static_cast<int>(state.range(0)), 1);
  bikeSelection::bikeCount = 1;
}
BENCHMARK(BM_RaceSteadyAllocations)->Name("BM_Level1RaceSteadyAllocations")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RaceSteadyAllocations)->Name("BM_TrafficLevel14SteadyAllocations")->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);
// The enemy levels: the jeep's rockets (7, 8), the car hunt's missiles (13, 14), the
// helicopter's missiles (15, 16) and the bomb strike (16) all come from pools filled with the
// scene (--benchmark_filter=EnemyLevel).
BENCHMARK(BM_RaceSteadyAllocations)->Name("BM_EnemyLevelSteadyAllocations")->Arg(6)->Arg(7)->Arg(8)->Arg(13)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
// The levels whose steady frames allocated: level 1 (a fresh profile's first pickup), the
// heaviest traffic (14: crossroad tyre smoke, the thrown-off rider's ragdoll), the jeep (7)
// and the helicopter (15, 16) with their supply panels' buttons (--benchmark_filter=SteadyFrame).
BENCHMARK(BM_RaceSteadyAllocations)->Name("BM_SteadyFrameAllocations")->Arg(1)->Arg(7)->Arg(14)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
// A gangster shot down in a steady frame of his level, and the seven seconds after it (his
// ragdoll tumbling and put away, his score's popup): the autopilot rides past them unharmed.
void BM_GangsterDeathAllocations(benchmark::State& state) {
  double deathFrame = 0, after = 0, deaths = 0;
  for (auto _ : state) {
    std::string why;
    for (int round = 0; round < 2; ++round) {  // the first race warms the process up
      bench::RaceBench race;
      if (!race.load(6, 1, why)) {
        state.SkipWithError(why.c_str());
        return;
      }
      race.ride(5 * 60);
      std::vector<gangsters*> all;
      race.engine->findObjectsOfType<gangsters>(all);
      eng::GameObject* bike = race.engine->findWithTag("Player");
      gangsters* g = nullptr;
      for (gangsters* c : all)
        if (c->itself && bike && c->transform().position().z > bike->transform().position().z) g = c;
      if (!g) {
        state.SkipWithError("no gangster left ahead of the bike");
        return;
      }
      bench::traceAllocations(round == 1 && std::getenv("MM_ALLOC_TRACE") != nullptr);
      const long a0 = bench::allocations();
      g->gangsterDeath();
      race.ride(1);
      const long a1 = bench::allocations();
      race.ride(7 * 60);
      bench::traceAllocations(false);
      if (round == 1) {
        deathFrame += static_cast<double>(a1 - a0);
        after += static_cast<double>(bench::allocations() - a1);
        deaths += g->collideOnce ? 0 : 1;
      }
    }
  }
  state.counters["allocs_in_death_frame"] = deathFrame;
  state.counters["allocs_after"] = after;
  state.counters["deaths"] = deaths;
}
BENCHMARK(BM_GangsterDeathAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
// Every level on the harley (--benchmark_filter=HarleySteady).
BENCHMARK(BM_HarleySteadyAllocations)->DenseRange(1, 16)->Unit(benchmark::kMillisecond)->Iterations(1);
// Every level (--benchmark_filter=AllLevelsSteady).
BENCHMARK(BM_RaceSteadyAllocations)->Name("BM_AllLevelsSteadyAllocations")->DenseRange(1, 16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
