// The armoured jeep: its hit points and health bar, its explosion moving the finish, the level
// goal, its ride ahead of the player, and its launcher's timing, rockets and revival pause.
#include "enemies/enemy_fixture.h"
#include "game/combat/helicopter.h"
#include "game/combat/jeepControl.h"
#include "game/rider/playerHealthBar.h"
#include "game/world/boostercollision.h"

#include <vector>

namespace enemytest {
namespace {

// The fixture starts a jeep level, clears the traffic and keeps the level's jeepControl and
// Rocketshoot, so a test can shoot the jeep through onFire() or call the launcher directly. Tests
// of timing let game time run to just before and just after the expected moment, while the others
// set positions and flags by hand and step a frame or two. The launcher's range, the revival
// flags, the rocket hit flag and most scores are statics shared by the classes, so tests set them
// first or compare against a value read before.
class Jeep : public EnemyFixture {
 protected:
  jeepControl* jeep = nullptr;
  Rocketshoot* launcher = nullptr;

  void jeepRace(int level = 8) {
    race(level);
    clearTraffic();
    jeep = find<jeepControl>();
    launcher = find<Rocketshoot>();
    ASSERT_NE(jeep, nullptr);
    ASSERT_NE(launcher, nullptr);
  }
  // The weapon goes in through the static gunName, as onFire() takes no argument, so it has to be
  // set before the call.
  void shoot(const char* gun) {
    jeepTarget::gunName = gun;
    jeep->onFire();
  }
  eng::Material* bar() const { return jeep->healthBar->getComponent<eng::MeshRenderer>()->material; }
};

TEST_F(Jeep, TenPistolFiveShotgunOrFourMissileShotsDestroyItAndWeaponsAddUp) {
  // The jeep starts with 10 points; a pistol takes 1, a shotgun 2 and a missile 3. The mixed row
  // is 3 + 3 + 2 + 1 + 1 = 10, while four missiles make 12 and leave the health below zero, hence
  // the check for zero or less.
  const struct {
    const char* name;
    std::vector<const char*> shots;
  } cases[] = {
      {"pistol", std::vector<const char*>(10, "pistol")},
      {"shotgun", std::vector<const char*>(5, "shotgun")},
      {"missile", std::vector<const char*>(4, "missile")},
      {"mixed", {"missile", "missile", "shotgun", "pistol", "pistol"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jeepRace();
    // Fires all but the last shot, after which the jeep must still be alive, so a weapon that does
    // too much damage fails as well as one that does too little.
    for (size_t i = 0; i + 1 < c.shots.size(); ++i) shoot(c.shots[i]);
    EXPECT_GT(jeep->health, 0);
    EXPECT_TRUE(jeep->gameObject()->activeSelf());
    shoot(c.shots.back());
    EXPECT_LE(jeep->health, 0);
    EXPECT_FALSE(jeep->gameObject()->activeSelf());
  }
}

TEST_F(Jeep, TheHealthBarStepsDownAndEachHitFlashesForAQuarterSecond) {
  jeepRace();
  const struct {
    int hp;
    eng::Material* m;
  } steps[] = {{9, jeep->new13}, {8, jeep->new13}, {7, jeep->new9}, {6, jeep->new9},
               {5, jeep->new1},  {3, jeep->new1},  {2, jeep->new0}, {1, jeep->new0}};
  for (const auto& s : steps) EXPECT_EQ(jeep->barFor(s.hp), s.m) << s.hp;
  EXPECT_EQ(bar(), jeep->new13);
  // Two shotgun hits take 10 down to 6, which is in the band of the second material.
  shoot("shotgun");
  shoot("shotgun");
  EXPECT_EQ(bar(), jeep->new9);
  EXPECT_TRUE(shown(jeep->impactGameobject));
  gameSeconds(0.3f);
  EXPECT_FALSE(shown(jeep->impactGameobject));
}

TEST_F(Jeep, ItsExplosionLeavesTheWreckAndMovesTheFinishBehindIt) {
  jeepRace();
  gameSeconds(5);  // closed in
  // Read before the shots, because the finish is expected 10 beyond where the car stood when it
  // blew up.
  const float z = jeep->enemyCar->transform().position().z;
  for (int i = 0; i < 4; ++i) shoot("missile");
  ASSERT_TRUE(jeep->explodedJeep);
  EXPECT_TRUE(jeep->explodedJeep->activeInHierarchy());
  // The jeep's own object is switched off when it is destroyed, so the wreck must have no parent
  // to stay visible.
  EXPECT_EQ(jeep->explodedJeep->transform().parent(), nullptr);
  const eng::Vec3 f = finish->transform().position();
  EXPECT_FLOAT_EQ(f.x, 2.85f);
  EXPECT_FLOAT_EQ(f.y, -0.075f);
  EXPECT_NEAR(f.z, z + 10, 0.01f);
  // More than 1000 from the end of level 8: the achievement's flag.
  EXPECT_GE(playerHealthBar::Remainingdistance, 1000);
  EXPECT_EQ(prefs.getString("fireStormDestroyed"), "true");
  // A shot at the wreck changes nothing.
  const int hp = jeep->health;
  shoot("pistol");
  EXPECT_EQ(jeep->health, hp);
}

TEST_F(Jeep, OnLevelEightItsHealthIsTheFinishGoalOnSevenThereIsNone) {
  jeepRace(8);
  // The goal follows the jeep's health: 10 at the start, then 7 after one missile.
  EXPECT_EQ(missionTargets::remaining(8), 10);
  shoot("missile");
  EXPECT_EQ(missionTargets::remaining(8), 7);
  jeepRace(7);
  EXPECT_EQ(missionTargets::remaining(7), 0);
  EXPECT_FALSE(missionTargets::isMission(7));
}

TEST_F(Jeep, ItClosesInToTwentyAheadAndMovesAwayWhileThePlayerIsDown) {
  jeepRace();
  eng::GameObject* car = jeep->enemyCar.get();
  EXPECT_NEAR(car->transform().position().z - bikePos().z, 205, 30);
  gameSeconds(6);
  EXPECT_FALSE(jeepControl::towardPlayer);
  EXPECT_NEAR(car->transform().position().z - bikePos().z, 20, 0.5f);
  // Weaving keeps it on the road.
  for (int i = 0; i < 600; ++i) {
    frames(1);
    const float x = car->transform().position().x;
    ASSERT_GT(x, 1.1f);
    ASSERT_LT(x, 4.4f);
  }
  holdBike();
  rider->crash = true;
  const float before = jeep->transform().position().z;
  // With the bike held and the rider down, the jeep draws away by about 20 in one second.
  gameSeconds(1);
  EXPECT_NEAR(jeep->transform().position().z - before, 20, 0.5f);
  rider->crash = false;
  // One frame is enough for the gap to be 20 again: the jeep is put back at its distance at once
  // and does not drive there.
  frames(1);
  EXPECT_NEAR(car->transform().position().z - bikePos().z, 20, 0.01f);
}

TEST_F(Jeep, TheLauncherWaitsTwelveSecondsThenFiresByTheDistanceLeft) {
  jeepRace();
  // 11.6 seconds give no shot and 12.1 give one, which brackets the twelve second wait.
  gameSeconds(11.6f);
  EXPECT_EQ(launcher->shots, 0);
  gameSeconds(0.5f);
  EXPECT_EQ(launcher->shots, 1);
  EXPECT_FLOAT_EQ(Rocketshoot::shootRange, 4);  // level 8 starts 1100 from its finish
  // The range is chosen at each shot from what is left to the finish.
  const struct {
    float left;
    // The rows sit on the edges: exactly 1500 left already gives 4, and exactly 700 already gives
    // 2.
    float range;
  } cases[] = {{1600, 5}, {1500, 4}, {701, 4}, {700, 2}};
  for (const auto& c : cases) {
    // The range is static and would carry over from the row before; starting from 5 means a 4 or a
    // 2 must have been written by this Shoot().
    Rocketshoot::shootRange = 5;
    holdBikeAt(playerHealthBar::finishZ(8) - c.left);
    launcher->Shoot();
    EXPECT_FLOAT_EQ(Rocketshoot::shootRange, c.range) << c.left;
  }
}

TEST_F(Jeep, ADownPlayerIsNotShotAndTheLauncherTriesAgainSevenSecondsLater) {
  jeepRace();
  rider->crash = true;
  // Refusing to fire still schedules another Shoot(). The retry shows between 6.9 and 7.1 seconds,
  // well before the first regular shot at twelve, so the shot counted at the end can only be the
  // retry.
  launcher->Shoot();
  EXPECT_EQ(launcher->shots, 0);
  EXPECT_TRUE(launcher->isInvoking("Shoot"));
  rider->crash = false;
  gameSeconds(6.9f);
  EXPECT_EQ(launcher->shots, 0);
  gameSeconds(0.2f);
  EXPECT_EQ(launcher->shots, 1);
}

TEST_F(Jeep, AfterARevivalItFiresUntilItsNextShotThenHoldsElevenSeconds) {
  jeepRace();
  gameSeconds(12.1f);
  ASSERT_EQ(launcher->shots, 1);
  launcher->revive();  // what the revival calls by name
  EXPECT_TRUE(Rocketshoot::jeepRevive);
  // The next scheduled shot starts the pause instead of firing.
  for (int i = 0; i < 600 && !launcher->isInvoking("reviveOff"); ++i) frames(1);
  ASSERT_TRUE(launcher->isInvoking("reviveOff"));
  EXPECT_EQ(launcher->shots, 1);
  // The flag is still up at 9.9 seconds and down at 10.1, so reviveOff runs after ten. The shot
  // follows within the next second, by 11.1.
  gameSeconds(9.9f);
  EXPECT_TRUE(Rocketshoot::jeepRevive);
  gameSeconds(0.2f);
  EXPECT_FALSE(Rocketshoot::jeepRevive);
  EXPECT_EQ(launcher->shots, 1);
  gameSeconds(1);
  EXPECT_EQ(launcher->shots, 2);
}

TEST_F(Jeep, TheRevivalReArmsTheLauncherAndTheHelicopterHoldsFire) {
  for (int level : {8, 15}) {
    SCOPED_TRACE(level);
    race(level);
    // The mode has to be set before reStartPlayer() is called. Both flags are checked on both
    // levels, so each level must also leave the other weapon's flag down.
    endlessmodeGraphics::gameMode = endlessmodeGraphics::kRevival;
    revivePlayer* reviver = bikeObj->getComponent<revivePlayer>();
    ASSERT_NE(reviver, nullptr);
    reviver->reStartPlayer();
    EXPECT_EQ(Rocketshoot::jeepRevive, level == 8);
    EXPECT_EQ(heliControls::revive, level == 15);
  }
}

TEST_F(Jeep, ARocketThatMissesPaysFiftyToEachCounterOneThatHitsPaysNothing) {
  jeepRace();
  holdBike();
  const eng::Vec3 me = bikePos();
  // These two are zeroed and checked as absolute values; the two riders' scores are kept as they
  // are and checked as differences.
  heavyBikeTurns::score = heavyBikeTurns::opponentCrashedCash = 0;
  const int riderScore = heavyBikeTurnControls::score;
  const int harleyScore = turnLevelcontrols::score;
  // A rocket that went past the player (0.6 behind) has missed.
  eng::GameObject* miss = engine->instantiate("jeepRocket", {me.x + 3, 1, me.z - 0.6f}, eng::Quat{});
  frames(2);
  EXPECT_FALSE(miss && engine->find("jeepRocket"));
  EXPECT_EQ(heavyBikeTurnControls::score, riderScore + 50);
  EXPECT_EQ(turnLevelcontrols::score, harleyScore + 50);
  EXPECT_EQ(heavyBikeTurns::score, 50);
  EXPECT_EQ(heavyBikeTurns::opponentCrashedCash, 50);

  // One fired straight at the bike hits it, takes the shield and pays nothing.
  heavyBikeTurns::shieldOn = false;
  eng::GameObject* r = engine->instantiate("jeepRocket", {me.x, 0.6f, me.z + 6}, eng::Quat{});
  r->transform().lookAt(me + eng::Vec3{0, 0.6f, 0});  // no aiming error
  // Rockets fly at 50 a second, so the 6 units take about 0.12 seconds and half a second is ample.
  gameSeconds(0.5f);
  EXPECT_TRUE(rider->crash || heavyBikeTurnControls::isdead || heavyBikeTurns::isdead);
  // Still the 50 from the miss above, so the hit added nothing.
  EXPECT_EQ(heavyBikeTurns::score, 50);
}

TEST_F(Jeep, ARocketHitSkipsOneFrameOfTheJeepsWeaving) {
  jeepRace();
  gameSeconds(6);
  // A positive val moves the car toward larger x, so the weave shows as x growing from 2.5.
  jeep->val = 0.1f;
  eng::GameObject* car = jeep->enemyCar.get();
  car->transform().setPosition({2.5f, 0, car->transform().position().z});
  // The flag works once: the next frame clears it and leaves x alone, and the frame after that
  // weaves again.
  RocketDestroy::hit = true;
  frames(1);
  EXPECT_FALSE(RocketDestroy::hit);
  EXPECT_FLOAT_EQ(car->transform().position().x, 2.5f);
  frames(1);
  EXPECT_GT(car->transform().position().x, 2.5f);
}

TEST_F(Jeep, NoJeepOutsideItsLevels) {
  race(6);
  EXPECT_EQ(find<jeepControl>(), nullptr);
  EXPECT_EQ(engine->findWithTag("jeep"), nullptr);
}

TEST_F(Jeep, ItsShieldPickupIsTheRoadsShieldSupplyShownInBothJeepLevelsAndGivesAShield) {
  // The capture copies the old content before the assignment replaces it; calling extraContent
  // itself from inside would call this lambda without end.
  extraContent = [content = extraContent](eng::Engine& e) {
    scenes::buildDesertPickups(e);  // the road's supplies, before the jeep looks for its shield
    content(e);
  };
  for (const int level : {7, 8}) {
    SCOPED_TRACE(level);
    jeepRace(level);
    holdBike();
    eng::GameObject* pickup = jeep->shieldPickup.get();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->getComponent<boostercollision>()->distance, 350);
    pickup->setActive(false);  // whatever hid it, the jeep's set-up shows it
    // Called by hand, because the pickup was hidden after the race had already set the jeep up.
    jeep->awake();  // the set-up it runs when it is made
    EXPECT_TRUE(pickup->activeInHierarchy());
    // The bike rides into it: one shield more, and it waits 350 further on.
    const eng::Vec3 at = pickup->transform().position();
    prefs.setInt("shields", 1);
    // Both the physics body and the object are moved to 0.3 short of the pickup, so the two agree
    // when the frames run.
    body->setPosition({at.x, bikePos().y, at.z - 0.3f});
    bikeObj->transform().setPosition({at.x, bikePos().y, at.z - 0.3f});
    frames(3);
    EXPECT_EQ(prefs.getInt("shields"), 2);
    EXPECT_NEAR(pickup->transform().position().z, at.z + 350, 0.01f);
  }
}

TEST_F(Jeep, AJeepOutsideItsLevelsHidesItselfItsBarAndItsShieldPickup) {
  eng::GameObject* pickup = nullptr;
  eng::GameObject* bar = nullptr;
  jeepControl* jc = nullptr;
  // Runs inside race(6) and fills the three locals by reference. The jeep's fields are set only
  // after addComponent returns, so the hiding checked below has to happen later than that call.
  extraContent = [&, content = extraContent](eng::Engine& e) {
    content(e);
    pickup = e.createObject("shield pickup");
    bar = e.createObject("bar");
    jc = e.createObject("jeep")->addComponent<jeepControl>();
    jc->shieldPickup = pickup;
    jc->healthBar = bar;
  };
  race(6);
  EXPECT_FALSE(pickup->activeSelf());
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(jc->gameObject()->activeSelf());
}

}  // namespace
}  // namespace enemytest
