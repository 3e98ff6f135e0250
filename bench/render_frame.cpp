// Frame times of a real race drawn at 1280x720: level 1 ridden by the autopilot from the end of
// the opening camera move, each frame's game logic, physics, drawing and buffer swap, reported
// as p50 / p99 / max (the goal is p99 within 16.7 ms with two software-rendering threads on two
// cores). Needs a display; for the figure that counts use:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_frame
// BM_RecordedRaceFrame plays bench/level01.mmr instead (MM_RECORDING=FILE another): the same
// frames every run, so two builds are compared on the same pictures. With MM_RENDER_SHOTS=DIR
// it also writes DIR/frameNNNN.png every 300 frames (those frames are left out of the figures),
// for comparing the picture before and after a change to the renderer; MM_RENDER_BLUR=1 keeps
// the race camera's motion blur on all the way (as a boost does while it lasts).
// The fixture scene's frame is kept beside it for the renderer's own cost on a small scene.
#include "app/fixture_scene.h"
#include "app/game.h"
#include "app/replay.h"
#include "app/window_glue.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/render/desktop.h"
#include "race_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The recorded race (bench/level01.mmr, or MM_RECORDING=FILE) set up to play in a window of the
// recorded size, as --benchmark plays it.
struct RecordedRace {
  // Declared in this order so the window's hooks go first, then the window, then the game.
  std::unique_ptr<app::Game> game;
  std::unique_ptr<render::Desktop> desktop;
  std::unique_ptr<app::WindowGlue> glue;

  bool open(benchmark::State& state) {
    const char* rec = std::getenv("MM_RECORDING");
    app::Options o;
    o.benchmark = rec ? rec : MM_SOURCE_DIR "/bench/level01.mmr";
    app::Recording recording;
    std::string error;
    if (!app::loadReplay(o, recording, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    const int w = recording.frames.front().screenW, h = recording.frames.front().screenH;
    game = std::make_unique<app::Game>(o);
    game->playBack(std::move(recording));
    if (!game->start(error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    desktop = std::make_unique<render::Desktop>(game->engine());
    render::WindowOptions wo;
    wo.vsync = false;
    wo.audio = false;
    wo.title = "bench";
    wo.width = w;
    wo.height = h;
    if (!desktop->open(wo, error)) {
      state.SkipWithError(("no window: " + error).c_str());
      return false;
    }
    glue = std::make_unique<app::WindowGlue>(*game, *desktop);
    return true;
  }
};

// The race camera's motion blur (added if the camera has none); null without a camera.
eng::MotionBlur* raceCameraBlur() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  auto* blur = cam->getComponent<eng::MotionBlur>();
  return blur ? blur : cam->gameObject()->addComponent<eng::MotionBlur>();
}

// The race camera's motion blur switched on (as a boost does), for MM_RENDER_BLUR=1.
void keepBlurOn() {
  if (eng::MotionBlur* blur = raceCameraBlur(); blur && !blur->enabled()) blur->setEnabled(true);
}

void BM_RecordedRaceFrame(benchmark::State& state) {
  const char* shots = std::getenv("MM_RENDER_SHOTS");
  const bool blurAll = std::getenv("MM_RENDER_BLUR") != nullptr;
  std::vector<double> ms;
  double calls = 0, tris = 0;
  for (auto _ : state) {
    RecordedRace race;
    if (!race.open(state)) return;
    app::Game* game = race.game.get();
    render::Desktop& desktop = *race.desktop;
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
      if (blurAll) keepBlurOn();
      const auto t0 = std::chrono::steady_clock::now();
      game->frame(0);  // the recording's input and frame time
      const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      // The shot is written by a thread of its own: waited for here, outside the timed frames.
      if (shot) (void)desktop.lastScreenshot();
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

// The renderer alone: the recording is played to frames 600, 1200 and 1800 and each of those
// pictures is drawn and shown 100 times without the game moving on, so the figures are the
// drawing's cost with nothing of the race's variation in them (the steadiest A/B figure for a
// renderer change on a shared machine); BM_HeldBlurredFrame draws them with the motion blur on.
// p50/p99 are over all 300 draws; cpu_ms is the CPU time
// of all the process's threads per draw, submit_ms the time spent handing the frame to GL
// before the buffer swap (where a software renderer then draws it).
// CPU time of every thread of the process (the software renderer's among them), in ms: on a
// shared machine it moves far less with the other work than the wall clock does.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// `blurred`: with the race camera's motion blur on, as while a boost lasts.
void heldRaceFrames(benchmark::State& state, bool blurred) {
  std::vector<double> ms;
  double cpu = 0, submit = 0;
  for (auto _ : state) {
    RecordedRace race;
    if (!race.open(state)) return;
    app::Game* game = race.game.get();
    render::Desktop& desktop = *race.desktop;
    app::RunReplayer& replay = *game->replayer();
    // MM_HELD_AT=N holds frame N alone and MM_HELD_DRAWS=K draws it K times: run under callgrind
    // with two values of K, the difference is one frame's instructions (scripts/render-cost).
    std::vector<uint32_t> heldAt{600u, 1200u, 1800u};
    if (const char* at = std::getenv("MM_HELD_AT"); at && std::atoi(at) > 0) heldAt = {static_cast<uint32_t>(std::atoi(at))};
    const char* drawsEnv = std::getenv("MM_HELD_DRAWS");
    const int draws = drawsEnv && std::atoi(drawsEnv) > 0 ? std::atoi(drawsEnv) : 100;
    for (uint32_t held : heldAt) {
      // The way there is played without drawing; the first draws upload what is new.
      game->engine().setFrontEnd(nullptr);
      while (!replay.done() && replay.frame() < held) game->frame(0);
      game->engine().setFrontEnd(&desktop);
      eng::MotionBlur* blur = nullptr;
      bool wasOn = false;
      if (blurred) {
        blur = raceCameraBlur();
        if (!blur) {
          state.SkipWithError("no race camera to blur");
          return;
        }
        wasOn = blur->enabled();
        blur->setEnabled(true);
      }
      desktop.pumpEvents();
      for (int i = 0; i < 3; ++i) desktop.draw(game->engine());
      std::vector<double> one;
      const double cpu0 = processCpuMs();
      for (int i = 0; i < draws; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        desktop.draw(game->engine());
        one.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        submit += desktop.frameStats().renderMs;
      }
      cpu += processCpuMs() - cpu0;
      if (blur) blur->setEnabled(wasOn);
      ms.insert(ms.end(), one.begin(), one.end());
      std::nth_element(one.begin(), one.begin() + one.size() / 2, one.end());
      state.counters["p50_ms_at_" + std::to_string(held)] = one[one.size() / 2];
    }
    state.counters["draw_calls"] = desktop.frameStats().drawCalls;
    state.counters["ui_draw_calls"] = desktop.frameStats().uiDrawCalls;
    state.counters["triangles"] = static_cast<double>(desktop.frameStats().triangles);
    state.counters["cpu_ms"] = cpu / static_cast<double>(std::max<size_t>(1, ms.size()));
    state.counters["submit_ms"] = submit / static_cast<double>(std::max<size_t>(1, ms.size()));
    reportFrames(state, ms, desktop);
  }
}

void BM_HeldRaceFrame(benchmark::State& state) { heldRaceFrames(state, false); }
BENCHMARK(BM_HeldRaceFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same pictures with the motion blur on: its cost is the difference.
void BM_HeldBlurredFrame(benchmark::State& state) { heldRaceFrames(state, true); }
BENCHMARK(BM_HeldBlurredFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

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
