// Frame time of the front end's fixture scene drawn at 1280x720: game logic and physics (one
// tick) plus the scene, UI and overlay submission and the buffer swap. Needs a display; under
// CI use: LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_frame
#include "app/fixture_scene.h"
#include "engine/engine.h"
#include "engine/render/desktop.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FixtureFrame(benchmark::State& state, bool overlay) {
  eng::Engine engine;
  app::registerFixtureScene(engine);
  render::Desktop desktop(engine);
  render::WindowOptions o;
  o.vsync = false;
  o.audio = false;
  o.title = "bench";
  std::string error;
  if (!desktop.open(o, error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  desktop.setOverlayVisible(overlay);
  engine.scenes().load(app::kFixtureScene);
  for (int i = 0; i < 10; ++i) {  // load, first frames, texture uploads
    desktop.pumpEvents();
    engine.tick(1 / 60.f);
  }
  double renderMs = 0;
  for (auto _ : state) {
    desktop.pumpEvents();
    engine.tick(1 / 60.f);
    renderMs += desktop.frameStats().renderMs;
  }
  state.counters["submit_ms"] = renderMs / static_cast<double>(state.iterations());
  state.counters["meshes"] = desktop.frameStats().drawn;
  state.counters["culled"] = desktop.frameStats().culled;
}

BENCHMARK_CAPTURE(BM_FixtureFrame, plain, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_FixtureFrame, with_overlay, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
