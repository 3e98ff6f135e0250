// Pickups and the boost: recycling ahead onto the drawn lanes, the per-level distances,
// collection by kind with its 2-second re-arm, the boost's 5 seconds, the magnet's pull and the
// coins' pay and rows.
#include "engine/effects.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/world/boostercollision.h"
#include "game/world/coins.h"
#include "game/world/magnetScript.h"
#include "game/world/staminaBarCollision.h"
#include "traffic/fixture.h"

#include <cmath>
#include <set>

namespace {

using traffic_test::Road;

// Fixture for the pickup tests. Most of them call the touch handler directly with the bike's
// collider instead of riding into the pickup, so each touch happens exactly when the test wants
// it.
struct Pickups : Road {
  // Call after makeBike and inside a build scope, because the pickup takes the bike pointer as it
  // is at this moment. The object's name matters: it decides the kind, and with the level the
  // distance of a jump.
  boostercollision* pickup(const std::string& name, eng::Vec3 at) {
    eng::GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<eng::BoxCollider>();
    c->setTrigger(true);
    auto* b = o->addComponent<boostercollision>();
    b->player = bike;
    return b;
  }
  // Adds the box on the first call and returns that same one afterwards, so repeated touches come
  // from a single collider. The bike must exist already.
  eng::Collider& bikeCollider() {
    auto* c = bike->getComponent<eng::BoxCollider>();
    return c ? *c : *bike->addComponent<eng::BoxCollider>();
  }
};

// ---------------------------------------------------------------------------------------------
// Recycling

struct DistanceCase {
  int level;
  const char* name;
  float distance;
};

struct RecycleDistance : Pickups, ::testing::WithParamInterface<DistanceCase> {};

TEST_P(RecycleDistance, JumpsItsLevelsDistanceAheadOntoADrawnLane) {
  const DistanceCase c = GetParam();
  setLevel(c.level);
  boostercollision* p = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    bikeCollider();
    p = pickup(c.name, {3.129f, 1, -850});
  }
  frames(2);
  EXPECT_FLOAT_EQ(p->distance, c.distance);
  // Pass it many times: it lands `distance` further on each time, never on x 2.485.
  std::set<float> lanes;
  // The fixture's fixed random seed makes the 40 draws repeat from run to run, and 40 are plenty
  // for each of the three lanes to turn up.
  for (int i = 0; i < 40; ++i) {
    const eng::Vec3 before = p->transform().position();
    // The limit is tested from both sides: 0.99 past must change nothing and exactly 1 must
    // recycle. Even after 39 jumps of 2000, with z near 77,000, floats are less than 0.01 apart,
    // enough to tell the two.
    moveBike({2.8f, 0, before.z + 0.99f});
    frames(1);
    EXPECT_FLOAT_EQ(p->transform().position().z, before.z) << "recycled before 1 unit past";
    moveBike({2.8f, 0, before.z + 1.0f});
    frames(1);
    const eng::Vec3 after = p->transform().position();
    EXPECT_FLOAT_EQ(after.z, before.z + c.distance);
    // The jump changes the lane and the distance; the height the pickup was placed at stays.
    EXPECT_FLOAT_EQ(after.y, 1);
    // Only landing places go in, not the starting lane. The final comparison thus needs all three
    // lanes to be drawn and no other x ever to appear.
    lanes.insert(after.x);
  }
  EXPECT_EQ(lanes, (std::set<float>{4.118f, 3.129f, 1.828f}));
}

// The same kind can differ by level and the same level by kind: on level 5 boost jumps 400, life
// 350 and ammo 2000. A change to one pair should leave the others as they are.
INSTANTIATE_TEST_SUITE_P(
    Levels, RecycleDistance,
    ::testing::Values(DistanceCase{1, "boost pickup", 2000}, DistanceCase{4, "life pickup", 2000},
                      DistanceCase{12, "shield pickup", 2000}, DistanceCase{16, "Clock pickup", 2000},
                      DistanceCase{5, "boost pickup", 400}, DistanceCase{5, "life pickup", 350},
                      DistanceCase{5, "ammo pickup", 2000}, DistanceCase{6, "ammo pickup", 400},
                      DistanceCase{6, "life pickup", 350}, DistanceCase{8, "shield pickup", 350},
                      DistanceCase{11, "life pickup", 400}, DistanceCase{10, "Clock pickup", 350},
                      DistanceCase{9, "life pickup", 400}, DistanceCase{13, "missile pickup", 350},
                      DistanceCase{14, "life pickup", 2000}));

