// The heavy-bike rider: attack buttons, the hit budget, rival blows, going down, time over,
// revival and stunts, driven through the engine's clock and injected touches.
#include "fixture.h"

#include "engine/animation.h"
#include "engine/graphics.h"
#include "game/cameras/camFollow.h"
#include "game/combat/weaponAI.h"

#include <string>
#include <vector>

namespace ridertest {
namespace {

using eng::Touch;
using eng::TouchPhase;

class RiderTest : public RaceFixture {
 protected:
  eng::Animation* anim() { return rider->gameObject()->getComponent<eng::Animation>(); }

  // A touch in the punch button (bottom-left corner) or the kick button (bottom-right).
  Touch punchTouch(TouchPhase phase, int finger = 0) { return {finger, {20, 20}, {0, 0}, phase}; }
  Touch kickTouch(TouchPhase phase, int finger = 1) {
    return {finger, {static_cast<float>(eng::Screen::width()) - 20, 20}, {0, 0}, phase};
  }
  void stage(std::vector<Touch> touches) { engine->stagedInput().touches = std::move(touches); }

  // Waits out a wobble so the next hit can be counted.
  void endWobble() { gameSeconds(1.1f); }
};

TEST_F(RiderTest, StartUpCopiesTheStoredCashAndLaysOutTheButtonsFromTheScreenWidth) {
  prefs.setInt("cash", 1234);
  startRacing();
  EXPECT_EQ(heavyBikeTurnControls::score, 1234);
  EXPECT_EQ(heavyBikeTurnControls::cash, 1234);
  EXPECT_EQ(rider->desertLevel, 1);
  EXPECT_TRUE(heavyBikeTurnControls::startGame);
  EXPECT_TRUE(handleArrow::start);
  // 1280 x 720: a 160-wide punch square in the bottom-left corner; the kick button 153.6 wide
  // at the bottom-right (GUI coordinates, y down).
  EXPECT_EQ(rider->rightPunchRect, (eng::Rect{0, 560, 160, 160}));
  EXPECT_EQ(rider->rightKickRect, (eng::Rect{1120, 560, 0.12f * 1280, 160}));
}

TEST_F(RiderTest, HoldingThePunchButtonPunchesOncePerSecond) {
  startRacing();
  int punches = 0;
  bool was = false;
  stage({punchTouch(TouchPhase::Began)});
  for (int f = 0; f < 210; ++f) {  // 3.5 s
    engine->tick(kFrame);
    stage({punchTouch(TouchPhase::Stationary)});
    if (rider->isAttacking && !was) ++punches;
    was = rider->isAttacking;
  }
  EXPECT_EQ(punches, 4);  // at 0, ~1, ~2 and ~3 s
  stage({});
  gameSeconds(2.5f);
  EXPECT_FALSE(rider->isAttacking);
}

TEST_F(RiderTest, ATouchEndingInTheSameFrameClearsTheRequestsNotYetConsumed) {
  startRacing();
  // The punch is asked for and then cleared by a second finger lifting later in the list.
  stage({punchTouch(TouchPhase::Began, 0), kickTouch(TouchPhase::Began, 1),
         {2, {640, 360}, {0, 0}, TouchPhase::Ended}});
  frames(1);
  stage({});
  EXPECT_FALSE(rider->isAttacking);
  EXPECT_FALSE(rider->punchOnce);  // the button was spent on the cleared request
  EXPECT_FALSE(rider->attackOnce);
  gameSeconds(1.05f);               // `setter` re-arms both buttons
  EXPECT_TRUE(rider->punchOnce);
  EXPECT_TRUE(rider->attackOnce);

  // With the lifted finger first the punch goes through.
  stage({{2, {640, 360}, {0, 0}, TouchPhase::Ended}, punchTouch(TouchPhase::Began, 0)});
  frames(1);
  stage({});
  EXPECT_TRUE(rider->isAttacking);
  EXPECT_TRUE(anim()->isPlaying("punch"));
}

TEST_F(RiderTest, AttacksWaitForTheOpeningAndAreRefusedInAFlightAJumpOrAWeaponAttack) {
  weaponAI* weapon = nullptr;
  extraContent = [&](eng::Engine& e) {
    weapon = e.findIncludingInactive("bikeParent")->getComponent<weaponAI>();  // the bike carries its weapons
  };
  loadRace();
  frames(6);  // racing, but the opening camera move is still running
  stage({punchTouch(TouchPhase::Began)});
  frames(1);
  EXPECT_FALSE(rider->isAttacking);
  tiltControl::startTiltAfterCam = true;
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  } cases[] = {
      {"ramp flight", [&](bool on) { bike->flyoverStart = on; bike->once = false; }},
      {"jump", [&](bool on) { bike->isJumping = on; }},
      {"weapon attack", [&](bool on) { weapon->isAttacking = on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(true);
    stage({punchTouch(TouchPhase::Began), kickTouch(TouchPhase::Began)});
    frames(2);
    EXPECT_FALSE(rider->isAttacking);
    EXPECT_TRUE(rider->punchOnce);
    EXPECT_TRUE(rider->attackOnce);
    c.set(false);
  }
  stage({kickTouch(TouchPhase::Began)});
  frames(1);
  EXPECT_TRUE(rider->isAttacking);
  EXPECT_TRUE(anim()->isPlaying("kick"));
}

TEST_F(RiderTest, APunchLandsOnARivalToTheLeftAndAKickOnOneCloseOnTheRight) {
  struct Case {
    const char* what;
    bool kick;
    float rivalDx;     // rival root x - bike root x
    float colliderDx;  // the rival's collider relative to its root
    bool lands;
  } cases[] = {
      {"punch, rival on the left", false, -0.5f, 0, true},
      {"punch, rival too close", false, -0.3f, -0.2f, false},
      {"kick, rival on the right", true, 0.45f, 0.15f, true},
      {"kick, rival too far", true, 0.55f, 0.05f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetRaceStatics();
    startRacing();
    eng::GameObject* rival = engine->createObject("opponentTallguys 1");
    eng::GameObject* hull = engine->createObject("hull", &rival->transform());
    hull->setLayer(8);
    hull->transform().setLocalPosition({c.colliderDx, 0.55f, 0});
    auto* box = hull->addComponent<eng::BoxCollider>();
    box->setSize({0.1f, 0.6f, 1.2f});
    box->setTrigger(true);
    stage({c.kick ? kickTouch(TouchPhase::Began) : punchTouch(TouchPhase::Began)});
    bool landed = false;
    for (int f = 0; f < 40; ++f) {
      const eng::Vec3 b = bikeObj->transform().position();
      rival->transform().setPosition({b.x + c.rivalDx, 0, b.z});
      frames(1);
      stage({});
      landed |= rider->isAttacking && !rider->callOnce;
    }
    EXPECT_EQ(landed, c.lands);
    engine->destroy(rival);
  }
}

TEST_F(RiderTest, ObstacleHitsSpendTheBudgetAndTheThirdCountedOneThrowsTheRiderOff) {
  startRacing();
  rider->colliding();
  EXPECT_EQ(rider->attackCount, 1);
  EXPECT_EQ(bike->counter, 1);
  EXPECT_TRUE(rider->unstability);
  EXPECT_TRUE(bike->flyoverStart);  // a short attack lock
  rider->colliding();               // still wobbling: not counted
  EXPECT_EQ(rider->attackCount, 1);
  endWobble();
  EXPECT_FALSE(rider->unstability);
  rider->colliding();
  EXPECT_EQ(rider->attackCount, 2);
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
  endWobble();

  rider->colliding();
  EXPECT_EQ(rider->attackCount, 3);
  EXPECT_TRUE(heavyBikeTurnControls::isdead);
  EXPECT_TRUE(heavyBikeTurns::isdead);
  EXPECT_FALSE(rider->crash);
  EXPECT_EQ(bike->counter, 3);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.006f);
  // Thrown off: a ragdoll flies on ahead, the camera follows its pelvis, the rider is hidden.
  ASSERT_TRUE(rider->ragdoll);
  ASSERT_TRUE(rider->ragdoll_rigid);
  EXPECT_EQ(rider->ragdoll_rigid->name, "Bip01");
  auto* follow = engine->find("Main Camera")->getComponent<camFollow>();
  EXPECT_EQ(follow->target.get(), rider->ragdoll_rigid.get());
  EXPECT_TRUE(follow->isBip01);
  frames(1);
  EXPECT_FALSE(rider->transform().find("biker-v3")->gameObject()->activeSelf());

  // The revival offer opens 1.5 s of game time later.
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  gameSeconds(1.45f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  gameSeconds(0.1f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
}

TEST_F(RiderTest, NothingPastTheFinishLineTurnsAClearedLevelIntoADeath) {
  startRacing();
  heavyBikeTurnControls::levelClear = true;
  rider->colliding();
  rider->carCrash();
  rider->CrashPlayer("axe");
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
  EXPECT_EQ(rider->attackCount, 0);
}

TEST_F(RiderTest, NoRagdollOnLevelsElevenAndTwelve) {
  prefs.setInt("levels", 11);
  startRacing();
  rider->carCrash();
  EXPECT_TRUE(heavyBikeTurnControls::isdead);
  EXPECT_FALSE(rider->ragdoll);
  frames(2);
  EXPECT_TRUE(rider->transform().find("biker-v3")->gameObject()->activeSelf());
}

TEST_F(RiderTest, RivalBlowsKnockTheRiderDownOnTheThirdAndAreIgnoredWhileAttackingOrShielded) {
  startRacing();
  // Ignored while punching.
  stage({punchTouch(TouchPhase::Began)});
  frames(1);
  stage({});
  ASSERT_TRUE(rider->isAttacking);
  rider->CrashPlayer();
  rider->CrashPlayer("bat");
  EXPECT_EQ(rider->attackCount, 0);
  gameSeconds(1.05f);
  ASSERT_FALSE(rider->isAttacking);
  // Ignored while the shield took the last contact.
  heavyBikeTurns::isShielded = true;
  rider->CrashPlayer();
  EXPECT_EQ(rider->attackCount, 0);
  heavyBikeTurns::isShielded = false;

  rider->CrashPlayer();
  EXPECT_EQ(rider->attackCount, 1);
  rider->CrashPlayer();  // during the wobble
  EXPECT_EQ(rider->attackCount, 1);
  endWobble();
  rider->CrashPlayer();
  endWobble();
  rider->CrashPlayer();
  EXPECT_EQ(rider->attackCount, 3);
  EXPECT_TRUE(rider->crash);
  EXPECT_TRUE(heavyBikeTurnControls::isdead);
  EXPECT_FALSE(rider->ragdoll);  // knocked down, not thrown off
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");  // at once
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_TRUE(body->constraints() & eng::kFreezePositionY);
  EXPECT_TRUE(anim()->isPlaying("survive"));
}

TEST_F(RiderTest, WeaponBlowsABatCostsTwoAndAnAxeIsFatal) {
  struct Case {
    std::vector<std::string> blows;
    int attackCount;
    bool dead;
  } cases[] = {
      {{"bat"}, 2, false},
      {{"bat", "bat"}, 3, true},
      {{"punch", "punch", "bat"}, 3, true},  // a bat on the third hit costs no extra
      {{"axe"}, 3, true},
      {{"punch", "punch", "axe"}, 3, true},
      {{"kick"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blows.back() + " after " + std::to_string(c.blows.size() - 1));
    resetRaceStatics();
    startRacing();
    for (const std::string& w : c.blows) {
      rider->CrashPlayer(w);
      endWobble();
    }
    EXPECT_EQ(rider->attackCount, c.attackCount);
    EXPECT_EQ(heavyBikeTurnControls::isdead, c.dead);
    EXPECT_FALSE(rider->crash);  // weapons throw the rider off, never knock him down
    if (c.dead) {
      EXPECT_TRUE(rider->ragdoll);
    }
  }
}

TEST_F(RiderTest, TimeOverStopsTheBikeBrakesAndHandsOverToGameOverAfterTheClip) {
  startRacing();
  gameSeconds(1.0f);
  ASSERT_GT(body->speed(), 1.0f);
  heavyBikeTurnControls::timeover = true;
  frames(1);
  EXPECT_TRUE(anim()->isPlaying("brake"));
  EXPECT_FALSE(rider->brakeOnce);
  EXPECT_FALSE(rider->raceSound->activeSelf());
  EXPECT_LT(body->speed(), 0.5f);
  const float brake = anim()->state("brake")->length();
  // It stays stopped through the brake clip: the motor does not push it on.
  for (float t = 0; t < brake - 0.1f; t += 0.1f) {
    gameSeconds(0.1f);
    ASSERT_LT(body->speed(), 0.5f) << t << " s into the brake";
  }
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  gameSeconds(0.15f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "GameOver");
  // A paused or ended race brakes the rear wheel.
  frames(1);
  EXPECT_FLOAT_EQ(rear->brakeTorque, rear->motorTorque + 150);
}

TEST_F(RiderTest, RevivalPutsTheRunningBalanceBackToTheStoredCash) {
  prefs.setInt("cash", 700);
  startRacing();
  heavyBikeTurnControls::score += 340;  // coins and blows earned, never stored
  rider->carCrash();
  gameSeconds(1.6f);
  ASSERT_EQ(endlessmodeGraphics::gameMode, "Revival");

  endlessmodeGraphics::gameMode = "Idle";
  eng::Time::setTimeScale(1);
  bike->revivalStart();
  rider->RevivalStart();
  EXPECT_EQ(heavyBikeTurnControls::score, 700);
  EXPECT_EQ(heavyBikeTurnControls::cash, 700);
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
  EXPECT_EQ(rider->attackCount, 0);
  EXPECT_FALSE(rider->ragdoll->activeSelf());
  EXPECT_TRUE(rider->transform().find("biker-v3")->gameObject()->activeSelf());
  EXPECT_EQ(body->constraints(), static_cast<uint32_t>(eng::kFreezeRotationZ));
  // Blinks for half a second, then shows everything.
  auto* crb = rider->transform().find("bike_crb")->gameObject()->getComponentInChildren<eng::MeshRenderer>(true);
  frames(1);
  bool blinked = false;
  for (int f = 0; f < 30; ++f) {
    frames(1);
    blinked |= !crb->enabled();
  }
  EXPECT_TRUE(blinked);
  EXPECT_TRUE(crb->enabled());
  // Hits count again from zero.
  rider->colliding();
  EXPECT_EQ(rider->attackCount, 1);
}

// The ragdoll is made, switched off, when the race starts: a throw-off switches that copy on
// where the rider falls, and one after a revival takes it again from its made pose, not from
// where it came to rest.
TEST_F(RiderTest, TheRagdollIsMadeAtTheStartAndTakenAgainAfterARevival) {
  startRacing();
  eng::GameObject* made = engine->findIncludingInactive("ragdoll");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->activeSelf());
  rider->carCrash();
  ASSERT_EQ(rider->ragdoll.get(), made);
  EXPECT_TRUE(made->activeSelf());
  gameSeconds(1.6f);
  eng::GameObject* pelvis = rider->ragdoll_rigid.get();
  ASSERT_TRUE(pelvis);
  const eng::Vec3 fellAt = pelvis->transform().position();

  endlessmodeGraphics::gameMode = "Idle";
  eng::Time::setTimeScale(1);
  bike->revivalStart();
  rider->RevivalStart();
  EXPECT_FALSE(made->activeSelf());
  body->setPosition(body->position() + eng::Vec3{0, 0, 40});
  frames(2);
  const eng::Vec3 riderAt = rider->transform().position();
  rider->carCrash();
  EXPECT_EQ(rider->ragdoll.get(), made);
  EXPECT_EQ(rider->ragdoll_rigid.get(), pelvis);
  EXPECT_TRUE(made->activeSelf());
  const eng::Vec3 p = pelvis->transform().position();
  EXPECT_NEAR(p.z, riderAt.z + 1, 0.5f);
  EXPECT_GT(p.z - fellAt.z, 20);
  EXPECT_FLOAT_EQ(pelvis->getComponent<eng::RigidBody>()->velocity().z, 20);
}

TEST_F(RiderTest, EveryBoostStartsAOneWheelStuntOf3667Seconds) {
  startRacing();
  heavyBikeTurns::boostbool = true;
  rider->stuntbool = true;
  frames(1);
  EXPECT_TRUE(rider->isStunting);
  EXPECT_FALSE(rider->stuntbool);
  EXPECT_TRUE(anim()->isPlaying("oneWheeling"));
  gameSeconds(3.6f);
  EXPECT_TRUE(rider->isStunting);
  EXPECT_TRUE(anim()->isPlaying("oneWheeling"));  // the riding clip does not replace it
  EXPECT_FALSE(anim()->isPlaying("boost"));
  gameSeconds(0.1f);
  EXPECT_FALSE(rider->isStunting);
  EXPECT_TRUE(anim()->isPlaying("boost"));
  EXPECT_TRUE(rider->nitroLeft->activeSelf());

  // After the boost, later requests run through the cycle.
  heavyBikeTurns::boostbool = false;
  const char* next[] = {"stunt2", "stunt4", "stunt5", "oneWheeling"};
  for (const char* clip : next) {
    SCOPED_TRACE(clip);
    rider->stuntbool = true;
    frames(1);
    EXPECT_TRUE(anim()->isPlaying(clip));
    gameSeconds(6.6f);
    EXPECT_FALSE(rider->isStunting);
  }
}

TEST_F(RiderTest, AStuntRequestWaitsWhileAWeaponAttacks) {
  weaponAI* weapon = nullptr;
  extraContent = [&](eng::Engine& e) {
    weapon = e.findIncludingInactive("bikeParent")->getComponent<weaponAI>();  // the bike carries its weapons
  };
  startRacing();
  weapon->isAttacking = true;
  rider->stuntbool = true;
  frames(3);
  EXPECT_TRUE(rider->stuntbool);
  EXPECT_FALSE(rider->isStunting);
  weapon->isAttacking = false;
  frames(1);
  EXPECT_TRUE(rider->isStunting);
  EXPECT_FALSE(rider->stuntbool);
}

}  // namespace
TEST_F(RiderTest, AKnockDownNearTheLeftEdgeTurnsATurnedRiderRound) {
  struct Case {
    float x;
    bool turned;
  };
  for (const Case c : {Case{0.95f, true}, Case{1.18f, true}, Case{1.5f, false}}) {
    startRacing();
    eng::Vec3 p = bikeObj->transform().position();
    bikeObj->transform().setPosition({c.x, p.y, p.z});
    eng::Transform& model = rider->player.get()->transform();
    model.setLocalScale({1.6f, 1.6f, 1.6f});
    rider->playerSurvivalDeath();
    EXPECT_EQ(model.localScale().x < 0, c.turned) << "bike at x " << c.x;
  }
}

}  // namespace ridertest
