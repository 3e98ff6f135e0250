// The soak rider over the whole career: every level 1 to 16 ridden by the autopilot with five
// seeds, headless, both rivals riding. Reports how many races reached the finish, how many
// ended with the rider down, the blows counted against the rider's hit budget and the fatal
// contacts, the rivals knocked out, and frames of 1/60 s per wall second over all races.
// Environment: MM_CAREER_VERBOSE (a line per race), MM_CAREER_ONLY=LEVEL and MM_CAREER_SEED=N
// (one level, one seed), MM_CAREER_TRACE (the bike, the autopilot's decision, the rivals and
// the rider's blows every third frame).
//
//   build/bench/bench_career_autopilot [--benchmark_filter=Career/iterations:1]
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "game/combat/knockOutControl.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct CareerRace {
  app::RaceOutcome outcome;
  int rivalHits = 0;  // blows counted against the hit budget
  int otherHits = 0;  // fatal contacts (cars, hurdles, mines)
  int knockOuts = 0;
  double wall = 0;
};

CareerRace ride(int level, uint32_t seed) {
  CareerRace r;
  platform::TestServices services;
  services.prefs.setInt("levels", level);
  eng::Random::seed(seed);
  eng::Engine e;
  scenes::registerGameScenes(e);
  platform::attachTo(e);
  app::Autopilot pilot;
  const auto t0 = std::chrono::steady_clock::now();
  e.scenes().load("desert");
  e.tick(1.0f / 60.0f);
  pilot.attach(e);
  pilot.setEnabled(true);
  eng::GameObject* bike = e.findWithTag("Player");
  heavyBikeTurnControls* rider = bike ? bike->getComponentInChildren<heavyBikeTurnControls>() : nullptr;
  std::vector<knockOutControl*> fighters;
  e.findObjectsOfType<knockOutControl>(fighters, true);
  const float z0 = bike ? bike->transform().position().z : 0;
  int lastCount = 0;
  for (int64_t f = 0; f < 60 * 60 * 4; ++f) {
    pilot.beforeTick();
    e.tick(1.0f / 60.0f);
    ++r.outcome.frames;
    if (rider && rider->attackCount > lastCount) {
      // A fatal contact sets the whole budget at once; blows count one or two at a time.
      const int n = rider->attackCount - lastCount;
      (n >= 3 ? r.otherHits : r.rivalHits) += n >= 3 ? 1 : n;
    }
    if (rider) lastCount = rider->attackCount;
    if (std::getenv("MM_CAREER_TRACE") && f % 3 == 0) {
      const eng::Vec3 bp = bike->transform().position();
      const app::Autopilot::Decision& d = pilot.decision();
      std::printf("  t %.2f s%d bike %.2f,%.2f target %.2f tilt %.1f haz %d [%.2f %.2f @%.1f] walls %.2f %.2f",
                  f / 60.0, d.steering ? 1 : 0, bp.x, bp.z, d.targetX, d.tilt, d.hazardsAhead, d.nearestMinX,
                  d.nearestMaxX, d.nearestDz, d.wallLo, d.wallHi);
      for (knockOutControl* k : fighters) {
        const eng::Vec3 kp = k->transform().root()->position();
        std::printf(" | %s %.2f dz %.1f k%d", k->left ? "L" : "R", kp.x, kp.z - bp.z, k->isAttacking);
      }
      const float hx = rider->hand ? rider->hand->transform().position().x - bp.x : 0;
      const float lx = rider->leg ? rider->leg->transform().position().x - bp.x : 0;
      const float ly = rider->leg ? rider->leg->transform().position().y - bp.y : 0;
      bool legHit = false;
      float legHitX = 0;
      if (rider->leg) {
        eng::RaycastHit h;
        legHit = eng::Physics::raycast(rider->leg->transform().position() + eng::Vec3{0.1f, 0, 0}, {1, 0, 0}, h, 0.12f, 256);
        if (legHit) legHitX = h.point.x - bp.x;
      }
      std::printf(" | att %d hand %.2f leg %.2f y %.2f ray %d %.2f\n", rider->isAttacking, hx, lx, ly, legHit, legHitX);
    }
    if (heavyBikeTurnControls::levelClear || heavyBikeTurnControls::timeover) {
      r.outcome.finished = true;
      break;
    }
    if (heavyBikeTurnControls::isdead) {
      r.outcome.died = true;
      break;
    }
  }
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.outcome.gameSeconds = r.outcome.frames / 60.0;
  r.outcome.distance = bike ? bike->transform().position().z - z0 : 0;
  r.knockOuts = endlessmodeGraphics::crashedOpponent;
  return r;
}

void BM_Career(benchmark::State& state) {
  const bool verbose = std::getenv("MM_CAREER_VERBOSE") != nullptr;
  double races = 0, finished = 0, died = 0, rivalHits = 0, otherHits = 0, kos = 0, wall = 0,
         game = 0;
  // MM_CAREER_ONLY=LEVEL rides that level alone.
  const char* only = std::getenv("MM_CAREER_ONLY");
  const int first = only ? std::atoi(only) : 1, last = only ? first : 16;
  for (auto _ : state) {
    for (int level = first; level <= last; ++level) {
      for (uint32_t seed : {1u, 3u, 7u, 41u, 2024u}) {
        if (const char* only = std::getenv("MM_CAREER_SEED"); only && std::atoi(only) != static_cast<int>(seed))
          continue;
        const CareerRace r = ride(level, seed);
        races += 1;
        finished += r.outcome.finished;
        died += r.outcome.died;
        rivalHits += r.rivalHits;
        otherHits += r.otherHits;
        kos += r.knockOuts;
        wall += r.wall;
        game += r.outcome.gameSeconds;
        if (verbose)
          std::printf("level %2d seed %4u: %s after %6.0f units, %5.1f s; blows %d, fatal contacts %d, "
                      "knock-outs %d\n",
                      level, seed, r.outcome.finished ? "finished" : r.outcome.died ? "DIED    " : "timeout ",
                      r.outcome.distance, r.outcome.gameSeconds, r.rivalHits, r.otherHits, r.knockOuts);
      }
    }
  }
  state.counters["races"] = races;
  state.counters["finished"] = finished;
  state.counters["died"] = died;
  state.counters["rival_hits"] = rivalHits;
  state.counters["other_hits"] = otherHits;
  state.counters["knock_outs"] = kos;
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_Career)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
