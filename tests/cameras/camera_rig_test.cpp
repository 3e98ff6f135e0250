// The race camera rig on the player's bike: the views and their finish lock, the follower's
// framing, slow motion with its charges and offer, the boost tint, and the knock-out close-up.
#include "rider/fixture.h"

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/gui.h"
#include "engine/ui/ui.h"
#include "game/cameras/cameraKeys.h"
#include "game/cameras/camFollow.h"
#include "game/profile/profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cameratest {
namespace {

using ridertest::RaceFixture;

// A rival as the camera sees it, with its state set by the test.
class fakeRival : public eng::Component, public cameraRival {
 public:
  ENG_COMPONENT(fakeRival)
  bool out = false;
  bool outOfRace() const override { return out; }
};

class CameraRigTest : public RaceFixture {
 protected:
  PhycamViews* views = nullptr;
  camFollow* follow = nullptr;
  eng::GameObject* offer = nullptr;
  eng::Image* gauge = nullptr;
  fakeRival* left = nullptr;
  fakeRival* right = nullptr;
  std::vector<eng::GameObject*> panels;
  cameraKeys* keys = nullptr;

  void SetUp() override {
    RaceFixture::SetUp();
    eng::AudioListener::reset();
    // The rig's offer panel, gauge and the two rivals, wired as the race scene wires them.
    extraContent = [this](eng::Engine& e) {
      auto* v = e.find("Main Camera")->getComponent<PhycamViews>();
      offer = e.createObject("timeSlowPanel");
      offer->setActive(false);
      eng::GameObject* fill = e.createObject("timerFG");
      gauge = fill->addComponent<eng::Image>();
      v->timeSlowPanel = offer;
      v->timerFG = gauge;
      eng::GameObject* l = e.createObject("leftRival");
      eng::GameObject* r = e.createObject("rightRival");
      left = l->addComponent<fakeRival>();
      right = r->addComponent<fakeRival>();
      v->leftbike = l;
      v->rightbike = r;
      for (const char* name : {"tiltPanel", "heavyPanel", "harleyPanel"}) {
        eng::GameObject* p = e.createObject(name);
        p->setActive(false);
        panels.push_back(p);
      }
      v->tiltPanel = panels[0];
      v->heavyPanel = panels[1];
      v->harleyPanel = panels[2];
      keys = e.createObject("keys")->addComponent<cameraKeys>();
    };
  }

  void race(int timers = 3) {
    panels.clear();
    prefs.setInt("timers", timers);
    startRacing();
    views = engine->find("Main Camera")->getComponent<PhycamViews>();
    follow = views->script;
    ASSERT_NE(follow, nullptr);
  }

