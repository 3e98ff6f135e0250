// The built-in rider on the traffic levels of the real race scene: it finishes without going
// down, past lane cars that change lanes and crossroad cars that cross and brake, and picks up
// coins and supplies on its way.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

namespace {

int stocks(platform::PreferenceStore& p) {
  int n = 0;
  for (const char* k : {"timers", "missile", "ammos", "shields", "boosts", "helmets"}) n += p.getInt(k);
  return n;
}

TEST(AutopilotTraffic, FinishesTheTrafficLevelsCollectingOnTheWay) {
  for (int level : {4, 9, 13, 14}) {
    for (uint32_t seed : {3u, 41u}) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      platform::TestServices services;
      services.prefs.setInt("levels", level);
      eng::Random::seed(seed);
      eng::Engine engine;
      scenes::registerGameScenes(engine);
      platform::attachTo(engine);
      app::Autopilot pilot;
      const app::RaceOutcome o = app::playRace(engine, pilot);
      EXPECT_FALSE(o.died) << "went down after " << o.distance << " units";
      EXPECT_TRUE(o.finished);
      EXPECT_GT(heavyBikeTurns::coins, 10);
      EXPECT_GT(stocks(services.prefs), 0) << "no pickup collected";
    }
  }
}

}  // namespace
