// The harley's fat rider: where he differs from the heavy bike's rider. His buttons work through
// the opening and past the finish, his shield saves him from cars, weapons only knock him down,
// every obstacle slows the game for a moment, and his stunt pays "+50".
#include "fixture.h"

#include "engine/animation.h"
#include "engine/graphics.h"
#include "game/cameras/camFollow.h"
#include "game/combat/scorePopupText.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/rivals/newLevelCrashed.h"

#include <string>
#include <vector>

namespace ridertest {
namespace {

using eng::Touch;
using eng::TouchPhase;

// Runs the race with the fat rider selected and checks his buttons, hits, falls, stunts and
// revival. Touches are staged as input and read by physics steps, while blows and crashes are
// called on him directly. He keeps his own static death and score fields, but shares the shield,
// the boost and the clock with the bike script, so those are reset between cases. Hits during a
// wobble are not counted, which is why tests that need several counted hits wait between them.
// startHarley() leaves the opening camera move running; tests that need it over set
// startTiltAfterCam themselves.
class HarleyTest : public RaceFixture {
 protected:
  turnLevelcontrols* fat = nullptr;

  void SetUp() override {
    // The base set-up resets all the statics, so the bike choice has to follow it or it would be
    // lost.
    RaceFixture::SetUp();
    bikeSelection::bikeCount = 2;
    heavyBikeTurns::isShielded = false;
    heavyBikeTurns::shieldOn = false;
    turnLevelcontrols::score = turnLevelcontrols::cash = 0;
  }
  void TearDown() override {
    bikeSelection::bikeCount = 1;
    heavyBikeTurns::isShielded = false;
    heavyBikeTurns::shieldOn = false;
    // Comes last because it destroys the engine and gives the saved profile back.
    RaceFixture::TearDown();
  }

  // Loads the race on the harley and lets it start; the opening camera move is still running.
  void startHarley() {
    loadRace();
    fat = bikeObj->transform().find("playerFatguy")->gameObject()->getComponent<turnLevelcontrols>();
    ASSERT_NE(fat, nullptr);
    // Six frames are 0.1 s, past the race start at 0.05 s but long before the opening camera move
    // ends.
    frames(6);
  }

