// The UI's hit test on the race HUD: where a touch lands (what every tap, hover and key
// navigation asks), at the buttons, over the plates and over the open road, on a 1280 x 720
// screen once the rider steers.
#include "engine/input.h"
#include "engine/ui/ui.h"
#include "game/rider/tiltControl.h"
#include "race_bench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RaceHudHitTest(benchmark::State& state) {
  eng::Screen::setSize(1280, 720);
  bench::RaceBench race;
  std::string why;
  if (!race.load(1, 1, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  race.pilot.setEnabled(false);
  for (int i = 0; i < 600 && !tiltControl::startTiltAfterCam; ++i) race.engine->tick(1 / 60.f);
  auto& ui = eng::UiSystem::of(*race.engine);
  const eng::Vec2 points[] = {{80, 80}, {1200, 80}, {640, 360}, {1100, 650}, {640, 690}, {200, 300}};
  long landed = 0;
  for (auto _ : state)
    for (const eng::Vec2 p : points) landed += ui.hitTest(p) != nullptr;
  benchmark::DoNotOptimize(landed);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(points)));
}
BENCHMARK(BM_RaceHudHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