TEST_F(Pickups, MissilePackRidesOnlyOnTheCarHuntLevels) {
  // 12 and 15 are the neighbours on either side of the two hunt levels, so a range one too wide
  // would show.
  for (int level : {12, 13, 14, 15}) {
    SCOPED_TRACE(level);
    setLevel(level);
    // A fresh engine for each level, so every pickup starts anew; the level is read from the
    // fixture's preferences. The pickup is created by hand here, without a player pointer, and the
    // bike is marked by its tag alone.
    eng::Engine e;
    eng::GameObject* b = nullptr;
    boostercollision* p = nullptr;
    {
      eng::Engine::BuildScope scope(e);
      b = e.createObject("bikeParent");
      b->tag = "Player";
      b->transform().setPosition({2.8f, 0, -900});
      eng::GameObject* o = e.createObject("missile pickup");
      o->transform().setPosition({4.118f, 1.2f, -100});
      p = o->addComponent<boostercollision>();
    }
    e.tick(traffic_test::kFrame);
    const bool hunt = level == 13 || level == 14;
    EXPECT_EQ(p->gameObject()->activeSelf(), hunt);
    if (hunt) {
      // On a hunt level the pack leaves the place it was given: x goes from 4.118 to 1.828 and z
      // from -100 to -550, while its height of 1.2 is kept.
      EXPECT_EQ(p->transform().position(), (eng::Vec3{1.828f, 1.2f, -550}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Collection

struct GrantCase {
  const char* name;
  const char* key;
  int amount;
};

struct Grants : Pickups, ::testing::WithParamInterface<GrantCase> {};

TEST_P(Grants, TouchAddsToTheStockOnceEveryTwoSeconds) {
  const GrantCase c = GetParam();
  setLevel(3);
  // Starting from 4 and not from nothing shows that the amount is added to the stock instead of
  // replacing it. Ammo, for example, goes 4, 10, 16.
  prefs.setInt(c.key, 4);
  engine.scenes().registerScene("desert", 4, [](eng::Engine&) {});
  engine.scenes().load("desert");  // only the scene's name matters here
  // Loaded and ticked before the build, so the scene's name is already in place when the pickup
  // starts.
  frames(1);
  boostercollision* p = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    p = pickup(c.name, {2.8f, 1, -880});
  }
  frames(2);
  // Read after the starting frames, so the jump is measured from where the pickup really stands
  // when it is touched.
  const float z0 = p->transform().position().z;
  p->onTriggerEnter(bikeCollider());
  EXPECT_EQ(prefs.getInt(c.key), 4 + c.amount);
  EXPECT_FLOAT_EQ(p->transform().position().z, z0 + 2000) << "collected: moved on at once";
  // once is true while the pickup is armed, so false means that it is waiting to be collectable
  // again.
  EXPECT_FALSE(p->once);
  p->onTriggerEnter(bikeCollider());  // a second touch within 2 s
  EXPECT_EQ(prefs.getInt(c.key), 4 + c.amount);
  // Just over the two seconds. The next touch must pay again, which shows that the pause ends by
  // itself.
  seconds(2.1f);
  p->onTriggerEnter(bikeCollider());
  EXPECT_EQ(prefs.getInt(c.key), 4 + 2 * c.amount);
}

// The missile case carries a number after its name, so the kind has to be recognised without an
// exact match on the whole name.
INSTANTIATE_TEST_SUITE_P(Kinds, Grants,
                         ::testing::Values(GrantCase{"Clock pickup", "timers", 1},
                                           GrantCase{"missile pickup 2", "missile", 3},
                                           GrantCase{"ammo pickup", "ammos", 6},
                                           GrantCase{"shield pickup", "shields", 1},
                                           GrantCase{"boost pickup", "boosts", 1},
                                           GrantCase{"life pickup", "helmets", 1}));

// The counterpart of the boost case in Grants, with nothing but the scene's name changed in its
// favour: the stock must stay at 2 although the touch is otherwise handled as usual.
TEST_F(Pickups, BoostPickupGivesAChargeOnlyInTheRaceScene) {
  setLevel(3);
  prefs.setInt("boosts", 2);
  engine.scenes().registerScene("training", 5, [](eng::Engine&) {});
  engine.scenes().load("training");
  frames(1);
  boostercollision* p = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    p = pickup("boost pickup", {2.8f, 1, -880});
  }
  frames(2);
  p->onTriggerEnter(bikeCollider());
  EXPECT_EQ(prefs.getInt("boosts"), 2);
  EXPECT_FLOAT_EQ(p->transform().position().z, -880 + 2000) << "it still moves on";
}

TEST_F(Pickups, ClockAndBoostPickupsGrowTheirGauges) {
  setLevel(3);
  prefs.setInt("timers", 3);  // the camera takes its gauge steps from it at start
  prefs.setInt("boosts", 1);  // the weapons take their bar steps from it at start
  engine.scenes().registerScene("desert", 4, [](eng::Engine&) {});
  engine.scenes().load("desert");
  frames(1);
  boostercollision *clock = nullptr, *boost = nullptr;
  eng::Image *timerFill = nullptr, *boostFill = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    auto* cam = engine.createObject("Main Camera")->addComponent<PhycamViews>();
    timerFill = engine.createObject("timerFG")->addComponent<eng::Image>();
    cam->timerFG = timerFill;
    auto* w = bike->addComponent<weaponAI>();
    boostFill = engine.createObject("boostFG")->addComponent<eng::Image>();
    w->boostFG = boostFill;
    clock = pickup("Clock pickup", {2.8f, 1, -880});
    // The clock is given the camera that owns the timer gauge. The boost pickup is given no such
    // link; the weapons with the boost bar sit on the bike.
    clock->mainCamera = cam;
    boost = pickup("boost pickup", {2.8f, 1, -870});
  }
  frames(2);  // the camera fills its gauge at start: the race has used some since
  // Both gauges are set low enough that the sums, 0.5 and 0.7, stay under a full 1, where a limit
  // could hide a wrong step.
  timerFill->setFillAmount(0.25f);
  boostFill->setFillAmount(0.2f);
  clock->onTriggerEnter(bikeCollider());
  boost->onTriggerEnter(bikeCollider());
  // The step comes from the stock at the start, not from the one just raised: with the new 4
  // timers it would be 0.2 instead of 0.25, and with 2 boosts a third instead of 0.5.
  EXPECT_FLOAT_EQ(timerFill->fillAmount(), 0.25f + 0.25f);  // 100 / (3 + 1) / 100
  EXPECT_FLOAT_EQ(boostFill->fillAmount(), 0.2f + 0.5f);    // 100 / (1 + 1) / 100
}

// ---------------------------------------------------------------------------------------------
// The boost

TEST_F(Pickups, BoostLastsFiveSecondsWithStuntAndMotionBlur) {
  setLevel(3);
  boostercollision* p = nullptr;
  eng::MotionBlur *blur = nullptr, *side = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    // 400 units ahead, so the bike cannot reach it; the boost is started by the direct call below.
    p = pickup("boost pickup", {2.8f, 1, -500});
    blur = engine.createObject("Main Camera")->addComponent<eng::MotionBlur>();
    side = engine.createObject("Camera")->addComponent<eng::MotionBlur>();
    // Switched off first, so that finding them on later can only be the work of the boost, and
    // finding them off again shows that it cleans up after itself.
    blur->setEnabled(false);
    side->setEnabled(false);
    p->motionBlurScript = blur;
    p->sideCameraBlurs[1] = side;
  }
  frames(2);
  p->startBoost();
  EXPECT_TRUE(heavyBikeTurns::boostbool);
  EXPECT_TRUE(controls->stuntbool) << "every boost starts with a one-wheel stunt";
  EXPECT_TRUE(blur->enabled());
  EXPECT_TRUE(side->enabled());
  // The two waits stand on either side of the limit: on at 4.9 s, off at 5.1 s.
  seconds(4.9f);
  EXPECT_TRUE(heavyBikeTurns::boostbool);
  seconds(0.2f);
  EXPECT_FALSE(heavyBikeTurns::boostbool);
  EXPECT_FALSE(blur->enabled());
  EXPECT_FALSE(side->enabled());
}

TEST_F(Pickups, BoostStopsWithGameTime) {
  setLevel(3);
  boostercollision* p = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    p = pickup("boost pickup", {2.8f, 1, -500});
  }
  frames(2);
  p->startBoost();
  eng::Time::setTimeScale(0);  // paused
  // 600 frames are ticked, twice the length of a boost, but with the time scale at 0 no game time
  // passes. A timer counting frames or unscaled time would have ended it.
  seconds(10);
  EXPECT_TRUE(heavyBikeTurns::boostbool);
  eng::Time::setTimeScale(1);
  // The whole five seconds are still to come, because the pause used up none of them.
  seconds(5.1f);
  EXPECT_FALSE(heavyBikeTurns::boostbool);
}

