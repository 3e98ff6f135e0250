// Frame times of a real race drawn at 1280x720: level 1 ridden by the autopilot from the end of
// the opening camera move, each frame's game logic, physics, drawing and buffer swap, reported
// as p50 / p99 / max (the goal is p99 within 16.7 ms with two software-rendering threads on two
// cores). Needs a display; for the figure that counts use:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_frame
// BM_RecordedRaceFrame plays bench/level01.mmr instead (MM_RECORDING=FILE another): the same
// frames every run, so two builds are compared on the same pictures. With MM_RENDER_SHOTS=DIR
// it also writes DIR/frameNNNN.png every 300 frames (those frames are left out of the figures),
// for comparing the picture before and after a change to the renderer.
// The fixture scene's frame is kept beside it for the renderer's own cost on a small scene.
#include "app/fixture_scene.h"
#include "app/game.h"
#include "app/replay.h"
#include "app/window_glue.h"
#include "engine/engine.h"
#include "engine/render/desktop.h"
#include "race_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

void BM_RecordedRaceFrame(benchmark::State& state) {
  const char* rec = std::getenv("MM_RECORDING");
  const char* shots = std::getenv("MM_RENDER_SHOTS");
  std::vector<double> ms;
  double calls = 0, tris = 0;
  for (auto _ : state) {
    app::Options o;
    o.benchmark = rec ? rec : MM_SOURCE_DIR "/bench/level01.mmr";
    app::Recording recording;
    std::string error;
    if (!app::loadReplay(o, recording, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const int w = recording.frames.front().screenW, h = recording.frames.front().screenH;
    auto game = std::make_unique<app::Game>(o);
    game->playBack(std::move(recording));
    if (!game->start(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    render::Desktop desktop(game->engine());
    render::WindowOptions wo;
    wo.vsync = false;
    wo.audio = false;
    wo.title = "bench";
    wo.width = w;
    wo.height = h;
    if (!desktop.open(wo, error)) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    app::WindowGlue glue(*game, desktop);
    app::RunReplayer& replay = *game->replayer();
    // The scene load and the first frames' texture uploads are not timed.
    constexpr uint32_t kUntimed = 60, kShotEvery = 300;
    ms.reserve(replay.recording().frames.size());
    while (!replay.done() && desktop.pumpEvents()) {
      const uint32_t frame = replay.frame();
      const bool shot = shots && frame > 0 && frame % kShotEvery == 0;
      if (shot) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04u.png", frame);
        desktop.requestScreenshot(std::string(shots) + name);
      }
      const auto t0 = std::chrono::steady_clock::now();
      game->frame(0);  // the recording's input and frame time
      const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (frame < kUntimed || shot) continue;
      ms.push_back(took);
      calls += desktop.frameStats().drawCalls;
      tris += static_cast<double>(desktop.frameStats().triangles);
    }
    const double n = static_cast<double>(std::max<size_t>(1, ms.size()));
    state.counters["draw_calls"] = calls / n;
    state.counters["triangles"] = tris / n;
    reportFrames(state, ms, desktop);
  }
}
BENCHMARK(BM_RecordedRaceFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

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
