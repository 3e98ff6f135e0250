// What the race scene puts on the road for each level: lane cars clear of the opening move and
// of the finish, enough of them for the car hunt, crossroad groups on distinct junctions, the
// pickups, the magnet, the coin rows switched on by the track, and the bike's coin point.
#include "engine/engine.h"
#include "engine/random.h"
#include "game/world/boostercollision.h"
#include "game/world/coins.h"
#include "game/world/crossroadTraffic.h"
#include "game/world/laneTraffic.h"
#include "game/world/magnetScript.h"
#include "game/levels/levelRules.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TrafficScene, EveryLevelCarriesItsTrafficAndPickups) {
  for (int level = 1; level <= 16; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const levels::LevelRules& lt = levels::rules(level);
    platform::TestServices services;
    services.prefs.setInt("levels", level);
    eng::Random::seed(static_cast<uint32_t>(level));
    eng::Engine e;
    scenes::registerGameScenes(e);
    platform::attachTo(e);
    e.scenes().load("desert");
    e.tick(1 / 60.f);
    e.tick(1 / 60.f);

    eng::GameObject* finish = e.findWithTag("Finish");
    ASSERT_NE(finish, nullptr);
    const float finishZ = finish->transform().position().z;
    std::vector<startMove*> cars;
    e.findObjectsOfType(cars, true);
    EXPECT_EQ(static_cast<int>(cars.size()), lt.laneCars);
    for (startMove* c : cars) {
      const eng::Vec3 p = c->transform().position();
      EXPECT_GT(p.z, -700) << "a lane car inside the opening move";
      EXPECT_LT(p.z, finishZ - 20);
      EXPECT_TRUE(p.x == 1.46f || p.x == 2.42f || p.x == 3.32f || p.x == 4.11f) << p.x;
    }
    // The car hunt's targets, and some to spare.
    if (level == 13) {
      EXPECT_GE(cars.size(), 10u);
    } else if (level == 14) {
      EXPECT_GE(cars.size(), 15u);
    }

    std::vector<isMove*> crossing;
    e.findObjectsOfType(crossing, true);
    EXPECT_EQ(static_cast<int>(crossing.size()), lt.crossroads);
    std::set<float> junctions;
    for (isMove* m : crossing) junctions.insert(m->transform().parent()->position().z);
    EXPECT_EQ(junctions.size(), crossing.size()) << "two groups on one junction";
    EXPECT_EQ(e.findObjectOfType<findTarget>(true) != nullptr, lt.crossroads > 0);

    std::vector<boostercollision*> pickups;
    e.findObjectsOfType(pickups, true);
    EXPECT_EQ(pickups.size(), 6u);
    EXPECT_NE(e.findObjectOfType<magnetScript>(true), nullptr);
    std::vector<coinsParentScript*> rows;
    e.findObjectsOfType(rows, true);
    EXPECT_EQ(static_cast<int>(rows.size()), lt.coinRows);
    for (coinsParentScript* r : rows) EXPECT_TRUE(r->gameObject()->activeSelf()) << "the track switches rows on";
    EXPECT_NE(e.findWithTag("CoinLocation"), nullptr);
  }
}

}  // namespace