// ---------------------------------------------------------------------------------------------
// Magnet and coins

struct Coins : Pickups {
  coinsParentScript* row = nullptr;
  coinManager* coin = nullptr;
  eng::GameObject* point = nullptr;
  eng::GameObject* checkpoint = nullptr;
  eng::GameObject* sparkle = nullptr;

  // rowZ decides which test the row serves: -880 is 20 ahead of the bike, -500 is 400 ahead and
  // out of the way of the magnet tests.
  void build(float rowZ) {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    point = engine.createObject("coinPoint", &bike->transform());
    point->tag = "CoinLocation";
    auto* g = engine.createObject("graphics")->addComponent<endlessmodeGraphics>();
    g->player = bike;
    checkpoint = engine.createObject("finish");
    // Rows starting at -880 and jumping 200 at a time reach -480 before this line and -280 after
    // it.
    checkpoint->transform().setPosition({2.8f, 0, -300});
    eng::GameObject* r = engine.createObject("coin row");
    r->transform().setPosition({2.42f, 0, rowZ});
    row = r->addComponent<coinsParentScript>();
    row->levelClearCheckPoint = checkpoint;
    eng::GameObject* holder = engine.createObject("holder", &r->transform());
    holder->transform().setLocalPosition({0, 0.5f, 0});
    sparkle = engine.createObject("sparkle", &holder->transform());
    sparkle->setActive(false);
    eng::GameObject* c = engine.createObject("coin", &holder->transform());
    c->addComponent<eng::MeshRenderer>();
    coin = c->addComponent<coinManager>();
  }
};

