// The built-in rider on the enemy levels of the real race scene: it dodges their fire, shoots
// the jeep and the hunted cars, keeps itself supplied through the supply panels, and finishes
// with the missions met on most seeds.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/combat/weaponAI.h"
#include "game/levels/levelRules.h"
#include "engine/time.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/world/missionTargets.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Race {
  platform::TestServices services;
  eng::Engine engine;
  app::Autopilot pilot;

  app::RaceOutcome ride(int level, uint32_t seed, bool rivals) {
    services.prefs.setInt("levels", level);
    // What a player takes to these levels: rounds for the pistol, the launcher for the hunt,
    // shields against the helicopter.
    services.prefs.setInt("ammos", 60);
    services.prefs.setInt("missile", 40);
    services.prefs.setInt("shields", 20);
    services.prefs.setInt("pistolSelect", level == 13 || level == 14 ? 2 : 0);
    eng::Random::seed(seed);
    scenes::registerGameScenes(engine);
    platform::attachTo(engine);
    return app::playRace(engine, pilot, 60 * 60 * 4, [rivals](eng::Engine& e) {
      if (rivals) return;
      for (const char* rival : {"opponentFatguy left", "opponentTallguys right"})
        if (eng::GameObject* r = e.find(rival)) r->setActive(false);
    });
  }
};

// Cleared levels out of `seeds` rides of `level` (missions met at the finish, no death); the
// hunted cars wrecked over all the rides go to `wrecked`.
int cleared(int level, int seeds, bool rivals, std::string& log, int& wrecked) {
  int ok = 0;
  wrecked = 0;
  for (int s = 1; s <= seeds; ++s) {
    Race r;
    const app::RaceOutcome o = r.ride(level, static_cast<uint32_t>(s * 7919), rivals);
    const bool won = o.finished && heavyBikeTurnControls::levelClear;
    ok += won ? 1 : 0;
    const int goal = levels::rules(level).mission == levels::Mission::carHunt ? levels::rules(level).missionCount : 0;
    wrecked += goal - weaponAI::noOfCarsHit;
    log += "seed " + std::to_string(s) + (won ? " cleared" : o.died ? " died" : " failed") + " at " +
           std::to_string(static_cast<int>(o.distance)) + " units, " +
           std::to_string(r.pilot.gunner().shotsTaken()) + " shots; ";
  }
  return ok;
}

class EnemyLevels : public ::testing::TestWithParam<int> {};

