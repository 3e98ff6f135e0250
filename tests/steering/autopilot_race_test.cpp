// The built-in rider on the real race scene: levels 1 to 4 ridden to the finish without a death,
// with a few random seeds each, and the same race replayed exactly from the same seed.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/menus/bikeSelection.h"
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

TEST(AutopilotRace, FinishesLevelsOneToFourWithoutDying) {
  for (int level = 1; level <= 4; ++level) {
    for (uint32_t seed : {1u, 7u, 2024u}) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      Race r;
      const app::RaceOutcome o = r.ride(level, seed);
      EXPECT_FALSE(o.died) << "went down after " << o.distance << " units";
      EXPECT_TRUE(o.finished) << "rode " << o.distance << " units in " << o.gameSeconds << " s";
      EXPECT_TRUE(heavyBikeTurnControls::levelClear);
    }
  }
}

TEST(AutopilotRace, RidesTheHarleyToTheFinish) {
  bikeSelection::bikeCount = 2;
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Race r;
    const app::RaceOutcome o = r.ride(level, 7);
    EXPECT_FALSE(o.died) << "went down after " << o.distance << " units";
    EXPECT_TRUE(o.finished) << "rode " << o.distance << " units in " << o.gameSeconds << " s";
    EXPECT_TRUE(turnLevelcontrols::levelClear);
  }
  bikeSelection::bikeCount = 1;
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