TEST_F(Coins, ACoinPaysTenToAllFourOnce) {
  setLevel(3);
  build(-880);
  frames(2);
  // Set after the starting frames, so the balance set at the start cannot overwrite it. It begins
  // apart from the other totals, so adding 10 gives 710 here and 10 there.
  heavyBikeTurnControls::score = 700;  // the rider's running balance starts at the stored cash
  coin->onTriggerEnter(bikeCollider());
  EXPECT_EQ(heavyBikeTurns::coins, 1);
  EXPECT_EQ(heavyBikeTurns::coinCash, 10);
  EXPECT_EQ(heavyBikeTurns::score, 10);
  EXPECT_EQ(heavyBikeTurnControls::score, 710);
  EXPECT_EQ(turnLevelcontrols::score, 10);
  // The renderer is switched off and not the object, so the coin can still receive the second
  // touch below.
  EXPECT_FALSE(coin->itself->enabled());
  EXPECT_TRUE(sparkle->activeSelf());
  coin->onTriggerEnter(bikeCollider());
  EXPECT_EQ(heavyBikeTurns::coins, 1) << "a collected coin pays once";
  seconds(0.35f);
  EXPECT_FALSE(sparkle->activeSelf());
}

TEST_F(Coins, RowRecyclesTwoHundredAheadUntilTheCheckpoint) {
  setLevel(3);
  build(-880);
  frames(2);
  // Collected first, so that the later checks prove the coin was restored and not simply never
  // taken.
  coin->onTriggerEnter(bikeCollider());
  moveBike({2.8f, 0, -860});  // exactly 20 past: not yet
  frames(1);
  EXPECT_FLOAT_EQ(row->transform().position().z, -880);
  // 20.1 past the row. The limit is strict, unlike the pickups' own, which recycle at exactly 1.
  moveBike({2.8f, 0, -859.9f});
  frames(1);
  EXPECT_FLOAT_EQ(row->transform().position().z, -680);
  const float x = row->transform().position().x;
  // A row lands anywhere between these two x values, so a range is checked and not a list of
  // lanes.
  EXPECT_GE(x, 1.46f);
  EXPECT_LE(x, 4.11f);
  // The row moves in one frame and its coins may answer in the next, so they are checked one frame
  // later.
  frames(1);
  EXPECT_TRUE(coin->animationOnce) << "the row's coins come back with it";
  EXPECT_TRUE(coin->itself->enabled());
  // resetChild is what brings the coins back, and it must drop again. If it stayed set, coins
  // collected afterwards would reappear at once.
  seconds(1.1f);
  EXPECT_FALSE(row->resetChild);
  // -680 -> -480 -> -280: beyond the checkpoint at -300, the row goes.
  moveBike({2.8f, 0, -659});
  frames(1);
  EXPECT_TRUE(row->gameObject()->activeSelf());
  moveBike({2.8f, 0, -459});
  frames(1);
  EXPECT_FLOAT_EQ(row->transform().position().z, -280);
  // The jump itself still happens: the row is at -280 when it is switched off, past the checkpoint
  // at -300.
  EXPECT_FALSE(row->gameObject()->activeSelf());
}