  void request(int view) {
    PhycamViews::counter = view;
    views->changeCamView();
  }
};

// ---- Views ----------------------------------------------------------------------------------

TEST_F(CameraRigTest, EachViewWritesItsValuesAndLeavesTheDashesAlone) {
  race();
  struct Case {
    int view;
    float haight, distance, x, angle, back, smooth;
  } cases[] = {
      {17, 0.05f, 0.4f, 0.25f, 10, -20, 1.3f},
      {18, 0.03f, 0.4f, 0.25f, 10, -40, 1.3f},
      {25, 0.02f, 0.4f, -0.25f, 10, 30, 1.3f},
      {9, 2, 1.5f, 0.5f, 45, 0, 1.3f},       // smooth kept from the ramp view before it
      {11, 2, 1.5f, 0.5f, 45, 0, 1.3f},      // the side views only straighten the yaw
      {1, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f},
      {2, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    follow->intendedBackAngle = 99;
    request(c.view);
    EXPECT_FLOAT_EQ(follow->intendedHaight, c.haight);
    EXPECT_FLOAT_EQ(follow->intendedDistance, c.distance);
    EXPECT_FLOAT_EQ(follow->intendedxPosition, c.x);
    EXPECT_FLOAT_EQ(follow->Angle, c.angle);
    EXPECT_FLOAT_EQ(follow->intendedBackAngle, c.back);
    EXPECT_FLOAT_EQ(follow->smooth, c.smooth);
  }
  // A number without a view only straightens the yaw.
  request(17);
  request(5);
  EXPECT_FLOAT_EQ(follow->intendedBackAngle, 0);
  EXPECT_FLOAT_EQ(follow->intendedDistance, 0.4f);
}

TEST_F(CameraRigTest, AFinishViewIsFinalWhateverIsAskedAfterIt) {
  for (int finish : {15, 19, 20}) {
    SCOPED_TRACE(finish);
    race();
    request(finish);
    const float back = follow->intendedBackAngle, height = follow->intendedHaight;
    request(17);                       // a ramp
    heavyBikeTurns::boostbool = true;  // a boost
    frames(2);
    heavyBikeTurns::boostbool = false;
    rider->crash = true;  // knocked down
    frames(2);
    rider->crash = false;
    views->oppoCrashCam();  // a knock-out close-up
    gameSeconds(7);
    EXPECT_EQ(follow->intendedBackAngle, back);
    EXPECT_EQ(follow->intendedHaight, height);
  }
}

TEST_F(CameraRigTest, TheFinishLockHoldsWhenTheFinishIsAFailedMission) {
  race();
  heavyBikeTurnControls::timeover = true;  // finish reached without the goal: levelClear stays clear
  request(19);
  frames(3);
  request(2);
  EXPECT_FLOAT_EQ(follow->intendedBackAngle, 150);
  heavyBikeTurnControls::timeover = false;
}

TEST_F(CameraRigTest, TheCockpitKeyMovesTheCameraToTheRidersEyesAndBack) {
  race();
  auto pressC = [this] {
    engine->stagedInput().press(eng::Key::C);
    frames(1);
    engine->stagedInput().release(eng::Key::C);
    frames(1);
  };
  pressC();
  EXPECT_TRUE(panels[0]->activeSelf());  // tilt
  EXPECT_TRUE(panels[1]->activeSelf());  // the heavy bike's bars
  EXPECT_FALSE(panels[2]->activeSelf());
  EXPECT_FLOAT_EQ(follow->intendedDistance, PhycamViews::kCockpitDistance);
  // A ramp shot takes over and the return to riding comes back to the cockpit.
  request(18);
  EXPECT_FLOAT_EQ(follow->intendedDistance, 0.4f);
  request(2);
  EXPECT_FLOAT_EQ(follow->intendedDistance, PhycamViews::kCockpitDistance);

  pressC();
  for (eng::GameObject* p : panels) EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(PhycamViews::counter, 1);
  EXPECT_FLOAT_EQ(follow->intendedDistance, 1.1f);
  EXPECT_FLOAT_EQ(follow->intendedHaight, 0.35f);
}

// ---- Follower -------------------------------------------------------------------------------

TEST_F(CameraRigTest, ABoneTargetIsFollowedCloseAndLowWhateverTheIntendedValues) {
  race();
  eng::GameObject* bone = nullptr;
  {
    eng::Engine::BuildScope scope(*engine);
    bone = engine->createObject("Bip01");
  }
  bone->transform().setPosition({3, 0.5f, -700});
  follow->setTarget(bone);
  struct Case {
    float haight, distance, x;
  } cases[] = {{0.35f, 1.1f, 0}, {2, 6, 0.5f}, {-0.15f, 0.4f, -0.25f}};
  for (const Case& c : cases) {
    follow->intendedHaight = c.haight;
    follow->intendedDistance = c.distance;
    follow->intendedxPosition = c.x;
    frames(2);
    const eng::Vec3 look = bone->transform().position() + eng::Vec3{0, 0.25f, 0};
    EXPECT_NEAR(eng::distance(follow->transform().position(), look), 0.75f, 1e-3f);
  }
  EXPECT_TRUE(follow->isBip01);
}

TEST_F(CameraRigTest, TheChaseViewPutsTheRiderLowAndTheRoad20UnitsAheadOnScreen) {
  loadRace();
  gameSeconds(7);  // past the opening's hand-over
  eng::Camera* cam = eng::Camera::main();
  ASSERT_EQ(cam, engine->find("Main Camera")->getComponent<eng::Camera>());
  const eng::Vec3 bike = bikeObj->transform().position();
  const float h = static_cast<float>(eng::Screen::height());
  const float w = static_cast<float>(eng::Screen::width());
  // A hurdle's top, 20 units ahead in the rider's lane, and the rider's helmet.
  const eng::Vec3 hurdle = cam->worldToScreenPoint(bike + eng::Vec3{0, 0.4f, 20});
  eng::Transform* head = rider->transform().findDeep("head");
  ASSERT_NE(head, nullptr);
  const eng::Vec3 helmet = cam->worldToScreenPoint(head->position());
  EXPECT_GT(hurdle.z, 0);
  EXPECT_GT(hurdle.y, helmet.y);  // above the rider, not hidden behind him
  EXPECT_LT(hurdle.y, h);
  EXPECT_GT(hurdle.x, 0);
  EXPECT_LT(hurdle.x, w);
  EXPECT_LT(helmet.y, 0.5f * h);  // the rider sits in the lower half
  EXPECT_GT(helmet.y, 0);
}

// A rival rides level with the rider, half a unit across, to strike. The camera stays far
// enough behind that the rival's bike and rider (a box 0.4 wide from the road to the top of the
// helmet) cover less than a tenth of the picture.
TEST_F(CameraRigTest, ARivalRidingLevelWithTheRiderCoversLessThanATenthOfThePicture) {
  loadRace();
  gameSeconds(7);
  eng::Camera* cam = eng::Camera::main();
  const eng::Vec3 bike = bikeObj->transform().position();
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  for (const float across : {-0.45f, 0.45f}) {
    float x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (const eng::Vec3 corner : {eng::Vec3{-0.2f, 0, 0}, {0.2f, 0, 0}, {-0.2f, 1.3f, 0}, {0.2f, 1.3f, 0}}) {
      const eng::Vec3 p = cam->worldToScreenPoint(bike + eng::Vec3{across, 0, 0} + corner);
      ASSERT_GT(p.z, 0);
      x0 = std::min(x0, std::max(p.x, 0.f)), x1 = std::max(x1, std::min(p.x, w));
      y0 = std::min(y0, std::max(p.y, 0.f)), y1 = std::max(y1, std::min(p.y, h));
    }
    EXPECT_LT((x1 - x0) * (y1 - y0), w * h / 10) << across;
  }
}

TEST_F(CameraRigTest, TheRaceCameraIsShownOnlyFromTheOpeningsHandOver) {
  loadRace();
  auto* cam = engine->find("Main Camera")->getComponent<eng::Camera>();
  gameSeconds(3);
  EXPECT_FALSE(cam->enabled());
  EXPECT_NE(eng::Camera::main(), cam);
  gameSeconds(3.1f);
  EXPECT_TRUE(cam->enabled());
  EXPECT_EQ(eng::Camera::main(), cam);
}

// ---- Slow motion ----------------------------------------------------------------------------

TEST_F(CameraRigTest, AChargeSlowsTheRaceForTwoGameSecondsUnderABlueTint) {
  race(3);
  views->SlowMotion();
  EXPECT_EQ(prefs.getInt("timers"), 2);
  EXPECT_EQ(prefs.getInt("boost/timerUsed"), 1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.004f);
  EXPECT_TRUE(PhycamViews::slowingDown);
  EXPECT_EQ(PhycamViews::counter, 9);
  EXPECT_FLOAT_EQ(follow->intendedHaight, 0.35f);  // the riding values stay
  EXPECT_NEAR(gauge->fillAmount(), 2.0f / 3, 1e-5f);

  frames(1);
  ASSERT_EQ(eng::Gui::commands().size() > 0, true);
  EXPECT_EQ(eng::Gui::commands().back().color, PhycamViews::kBlue);
  views->SlowMotion();  // already slowed: nothing spent
  EXPECT_EQ(prefs.getInt("timers"), 2);

  gameSeconds(1.9f);
  EXPECT_TRUE(PhycamViews::slowingDown);
  gameSeconds(0.2f);
  EXPECT_FALSE(PhycamViews::slowingDown);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  EXPECT_TRUE(PhycamViews::counter == 1 || PhycamViews::counter == 2);
  frames(1);
  EXPECT_EQ(eng::Gui::commands().size(), 0u);  // no tint
}

TEST_F(CameraRigTest, WithNoChargeTheButtonOpensTheOfferAndFreezesTheRace) {
  race(0);
  views->SlowMotion();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_TRUE(PhycamViews::slowBundleOpened);
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
  EXPECT_FALSE(PhycamViews::slowingDown);
  EXPECT_EQ(prefs.getInt("timers"), 0);

  views->closeTimerBundle();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FALSE(PhycamViews::slowBundleOpened);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
}

TEST_F(CameraRigTest, AnAdvertsChargesCloseTheOfferAndRefillTheGauge) {
  race(0);
  views->SlowMotion();
  views->timersAd();
  EXPECT_EQ(prefs.getInt("timers"), 3);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_FALSE(PhycamViews::slowBundleOpened);  // the pause button works again
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 1);
  views->SlowMotion();
  EXPECT_NEAR(gauge->fillAmount(), 2.0f / 3, 1e-5f);
}

TEST_F(CameraRigTest, SlowMotionIsRefusedWhereItCannotRun) {
  struct Case {
    const char* why;
    std::function<void()> set;
  } cases[] = {
      {"boosting", [] { heavyBikeTurns::boostbool = true; }},
      {"paused", [] { endlessmodeGraphics::gameMode = "Pause"; }},
      {"ramp flight", [this] { bike->flyoverStart = true; }},
      {"knocked down", [this] { rider->crash = true; }},
      {"dead", [] { heavyBikeTurnControls::isdead = true; }},
      {"through the level", [] { heavyBikeTurnControls::levelClear = true; }},
      // Another slow-down is on (a hit, a close-up): a charge would buy nothing.
      {"slowed by a hit", [] { eng::Time::setTimeScale(0.2f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    race(3);
    c.set();
    views->SlowMotion();
    EXPECT_EQ(prefs.getInt("timers"), 3);
    EXPECT_FALSE(PhycamViews::slowingDown);
    heavyBikeTurns::boostbool = false;
    endlessmodeGraphics::gameMode = "Idle";
    heavyBikeTurnControls::isdead = heavyBikeTurnControls::levelClear = false;
  }
}

TEST_F(CameraRigTest, ChargesWonAfterARaceStartedWithNoneSlowTheRaceWithAnEmptyGauge) {
  race(0);
  prefs.setInt("timers", 1);  // a clock picked up on the road
  views->SlowMotion();
  EXPECT_TRUE(PhycamViews::slowingDown);
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
  EXPECT_FALSE(std::isnan(PhycamViews::updatedValue));
}

TEST_F(CameraRigTest, BoostingForcesNormalSpeedAndTheRidingViewUnderAnOrangeTint) {
  race(3);
  request(17);
  eng::Time::setTimeScale(0.3f);
  heavyBikeTurns::boostbool = true;
  frames(1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(PhycamViews::counter, 2);
  EXPECT_EQ(eng::Gui::commands().back().color, PhycamViews::kOrange);
  EXPECT_TRUE(views->boostOn);

  // A paused race stays frozen while the boost is on.
  endlessmodeGraphics::gameMode = "Pause";
  eng::Time::setTimeScale(0);
  frames(2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  endlessmodeGraphics::gameMode = "Idle";
  eng::Time::setTimeScale(1);

  // After the boost the view eases back to the riding distance and settles.
  heavyBikeTurns::boostbool = false;
  follow->intendedDistance = 1.6f;
  gameSeconds(3);
  EXPECT_FALSE(views->boostOn);
  EXPECT_NEAR(follow->intendedDistance, 1.1f, 0.1f);
  EXPECT_FLOAT_EQ(follow->lerpTime, 0.25f);
}

// ---- Knock-out close-up ---------------------------------------------------------------------

TEST_F(CameraRigTest, AKnockOutWithARivalStillRidingReturnsToTheRidingViewAfterATenth) {
  race();
  right->out = true;  // the other one still rides
  views->oppoCrashCam();
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.2f);
  EXPECT_TRUE(bike->isJumping);
  EXPECT_TRUE(heavyBikeTurns::jumpAnim);
  gameSeconds(0.55f);  // changeBack: normal speed again
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  gameSeconds(0.1f);
  EXPECT_EQ(PhycamViews::counter, 2);
  EXPECT_FALSE(bike->isJumping);
  EXPECT_FALSE(heavyBikeTurns::jumpAnim);
}

TEST_F(CameraRigTest, AKnockOutWithBothRivalsDownHoldsTheSideViewForTheLevelsTime) {
  struct Case {
    int level;
    float hold;
  } cases[] = {{1, 6}, {6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    prefs.setInt("levels", c.level);
    race();
    left->out = right->out = true;
    views->oppoCrashCam();
    gameSeconds(0.5f + 0.1f + 0.05f);
    EXPECT_TRUE(PhycamViews::counter == 11 || PhycamViews::counter == 12);
    EXPECT_EQ(PhycamViews::counter, views->randomCameras % 2 == 1 ? 12 : 11);
    EXPECT_TRUE(bike->isJumping);
    gameSeconds(c.hold - 0.1f);
    EXPECT_TRUE(PhycamViews::counter == 11 || PhycamViews::counter == 12);
    gameSeconds(0.2f);
    EXPECT_EQ(PhycamViews::counter, 2);
    EXPECT_FALSE(bike->isJumping);
  }
}

TEST_F(CameraRigTest, AKnockOutDuringSlowMotionEndsTheSlowMotion) {
  race(3);
  views->SlowMotion();
  gameSeconds(0.5f);
  right->out = true;
  views->oppoCrashCam();
  gameSeconds(1);
  EXPECT_FALSE(PhycamViews::slowingDown);  // no blue tint or refused button left behind
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  views->SlowMotion();
  EXPECT_TRUE(PhycamViews::slowingDown);
}

TEST_F(CameraRigTest, NoCloseUpOverARampOrAfterADeathByFire) {
  race();
  bike->flyoverStart = true;
  views->oppoCrashCam();
  EXPECT_FALSE(bike->isJumping);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  bike->flyoverStart = false;
  views->deathThroughFire = true;
  views->oppoCrashCam();
  EXPECT_FALSE(bike->isJumping);
}

}  // namespace
}  // namespace cameratest