  eng::Animation* anim() { return fat->gameObject()->getComponent<eng::Animation>(); }
  // Touch y counts up from the bottom while the button rectangles count down from the top: y 20
  // here is 700 there, inside the punch square that begins at 540.8.
  Touch punchTouch(TouchPhase phase) { return {0, {20, 20}, {0, 0}, phase}; }
  Touch kickTouch(TouchPhase phase) {
    // At 1280 wide this is x 1260, inside the kick square that begins at 1100.8. The other finger
    // number keeps it apart from the punch touch.
    return {1, {static_cast<float>(eng::Screen::width()) - 20, 20}, {0, 0}, phase};
  }
  void stage(std::vector<Touch> touches) { engine->stagedInput().touches = std::move(touches); }
  // One press of a button, held over two frames so that a physics step reads it.
  void press(const Touch& t) {
    // One frame of 1/60 s can fall between two physics steps of 0.02 s; two frames last 0.033 s
    // and must contain a step. The phase changes to Stationary so that the press begins only once.
    stage({t});
    frames(1);
    Touch held = t;
    held.phase = TouchPhase::Stationary;
    stage({held});
    frames(1);
    stage({});
  }
  // Longer than a wobble lasts, so the next hit is counted.
  void endWobble() { gameSeconds(1.1f); }
};

TEST_F(HarleyTest, TheFatRiderRidesTheHarleyWithHisOwnButtonsClipsAndCash) {
  // Stored before the start, since both score and cash are loaded from the profile then.
  prefs.setInt("cash", 900);
  startHarley();
  EXPECT_TRUE(fat->gameObject()->activeSelf());
  EXPECT_FALSE(bikeObj->transform().find("Player")->gameObject()->activeSelf());
  EXPECT_EQ(turnLevelcontrols::score, 900);
  EXPECT_EQ(turnLevelcontrols::cash, 900);
  EXPECT_TRUE(turnLevelcontrols::startGame);
  EXPECT_TRUE(handleArrow::start);
  EXPECT_EQ(fat->parentScript, bike);
  // 1280 x 720: two squares of 179.2 in the bottom corners (GUI coordinates, y down).
  const float side = 0.14f * 1280;
  EXPECT_EQ(fat->leftPunchRect, (eng::Rect{0, 720 - side, side, side}));
  EXPECT_EQ(fat->leftAttackRect, (eng::Rect{1280 - side, 720 - side, side, side}));
  EXPECT_EQ(anim()->state("attack")->layer, 8);
  EXPECT_EQ(anim()->state("punch")->layer, 7);
  EXPECT_EQ(anim()->state("race")->wrapMode, eng::WrapMode::Once);
  EXPECT_EQ(anim()->state("boost")->wrapMode, eng::WrapMode::Once);
}

TEST_F(HarleyTest, PunchesAndKicksDuringTheOpeningAndAfterTheFinish) {
  startHarley();
  // Guards the meaning of the test: were the opening already over, the punch below would prove
  // nothing about it.
  ASSERT_FALSE(tiltControl::startTiltAfterCam);  // the opening camera move is running
  press(punchTouch(TouchPhase::Began));
  EXPECT_TRUE(fat->isAttacking);
  EXPECT_TRUE(anim()->isPlaying("punch"));
  gameSeconds(1.05f);
  EXPECT_FALSE(fat->isAttacking);

  turnLevelcontrols::levelClear = true;
  frames(1);
  press(kickTouch(TouchPhase::Began));
  EXPECT_TRUE(fat->isAttacking);
  EXPECT_TRUE(anim()->isPlaying("attack"));
  // The kick re-arms after 0.92 s.
  gameSeconds(0.9f);
  EXPECT_TRUE(fat->isAttacking);
  // Together with the wait before it this makes 0.95 s, so the two checks close in on the re-arm
  // time from both sides.
  gameSeconds(0.05f);
  EXPECT_FALSE(fat->isAttacking);
  EXPECT_TRUE(fat->leftAttackOnce);

  // Down, the buttons are dead.
  fat->crash = true;
  press(punchTouch(TouchPhase::Began));
  EXPECT_FALSE(fat->isAttacking);
}

TEST_F(HarleyTest, TheFistReachesTheRivalBikersButNotTheTallRival) {
  // The first three cases have the same geometry, with the hull centred 0.42 to the left, so only
  // the name decides. In the last the hull is 0.5 away but the rival's root only 0.3, so it is the
  // root's distance that rules the punch out.
  struct Case {
    const char* what;
    const char* rivalName;
    float rivalDx;  // rival root x - bike root x
    float colliderDx;
    bool lands;
  } cases[] = {
      {"a rival biker on the left", "heavybike endless 1", -0.45f, 0.03f, true},
      {"the fat rival on the left", "opponentFatguy 2", -0.45f, 0.03f, true},
      {"the tall rival is not in the fist's list", "opponentTallguys 1", -0.45f, 0.03f, false},
      {"a rival too close", "heavybike endless 1", -0.3f, -0.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetRaceStatics();
    bikeSelection::bikeCount = 2;
    startHarley();
    eng::GameObject* rival = engine->createObject(c.rivalName);
    rival->addComponent<newLevelCrashed>();
    eng::GameObject* hull = engine->createObject("hull", &rival->transform());
    hull->setLayer(8);
    hull->transform().setLocalPosition({c.colliderDx, 0.55f, 0});
    auto* box = hull->addComponent<eng::BoxCollider>();
    box->setSize({0.1f, 0.6f, 1.2f});
    box->setTrigger(true);
    stage({punchTouch(TouchPhase::Began)});
    bool landed = false;
    for (int f = 0; f < 40; ++f) {
      const eng::Vec3 b = bikeObj->transform().position();
      // The bike keeps moving, so the rival is put back beside it before each tick to hold the
      // sideways distance constant.
      rival->transform().setPosition({b.x + c.rivalDx, 0, b.z});
      frames(1);
      // Lets go after two frames, as press() does; the loop is written out because the rival must
      // be moved in between.
      if (f == 1) stage({});
      // The hit shows as callOnce going false during the attack. It is latched because the state
      // may be re-armed before the loop ends.
      landed |= fat->isAttacking && !fat->callOnce;
    }
    EXPECT_EQ(landed, c.lands);
    engine->destroy(rival);
  }
}

TEST_F(HarleyTest, AShieldedHarleySurvivesACarThatKillsTheHeavyRider) {
  struct Case {
    int bikeCount;
    bool dies;
  } cases[] = {{2, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bikeCount == 2 ? "harley" : "heavy bike");
    resetRaceStatics();
    // Set after the reset, which would otherwise put the choice back to its default.
    bikeSelection::bikeCount = c.bikeCount;
    startHarley();
    tiltControl::startTiltAfterCam = true;
    eng::GameObject* car = engine->createObject("laneCar");
    car->tag = "car";
    car->transform().setPosition(bikeObj->transform().position() + eng::Vec3{0, 0, 3});
    auto* box = car->addComponent<eng::BoxCollider>();
    box->setSize({0.5f, 0.5f, 1});
    bike->turnShieldOn();
    // The shield takes the first contact with the car...
    eng::Collision contact;
    contact.gameObject = car;
    contact.collider = box;
    // The handlers are called by hand, with no frame between, so the order is fixed: solid contact
    // first, trigger second.
    bike->onCollisionEnter(contact);
    ASSERT_TRUE(heavyBikeTurns::isShielded);
    // ...and the car's trigger, which never asks the shield, follows.
    bike->onTriggerEnter(*box);
    // The two riders have separate death flags, so the one to read depends on the bike.
    const bool dead = c.bikeCount == 2 ? turnLevelcontrols::isdead : heavyBikeTurnControls::isdead;
    EXPECT_EQ(dead, c.dies);
    engine->destroy(car);
    heavyBikeTurns::isShielded = heavyBikeTurns::shieldOn = false;
  }
  // Unshielded, a car throws the harley off like the heavy rider.
  resetRaceStatics();
  bikeSelection::bikeCount = 2;
  startHarley();
  fat->carCrash();
  EXPECT_TRUE(turnLevelcontrols::isdead);
  EXPECT_EQ(fat->attackCount, 3);
}

TEST_F(HarleyTest, WeaponBlowsKnockTheHarleyDownAndNeverThrowHimOff) {
  // A punch or kick adds 1, a bat 2 and an axe 3. The bat's extra hit is dropped when its first
  // already makes three: bat, bat is 2 + 1 = 3, not 4. The axe adds its full 3 whatever came
  // before, so punch, axe gives 4.
  struct Case {
    std::vector<std::string> blows;
    int attackCount;
    bool down;
  } cases[] = {
      {{"bat"}, 2, false},
      {{"axe"}, 3, true},
      {{"bat", "bat"}, 3, true},  // the second bat is the third hit: no extra
      {{"punch", "punch", "bat"}, 3, true},  // the third hit costs no extra
      {{"punch", "axe"}, 4, true},
      {{"kick"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blows.back() + " after " + std::to_string(c.blows.size() - 1));
    resetRaceStatics();
    bikeSelection::bikeCount = 2;
    startHarley();
    for (size_t i = 0; i < c.blows.size(); ++i) {
      // Without the wait, the later blows would land in the wobble of the one before and not be
      // counted.
      if (i > 0) endWobble();
      fat->crashPlayer(c.blows[i]);
    }
    EXPECT_EQ(fat->attackCount, c.attackCount);
    EXPECT_EQ(turnLevelcontrols::isdead, c.down);
    EXPECT_EQ(fat->crash, c.down);  // knocked down, never thrown off
    // The ragdoll tells the two falls apart: a knock-down sets crash and makes none, being thrown
    // off makes one and leaves crash false.
    EXPECT_FALSE(fat->ragdoll);
    if (c.down) {
      // The offer comes at once after a knock-down; after a throw it waits for the fall.
      EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
      EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);  // no slow motion for the fat rider
      EXPECT_TRUE(anim()->isPlaying("survive"));
    }
  }
}

TEST_F(HarleyTest, ABlowDuringAWobbleIsNotCountedButStartsTheWobbleAgain) {
  startHarley();
  fat->crashPlayer();
  EXPECT_EQ(fat->attackCount, 1);
  // Still inside the first wobble. The blow that follows leaves the count at 1 but restarts the
  // wobble, so a full wait is needed before the next one counts.
  gameSeconds(0.6f);
  fat->crashPlayer();  // not counted: the wobble goes on
  EXPECT_EQ(fat->attackCount, 1);
  EXPECT_TRUE(fat->unstability);
  endWobble();
  fat->crashPlayer();
  endWobble();
  fat->crashPlayer();
  EXPECT_EQ(fat->attackCount, 3);
  EXPECT_TRUE(fat->crash);
}

TEST_F(HarleyTest, EveryObstacleHitSlowsTheGameAndItEasesBack) {
  startHarley();
  tiltControl::startTiltAfterCam = true;
  for (int hit = 0; hit < 2; ++hit) {  // the first counted, the second during its wobble
    SCOPED_TRACE(hit);
    fat->colliding();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.3f);
    // The physics step shrinks with the clock, 0.02 * 0.3 = 0.006, which keeps the number of steps
    // per frame, and so the smoothness, the same in slow motion.
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.006f);
    EXPECT_FALSE(bike->flyoverStart);  // no attack lock on the harley
    // Short enough that the second pass hits during the wobble: the slow motion starts afresh
    // though the count stays at 1.
    gameSeconds(0.05f);
  }
  EXPECT_EQ(fat->attackCount, 1);
  gameSeconds(2.0f);
  // The clock eases towards full speed, so the checks ask for nearly 1 and nearly 0.02 and then
  // for the easing to be switched off.
  EXPECT_GE(eng::Time::timeScale(), 0.985f);
  EXPECT_GE(eng::Time::fixedDeltaTime(), 0.0195f);
  EXPECT_FALSE(fat->setTimeScale);

