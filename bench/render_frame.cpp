// Frame times of a real race drawn at 1280x720: level 1 ridden by the autopilot from the end of
// the opening camera move, each frame's game logic, physics, drawing and buffer swap, reported
// as p50 / p99 / max (the goal is p99 within 16.7 ms with two software-rendering threads on two
// cores). Needs a display; for the figure that counts use:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_frame
// The fixture scene's frame is kept beside it for the renderer's own cost on a small scene.
#include "app/fixture_scene.h"
#include "engine/engine.h"
#include "engine/render/desktop.h"
#include "race_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

bool openWindow(render::Desktop& desktop, benchmark::State& state) {
  render::WindowOptions o;
  o.vsync = false;
  o.audio = false;
  o.title = "bench";
  o.width = 1280;
  o.height = 720;
  std::string error;
  if (!desktop.open(o, error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  return true;
}

void reportFrames(benchmark::State& state, std::vector<double>& ms, const render::Desktop& desktop) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
  double sum = 0;
  for (double v : ms) sum += v;
  state.counters["p50_ms"] = at(0.50);
  state.counters["p90_ms"] = at(0.90);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["meshes"] = desktop.frameStats().drawn;
  state.counters["shadows"] = desktop.frameStats().shadows;
}

void BM_RaceFrame(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    bench::RaceBench race;
    render::Desktop desktop(*race.engine);
    if (!openWindow(desktop, state)) return;
    std::string why;
    if (!race.load(1, 1, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    // The opening camera move (6 s) and the texture uploads of the first frames are not timed.
    for (int i = 0; i < 400 && !bench::raceOver(); ++i) {
      desktop.pumpEvents();
      race.ride(1);
    }
    ms.reserve(ms.size() + 900);
    for (int i = 0; i < 900 && !bench::raceOver(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      desktop.pumpEvents();
      race.ride(1);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    reportFrames(state, ms, desktop);
  }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FixtureFrame(benchmark::State& state) {
  eng::Engine engine;
  app::registerFixtureScene(engine);
  render::Desktop desktop(engine);
  if (!openWindow(desktop, state)) return;
  engine.scenes().load(app::kFixtureScene);
  for (int i = 0; i < 10; ++i) {  // load, first frames, texture uploads
    desktop.pumpEvents();
    engine.tick(1 / 60.f);
  }
  std::vector<double> ms;
  ms.reserve(600);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    desktop.pumpEvents();
    engine.tick(1 / 60.f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportFrames(state, ms, desktop);
}
BENCHMARK(BM_FixtureFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