// The coin's lead over the point along the road, and the share of the gap that one frame should
// close. 0 means that the coin does not move.
struct PullCase {
  float ahead;     // coin z - coin point z
  float fraction;  // of the gap covered in one frame
};

struct MagnetPull : Coins, ::testing::WithParamInterface<PullCase> {};

TEST_P(MagnetPull, MovesTheCoinByItsFractionOfTheGap) {
  const PullCase c = GetParam();
  setLevel(3);
  build(-500);
  frames(2);
  const eng::Vec3 target = point->transform().position();
  // The coin is also set off by 1.2 across and 0.3 up, so the pull has to work along the whole
  // gap. For a lead of 14 the fraction is 1/14: one frame brings it 1 nearer along the road and
  // about 0.086 across.
  const eng::Vec3 start{target.x + 1.2f, target.y + 0.3f, target.z + c.ahead};
  coin->transform().setPosition(start);
  // A static flag, set by hand here so that no magnet pickup is needed. The fixture clears it for
  // the next case.
  magnetScript::magnetOn = true;
  frames(1);
  const eng::Vec3 expected = start + (target - start) * c.fraction;
  const eng::Vec3 got = coin->transform().position();
  EXPECT_NEAR(got.x, expected.x, 1e-4f);
  EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

// 14 and 15 lie on the two sides of the reach. Leads of 0 and -2 show that a coin level with the
// point or behind it is left alone.
INSTANTIATE_TEST_SUITE_P(Distances, MagnetPull,
                         ::testing::Values(PullCase{1, 1},                          // snaps
                                           PullCase{14, 60.0f / 14 / 60},           // 60/14 x dt
                                           PullCase{15, 0}, PullCase{0, 0},         // out of reach
                                           PullCase{-2, 0}));                       // behind

TEST_F(Coins, MagnetWorksFifteenSecondsAndJumpsFiveHundredOn) {
  setLevel(3);
  build(-500);
  eng::GameObject* fx = nullptr;
  magnetScript* m = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    eng::GameObject* o = engine.createObject("magnet pickup");
    o->transform().setPosition({3.129f, 1, -880});
    m = o->addComponent<magnetScript>();
    fx = engine.createObject("magnetEffect");
    fx->setActive(false);
    m->magnetEffect = fx;
  }
  frames(2);
  m->onTriggerEnter(bikeCollider());
  EXPECT_TRUE(magnetScript::magnetOn);
  EXPECT_TRUE(fx->activeSelf());
  // From -880 to -380. The pickup jumps at the moment it is taken, not when its effect ends.
  EXPECT_FLOAT_EQ(m->transform().position().z, -380);
  m->onTriggerEnter(bikeCollider());
  EXPECT_FLOAT_EQ(m->transform().position().z, -380) << "disarmed while it works";
  seconds(14.9f);
  EXPECT_TRUE(magnetScript::magnetOn);
  seconds(0.2f);
  EXPECT_FALSE(magnetScript::magnetOn);
  EXPECT_FALSE(fx->activeSelf());
  // Armed again once the effect is over, so the pickup now waiting further on can be taken.
  EXPECT_TRUE(m->once);
}

// Needs no engine, as the distance depends on the bike number alone. The pairs are grouped by
// distance because the growth is not strict: bike 7 gets 700, less than the 1000 of bikes 5 and 6.
TEST(StaminaBar, DistanceGrowsWithTheBike) {
  const std::pair<int, float> cases[] = {{1, 400}, {2, 400}, {3, 700}, {4, 700}, {7, 700},
                                         {5, 1000}, {6, 1000}, {8, 1000}, {9, 1300}, {10, 1600}};
  for (auto [bikeNo, d] : cases) EXPECT_FLOAT_EQ(staminaBarCollision::distanceFor(bikeNo), d) << bikeNo;
}

}  // namespace