  // Past the finish nothing counts.
  turnLevelcontrols::levelClear = true;
  fat->colliding();
  fat->carCrash();
  EXPECT_EQ(fat->attackCount, 1);
  EXPECT_FALSE(turnLevelcontrols::isdead);
}

TEST_F(HarleyTest, ThrownOffTheFatRiderFallsInHalfSpeedAndTheOfferFollowsAfter1_7Seconds) {
  startHarley();
  tiltControl::startTiltAfterCam = true;
  // Two counted hits with a wobble between; the next is the third and throws him off.
  for (int i = 0; i < 2; ++i) {
    fat->colliding();
    endWobble();
  }
  fat->colliding();
  EXPECT_TRUE(turnLevelcontrols::isdead);
  EXPECT_FALSE(fat->crash);
  EXPECT_EQ(bike->counter, 3);
  EXPECT_TRUE(heavyBikeTurns::isdead);
  ASSERT_TRUE(fat->ragdoll);
  EXPECT_EQ(fat->ragdoll->name, "ragdollFat");
  EXPECT_TRUE(fat->ragdoll->transform().findDeep("biker_fat-01"));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
  EXPECT_TRUE(fat->shadow->activeSelf());  // the shadow stays
  auto* follow = engine->find("Main Camera")->getComponent<camFollow>();
  EXPECT_EQ(follow->target.get(), fat->ragdoll_rigid.get());

  // 1.65 s and then 1.75 s of game time enclose the 1.7 s delay. Game time runs slower than the
  // frames here, so more frames pass than at full speed.
  gameSeconds(1.65f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  gameSeconds(0.1f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
}

TEST_F(HarleyTest, EveryBoostStuntPays50WithAPopup) {
  prefs.setInt("cash", 100);
  startHarley();
  heavyBikeTurns::boostbool = true;
  fat->stuntbool = true;
  frames(1);
  EXPECT_TRUE(fat->isStunting);
  // The request flag is used up by the frame that starts the stunt, so one request gives one
  // stunt.
  EXPECT_FALSE(fat->stuntbool);
  EXPECT_TRUE(anim()->isPlaying("oneWheeling"));
  gameSeconds(3.25f);
  EXPECT_TRUE(fat->isStunting);
  // The pay comes when the stunt ends, not when it starts: still 100 after 3.25 s, then 150 within
  // the next 0.1 s.
  EXPECT_EQ(turnLevelcontrols::score, 100);
  gameSeconds(0.1f);
  EXPECT_FALSE(fat->isStunting);
  EXPECT_EQ(turnLevelcontrols::score, 150);
  EXPECT_TRUE(fat->nitroLeft->activeSelf());  // the flames come back while boosting
  std::vector<scorePopupText*> popups;
  engine->findObjectsOfType(popups);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->text, "+50");
  const eng::Vec3 at = popups[0]->transform().position();
  EXPECT_NEAR(at.z - fat->transform().position().z, 6, 0.5f);
}

TEST_F(HarleyTest, TimeOverBrakesWithoutStoppingTheBikeAndEndsTheGameOnce) {
  startHarley();
  tiltControl::startTiltAfterCam = true;
  // Gives the bike time to pick up speed, without which rolling on after the brake could not be
  // seen.
  gameSeconds(1.0f);
  ASSERT_GT(body->speed(), 1.0f);
  turnLevelcontrols::timeover = true;
  frames(1);
  EXPECT_TRUE(anim()->isPlaying("brake"));
  EXPECT_FALSE(fat->raceSound->activeSelf());
  EXPECT_FALSE(fat->rampSound->activeSelf());
  EXPECT_GT(body->speed(), 1.0f);  // the harley rolls on
  // The end of the game waits for the brake clip, so the wait is taken from the clip's own length
  // plus a margin.
  gameSeconds(anim()->state("brake")->length() + 0.1f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "GameOver");
  EXPECT_FALSE(fat->isInvoking("gameover"));  // handed over once, not every step
}

TEST_F(HarleyTest, RevivalPutsTheFatRiderBackWithHisButtonsArmed) {
  prefs.setInt("cash", 300);
  startHarley();
  tiltControl::startTiltAfterCam = true;
  // Raises the score to 380 so that the return to the stored 300 can be seen after the revival.
  turnLevelcontrols::score += 80;
  fat->crashPlayer("axe");
  ASSERT_TRUE(fat->crash);
  // Both flags are put in the wrong state on purpose; otherwise the checks below could pass
  // without the revival touching them.
  fat->leftPunchOnce = false;
  fat->leftAttackbool = true;

  endlessmodeGraphics::gameMode = "Idle";
  bike->revivalStart();
  fat->revivalStart();
  EXPECT_FALSE(turnLevelcontrols::isdead);
  EXPECT_FALSE(fat->crash);
  EXPECT_EQ(fat->attackCount, 0);
  EXPECT_EQ(turnLevelcontrols::score, 300);
  EXPECT_TRUE(fat->leftPunchOnce);
  EXPECT_FALSE(fat->leftAttackbool);
  // Exact equality: roll stays frozen and no other axis may still be held after the fall.
  EXPECT_EQ(body->constraints(), static_cast<uint32_t>(eng::kFreezeRotationZ));
  frames(2);
  EXPECT_TRUE(turnLevelcontrols::startGame);
  press(punchTouch(TouchPhase::Began));
  EXPECT_TRUE(fat->isAttacking);
}

}  // namespace
}  // namespace ridertest
