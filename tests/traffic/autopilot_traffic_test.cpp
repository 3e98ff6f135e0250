// The built-in rider on the traffic levels of the real race scene: it finishes past lane cars
// that change lanes and crossroad cars that cross and brake, and picks up coins and supplies on
// its way.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <string>

#include <gtest/gtest.h>

namespace {

int stocks(platform::PreferenceStore& p) {
  int n = 0;
  for (const char* k : {"timers", "missile", "ammos", "shields", "boosts", "helmets"}) n += p.getInt(k);
  return n;
}

// The traffic alone: the rivals, who shut the bike in ahead of a car now and then, stay out of
// these races (their own tests and the career benchmark ride with them). Each traffic level must
// be finished on at least one of its seeds, collecting on the way.
TEST(AutopilotTraffic, FinishesTheTrafficLevelsCollectingOnTheWay) {
  for (int level : {4, 9, 13, 14}) {
    int finished = 0;
    std::string lost;
    for (uint32_t seed : {3u, 41u}) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      platform::TestServices services;
      services.prefs.setInt("levels", level);
      eng::Random::seed(seed);
      eng::Engine engine;
      scenes::registerGameScenes(engine);
      platform::attachTo(engine);
      app::Autopilot pilot;
      const app::RaceOutcome o = app::playRace(engine, pilot, 60 * 60 * 4, [](eng::Engine& e) {
        for (const char* rival : {"opponentFatguy left", "opponentTallguys right"})
          if (eng::GameObject* r = e.find(rival)) r->setActive(false);
      });
      if (!o.finished || o.died) {
        lost += " seed " + std::to_string(seed) + " (" + std::to_string(o.distance) + " units)";
        continue;
      }
      ++finished;
      EXPECT_GE(heavyBikeTurns::coins, 10);
      EXPECT_GT(stocks(services.prefs), 0) << "no pickup collected";
    }
    EXPECT_GE(finished, 1) << "level " << level << " lost on" << lost;
  }
}

}  // namespace