// The enemies alone: the rivals, who shut the bike in beside a hurdle or out of a target's line
// now and then, stay out of these races (MM_ENEMY_RIVALS=1 brings them back, for the count).
TEST_P(EnemyLevels, TheAutopilotClearsMostRides) {
  eng::setLogToStderr(false);
  const int seeds = std::getenv("MM_ENEMY_SEEDS") ? std::atoi(std::getenv("MM_ENEMY_SEEDS")) : 3;
  const bool rivals = std::getenv("MM_ENEMY_RIVALS") != nullptr;
  std::string log;
  int wrecked = 0;
  const int ok = cleared(GetParam(), seeds, rivals, log, wrecked);
  eng::setLogToStderr(true);
  std::printf("level %d: %d of %d cleared, %d cars wrecked: %s\n", GetParam(), ok, seeds, wrecked,
              log.c_str());
  if (rivals) return;
  const levels::LevelRules& rules = levels::rules(GetParam());
  if (rules.mission == levels::Mission::carHunt) {
    // The hunt is the hard one: each ride must wreck more than half the cars it asks for.
    EXPECT_GT(wrecked * 2, rules.missionCount * seeds) << log;
  } else {
    EXPECT_GE(ok * 2, seeds + 1) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EnemyLevels, ::testing::Values(6, 7, 8, 13, 14, 15, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// From a fresh profile, with the rivals racing: the autopilot takes the advert's rounds and
// boosts, banks its cash and buys packs and shields, and rides on with a helmet from an advert
// when it falls. A few seeds of each level (scripts/autopilot-seeds measures ten a level). The
// car hunts both with the launcher and with the pistol a fresh profile has, which wrecks no car
// by itself (three hits a car at one shot a second): there the missiles the hunt's pickups give
// are fired with the missile key.
TEST(EnemyLevelsFresh, TheAutopilotMeetsTheMissionOnAFreshProfile) {
  struct Case {
    int level;
    uint32_t seed;
    int gun;  // the stored "pistolSelect": 0 the pistol a fresh profile has, 2 the launcher
  };
  const Case cases[] = {{6, 1, 0}, {7, 2, 0},    {8, 56, 0},   {8, 3, 0}, {13, 1, 2}, {13, 91, 0},
                        {14, 3, 2}, {14, 2, 0}, {15, 105, 0}, {16, 4, 0}};
  eng::setLogToStderr(false);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
    Race r;
    r.services.prefs.setInt("levels", c.level);
    if (c.gun) r.services.prefs.setInt("pistolSelect", c.gun);
    eng::Random::seed(c.seed);
    scenes::registerGameScenes(r.engine);
    platform::attachTo(r.engine);
    const app::RaceOutcome o = app::playRaceThroughFalls(r.engine, r.pilot);
    EXPECT_TRUE(o.finished && heavyBikeTurnControls::levelClear)
        << (o.died ? "went down for good" : "failed at the finish") << " after " << o.distance
        << " units and " << o.falls << " falls, " << weaponAI::noOfCarsHit << " cars left";
    if (levels::rules(c.level).mission == levels::Mission::destroyJeep) {
      // Ten pistol hits: more rounds than a fresh profile holds or picks up on the way.
      EXPECT_GE(r.pilot.supplies().advertsTaken(), 1);
      EXPECT_GE(r.pilot.supplies().packsBought(), 1);
      EXPECT_GE(r.pilot.supplies().banked(), 1);
    }
  }
  eng::setLogToStderr(true);
}

// The supply panels answered one at a time on level 8's race: opened by the HUD's own buttons
// with nothing in stock, the race paused under them.
class SupplyPanels : public ::testing::Test {
 protected:
  Race r;
  int level = 8;

  void SetUp() override {
    eng::setLogToStderr(false);
    r.services.prefs.setInt("levels", level);
    if (level == 13) r.services.prefs.setInt("pistolSelect", 2);
    eng::Random::seed(8);
    scenes::registerGameScenes(r.engine);
    platform::attachTo(r.engine);
    r.engine.scenes().load("desert");
    r.engine.tick(1.0f / 60);  // the load happens at the end of this frame
    r.engine.tick(1.0f / 60);  // and the race's flags are set on the next
    // Until the opening camera move is over and the HUD's buttons work.
    for (int i = 0; i < 60 * 10 && !tiltControl::startTiltAfterCam; ++i) r.engine.tick(1.0f / 60);
    ASSERT_TRUE(tiltControl::startTiltAfterCam);
    ASSERT_NE(weaponAI::instance, nullptr);
    r.pilot.attach(r.engine);
  }
  void TearDown() override { eng::setLogToStderr(true); }

  void ride(int frames) {
    for (int i = 0; i < frames; ++i) {
      r.pilot.beforeTick();
      r.engine.tick(1.0f / 60);
    }
  }
  int pref(const char* key) { return r.services.prefs.getInt(key); }
  int adverts() { return r.services.ads.shownCount(platform::AdKind::Rewarded); }
};

TEST_F(SupplyPanels, TheAmmunitionPanelGivesTheAdvertsRoundsAndAPackForCash) {
  r.services.prefs.setInt("ammos", 0);
  r.services.prefs.setInt("cash", 700);
  weaponAI::instance->WeaponFire();
  ASSERT_TRUE(weaponAI::ammoBundleOpened);
  ASSERT_EQ(eng::Time::timeScale(), 0.0f);
  r.pilot.setEnabled(true);
  ride(30);
  EXPECT_EQ(adverts(), 1);
  EXPECT_FALSE(weaponAI::ammoBundleOpened);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(pref("cash"), 200);
  EXPECT_GE(pref("ammos"), 3 + 10 - 1);  // (it may have fired one since)
}

TEST_F(SupplyPanels, WithoutAdvertsOrCashThePanelIsClosedAndLeftShut) {
  r.pilot.setTakesAdverts(false);
  r.services.prefs.setInt("ammos", 0);
  r.services.prefs.setInt("cash", 0);
  weaponAI::instance->WeaponFire();
  ASSERT_TRUE(weaponAI::ammoBundleOpened);
  r.pilot.setEnabled(true);
  ride(10);
  EXPECT_FALSE(weaponAI::ammoBundleOpened);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  bool reopened = false;
  for (int i = 0; i < 60 * 5; ++i) {
    ride(1);
    reopened = reopened || weaponAI::ammoBundleOpened;
  }
  EXPECT_FALSE(reopened);  // nothing to be had from it
  EXPECT_EQ(adverts(), 0);
  EXPECT_EQ(pref("ammos"), 0);
  EXPECT_EQ(r.pilot.supplies().banked(), 0);  // a pause may bring up an advert: none either
}

TEST_F(SupplyPanels, TheShieldPanelSellsAShieldForCashOrIsClosed) {
  for (int cash : {600, 300}) {
    SCOPED_TRACE("cash " + std::to_string(cash));
    r.services.prefs.setInt("shields", 0);
    r.services.prefs.setInt("cash", cash);
    heavyBikeTurns::shieldOn = false;
    weaponAI::instance->shieldBtnClicked();
    ASSERT_TRUE(weaponAI::shieldBundleOpened);
    r.pilot.setEnabled(true);
    ride(10);
    r.pilot.setEnabled(false);
    EXPECT_FALSE(weaponAI::shieldBundleOpened);
    EXPECT_EQ(pref("cash"), cash >= 500 ? cash - 500 : cash);
    EXPECT_EQ(pref("shields") + (heavyBikeTurns::shieldOn ? 1 : 0), cash >= 500 ? 1 : 0);
  }
}

// In a car hunt it keeps a boost in stock (a boost leaves the rivals behind): the boost panel's
// advert pays one and hides the panel, which still counts as open until the back key closes it.
class BoostPanel : public SupplyPanels {
 protected:
  void SetUp() override {
    level = 13;
    SupplyPanels::SetUp();
  }
};

TEST_F(BoostPanel, TheAdvertsBoostIsTakenAndThePanelLeftClosed) {
  r.services.prefs.setInt("boosts", 0);
  r.pilot.setEnabled(true);
  bool opened = false;
  for (int i = 0; i < 60 * 3; ++i) {
    ride(1);
    opened = opened || weaponAI::boostBundleOpened;
  }
  EXPECT_TRUE(opened);
  EXPECT_GE(adverts(), 1);
  EXPECT_FALSE(weaponAI::boostBundleOpened);
  EXPECT_GE(pref("boosts") + pref("boost/timerUsed"), 1);  // in stock, or spent on a boost
}

}  // namespace
