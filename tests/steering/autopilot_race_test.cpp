// The built-in rider on the real race scene: levels 1 to 4 ridden to the finish with a few
// random seeds each, and the same race replayed exactly from the same seed.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/random.h"
#include "game/combat/weaponAI.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// On a car hunt the missile key starts a launch each time it is pressed, spending a missile and
// throwing away the launch under way: the autopilot presses it once per launch, never while one
// is under way or the rider wobbles from a blow (which ends the launch), and wrecks cars with it.
TEST(AutopilotRace, FiresOneMissileAtATimeOnACarHunt) {
  for (uint32_t seed : {8u, 10u}) {
    Race r;
    r.services.prefs.setInt("levels", 13);
    r.services.prefs.setInt("missile", 20);
    eng::Random::seed(seed);
    scenes::registerGameScenes(r.engine);
    platform::attachTo(r.engine);
    r.engine.scenes().load("desert");
    r.engine.tick(1.0f / 60.0f);
    r.pilot.attach(r.engine);
    r.pilot.setEnabled(true);
    int64_t lastFire = -1000, closest = 1000;
    int fires = 0;
    const int startWith = weaponAI::noOfCarsHit;
    for (int64_t f = 0; f < 60 * 90 && !heavyBikeTurnControls::levelClear && !heavyBikeTurnControls::timeover &&
                        !heavyBikeTurnControls::isdead;
         ++f) {
      r.pilot.beforeTick();
      r.engine.tick(1.0f / 60.0f);
      if (!r.pilot.decision().fired) continue;
      ++fires;
      closest = std::min(closest, f - lastFire);
      lastFire = f;
    }
    EXPECT_GT(fires, 3) << "seed " << seed;
    EXPECT_GE(closest, 30) << "seed " << seed << ": the missile key pressed again " << closest << " frames after";
    EXPECT_LT(weaponAI::noOfCarsHit, startWith) << "seed " << seed << ": no car wrecked";
  }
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
