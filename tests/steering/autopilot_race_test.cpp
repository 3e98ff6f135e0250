// The built-in rider on the real race scene: levels 1 to 4 ridden to the finish with a few
// random seeds each, and the same race replayed exactly from the same seed.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/random.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

namespace {

struct Race {
  platform::TestServices services;
  eng::Engine engine;
  app::Autopilot pilot;

  app::RaceOutcome ride(int level, uint32_t seed) {
    services.prefs.setInt("levels", level);
    eng::Random::seed(seed);
    scenes::registerGameScenes(engine);
    platform::attachTo(engine);
    return app::playRace(engine, pilot);
  }
};

// The rivals ride on both flanks and the steering will not pass them, so now and then a seed
// shuts the bike in ahead of a hurdle: each level must be finished on at least one seed, most
// of the twelve races must be, and the autopilot must knock rivals out on the way.
TEST(AutopilotRace, FinishesLevelsOneToFourOnMostSeeds) {
  int total = 0;
  for (int level = 1; level <= 4; ++level) {
    int finished = 0, knockOuts = 0;
    std::string lost;
    for (uint32_t seed : {1u, 7u, 2024u}) {
      Race r;
      const app::RaceOutcome o = r.ride(level, seed);
      if (o.finished && !o.died && heavyBikeTurnControls::levelClear) ++finished;
      else lost += " seed " + std::to_string(seed) + " (" + std::to_string(o.distance) + " units)";
      knockOuts += endlessmodeGraphics::crashedOpponent;
    }
    EXPECT_GE(finished, 1) << "level " << level << " lost on" << lost;
    EXPECT_GT(knockOuts, 0) << "level " << level << ": no rival knocked out";
    total += finished;
  }
  EXPECT_GE(total, 7);
}

// The harley's fat rider lands no blow on the tall rival on the right, who stays alongside
// longer: each level must still be finished on one of its seeds, with rivals knocked out.
TEST(AutopilotRace, RidesTheHarleyToTheFinish) {
  for (int level = 1; level <= 4; ++level) {
    int finished = 0, knockOuts = 0;
    std::string lost;
    for (uint32_t seed : {1u, 7u, 2024u}) {
      eng::Inspector::resetAll();
      bikeSelection::bikeCount = 2;
      Race r;
      const app::RaceOutcome o = r.ride(level, seed);
      if (o.finished && !o.died && turnLevelcontrols::levelClear) ++finished;
      else lost += " seed " + std::to_string(seed) + " (" + std::to_string(o.distance) + " units)";
      knockOuts += endlessmodeGraphics::crashedOpponent;
    }
    EXPECT_GE(finished, 1) << "level " << level << " lost on" << lost;
    EXPECT_GT(knockOuts, 0) << "level " << level << ": no rival knocked out";
  }
  eng::Inspector::resetAll();
}

TEST(AutopilotRace, SameSeedRidesTheSameRace) {
  app::RaceOutcome first, second;
  {
    Race r;
    first = r.ride(2, 99);
  }
  {
    Race r;
    second = r.ride(2, 99);
  }
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_FLOAT_EQ(first.distance, second.distance);
  EXPECT_EQ(first.died, second.died);
}

}  // namespace
