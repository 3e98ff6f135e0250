// Tilt steering: the per-frame move, the dead zone, the road band, the freezes, the rivals
// alongside, the rivals re-placed after a respawn or a boost, and the sensitivity setting.
#include "engine/inspector.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rivals/newLevelCrashed.h"
#include "platform/test_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A bike root with steering on it and two rivals; racing at speed 20 after the opening.
struct Steering : ::testing::Test {
  platform::TestServices services;  // in-memory profile for the test
  eng::Engine engine;
  eng::GameObject* bike = nullptr;
  eng::GameObject* left = nullptr;
  eng::GameObject* right = nullptr;
  tiltControl* tilt = nullptr;

  // Only builds the objects. No frame has run yet, so a test can still store preferences or set
  // flags for the component's start to meet.
  void SetUp() override { build(); }

  void build() {
    eng::Engine::BuildScope scope(engine);
    bike = engine.createObject("bikeParent");
    // The rivals start 600 behind this z, far outside the range in which they affect steering.
    bike->transform().setPosition({3.0f, 0.5f, -900.0f});
    // Rivals far behind unless a test brings them alongside.
    left = engine.createObject("opponentTallguys left");
    left->transform().setPosition({1.0f, 0.5f, -1500.0f});
    left->addComponent<newLevelCrashed>();
    right = engine.createObject("opponentFatguy right");
    right->transform().setPosition({4.7f, 0.5f, -1500.0f});
    right->addComponent<newLevelCrashed>();
    tilt = bike->addComponent<tiltControl>();
    tilt->parentPlayer = bike;
    tilt->leftBike = left;
    tilt->rightBike = right;
  }

  // Runs the first frame (start) and then raises the race flags the way a race start does.
  void startRace(float speed = 20.0f) {
    // The race flags are static and outlive a fixture, so leftovers from an earlier test or case
    // are cleared first.
    eng::Inspector::resetAll();
    eng::Time::setTimeScale(1);
    // This frame must come before the flags go up: the component's start clears startTiltAfterCam,
    // so a flag raised earlier would be lost and the tilt ignored.
    frame(0);
    heavyBikeTurns::startRace = true;
    heavyBikeTurns::speed_now = speed;
    tiltControl::startTiltAfterCam = true;
  }

  // The tilt is staged before the tick, so the move it causes is already visible when this
  // returns.
  void frame(float a) {
    engine.stagedInput().acceleration.x = a;
    engine.tick(kFrame);
  }
  float x() const { return bike->transform().position().x; }
  // Despite its name, z_position is the sideways x target that the bike follows. Both must be set,
  // or the next frame would take the bike back to the old target.
  void placeBike(float px) {
    auto p = bike->transform().position();
    p.x = px;
    bike->transform().setPosition(p);
    tilt->z_position = px;
  }
  // Lean angle in (-180, 180].
  float leanZ() const {
    // Euler angles may come back as 0 to 360, so a lean of 350 is reported as -10. Negative means
    // leaning right.
    float z = bike->transform().localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
};

TEST_F(Steering, MovesSpeedTimesSensitivityPerFrameAndLeansIntoTheTurn) {
  startRace();
  frame(1.0f);
  // The default sensitivity is 0.003, so a full tilt at speed 20 moves 20 * 0.003 = 0.06 in a
  // frame. Ten such frames make 0.6, and one back the other way leaves 3.54.
  EXPECT_NEAR(x(), 3.06f, 1e-4f);
  EXPECT_NEAR(tilt->z_position, x(), 1e-6f);
  EXPECT_LT(leanZ(), -0.5f);  // leaning right
  for (int i = 0; i < 9; ++i) frame(1.0f);
  EXPECT_NEAR(x(), 3.6f, 1e-3f);
  frame(-1.0f);
  EXPECT_NEAR(x(), 3.54f, 1e-3f);

  heavyBikeTurns::speed_now = 10;  // half the speed, half the move
  frame(-1.0f);
  // 10 * 0.003 = 0.03, taken from 3.54.
  EXPECT_NEAR(x(), 3.51f, 1e-3f);
}

TEST_F(Steering, DeadZoneHoldsTheLaneAndStraightens) {
  startRace();
  frame(1.0f);  // lean a little
  const float held = x();
  const float leaning = leanZ();
  ASSERT_LT(leaning, 0.0f);
  // A tilt of exactly 0.06 still belongs to the dead zone, on either side.
  for (float a : {0.06f, -0.06f, 0.0f, 0.03f, -0.059f}) {
    frame(a);
    EXPECT_NEAR(x(), held, 1e-6f) << "tilt " << a;
  }
  EXPECT_GT(leanZ(), leaning);  // easing back upright
  // Five seconds of level tilt, because the lean eases out over many frames instead of snapping
  // upright.
  for (int i = 0; i < 300; ++i) frame(0);
  EXPECT_NEAR(leanZ(), 0.0f, 0.05f);
}

TEST_F(Steering, NeverLeavesTheRoadBand) {
  struct Case {
    float start, tilt, limit;
  };
  // Both starts are within one step of the edge: 4.47 + 0.06 = 4.53 would pass 4.5, and 1.18 -
  // 0.06 = 1.12 would pass 1.15, so the limit already acts on the first frame.
  for (Case c : {Case{4.47f, 1.0f, 4.5f}, Case{1.18f, -1.0f, 1.15f}}) {
    startRace();
    placeBike(c.start);
    for (int i = 0; i < 30; ++i) {
      frame(c.tilt);
      ASSERT_GE(x(), tiltControl::kMinX - 1e-6f);
      ASSERT_LE(x(), tiltControl::kMaxX + 1e-6f);
    }
    EXPECT_FLOAT_EQ(x(), c.limit);
    // The target has to stop at the edge too. If it ran on outside, the bike would stick there
    // until steering back had used up the excess.
    EXPECT_FLOAT_EQ(tilt->z_position, c.limit);
  }
  // Pushed outside by something else: brought back even before the race runs.
  heavyBikeTurns::startRace = false;
  // Both the position and the target are outside here, so the bike can only return if the limit
  // applies while steering itself is frozen.
  placeBike(6.0f);
  frame(0);
  EXPECT_FLOAT_EQ(x(), 4.5f);
  placeBike(0.2f);
  frame(0);
  EXPECT_FLOAT_EQ(x(), 1.15f);
}

TEST_F(Steering, FrozenWhenTheRaceIsNotLive) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the cases capture nothing and change static state
    // only.
    void (*set)(Steering&);
  };
  const Case cases[] = {
      {"paused at time scale 0", [](Steering&) { eng::Time::setTimeScale(0); }},
      {"race mode Pause", [](Steering&) { endlessmodeGraphics::gameMode = "Pause"; }},
      {"opening camera still running", [](Steering&) { tiltControl::startTiltAfterCam = false; }},
      {"race not running", [](Steering&) { heavyBikeTurns::startRace = false; }},
      {"rider down", [](Steering&) { heavyBikeTurnControls::isdead = true; }},
  };
  for (const Case& c : cases) {
    // Each case begins from a live race and then takes away a single condition, so the freeze can
    // be put down to that one alone.
    startRace();
    placeBike(3.0f);
    c.set(*this);
    // In a live race these ten frames would carry the bike 0.6 to the right.
    for (int i = 0; i < 10; ++i) frame(1.0f);
    EXPECT_FLOAT_EQ(x(), 3.0f) << c.what;
  }
  // The flag is static, so it is lowered here instead of being left set after the last case.
  heavyBikeTurnControls::isdead = false;
}

TEST_F(Steering, RampFlightHoldsTheLateralTargetWhateverTheTilt) {
  startRace();
  tilt->flyoverStart = true;
  for (int i = 0; i < 10; ++i) frame(1.0f);
  EXPECT_FLOAT_EQ(x(), 3.0f);
  // A ramp lines the bike up by moving the target; the bike follows it at once.
  tilt->z_position = 2.85f;
  frame(-1.0f);
  EXPECT_FLOAT_EQ(x(), 2.85f);
  // Now rampControl stands alone, showing that either flag is enough to shut out the tilt.
  tilt->flyoverStart = false;
  tilt->rampControl = true;
  frame(1.0f);
  EXPECT_FLOAT_EQ(x(), 2.85f);
  tilt->rampControl = false;
  frame(1.0f);
  // Steering resumes from the ramp's target and not from the old lane: 2.85 + 0.06 = 2.91.
  EXPECT_NEAR(x(), 2.91f, 1e-4f);
}

// The bike at x 3 meets one rival alongside (same z unless given). Moves at speed 20:
// t -> 0.06, t - 0.0005 -> 0.05, t + 0.0005 -> 0.07.
TEST_F(Steering, RivalAlongsideSlowsOrPushesAway) {
  struct Case {
    const char* what;
    float tilt;
    bool rightRival;
    float rivalX;
    // Negative means the rival has the smaller z. The cases place the edge of the window between
    // -7.4, which still counts, and -7.5, which does not; a rival at +2.0 is outside as well.
    float rivalDz;  // rival z - bike z
    // Sideways movement in one frame. The 0.0005 changes the sensitivity: (0.003 - 0.0005) * 20 =
    // 0.05 and (0.003 + 0.0005) * 20 = 0.07. Where both moves apply they add up, 0.06 + 0.05 =
    // 0.11.
    float expected;
  };
  const Case cases[] = {
      {"R clear on the far side: both moves", 1, true, 4.0f, 0, 0.11f},
      {"R a little ahead across: second move only", 1, true, 3.5f, 0, 0.05f},
      {"R close across: held", 1, true, 3.3f, 0, 0.0f},
      {"R touching: pushed away", 1, true, 3.1f, 0, -0.07f},
      {"R level behind the alongside window", 1, true, 3.1f, 2.0f, 0.06f},
      {"R just inside the window ahead", 1, true, 3.1f, -7.4f, -0.07f},
      {"R at the far end of the window", 1, true, 3.1f, -7.5f, 0.06f},
      {"L far to the left", 1, false, 2.0f, 0, 0.06f},
      {"L just right of the bike: pushed back", 1, false, 3.1f, 0, -0.06f},
      {"L just left of the bike: held", 1, false, 2.9f, 0, 0.0f},
      {"tilt left, L far left", -1, false, 2.0f, 0, -0.06f},
      {"tilt left, L near: slowed", -1, false, 2.5f, 0, -0.05f},
      {"tilt left, L touching: pushed away", -1, false, 2.9f, 0, 0.07f},
      {"tilt left, L close: held", -1, false, 2.7f, 0, 0.0f},
      {"tilt left, R touching from the left: pushed right", -1, true, 2.8f, 0, 0.05f},
      {"tilt left, R close on the left: held", -1, true, 2.6f, 0, 0.0f},
      {"tilt left, R far right", -1, true, 4.0f, 0, -0.06f},
  };
  for (const Case& c : cases) {
    startRace();
    placeBike(3.0f);
    eng::GameObject* rival = c.rightRival ? right : left;
    eng::GameObject* other = c.rightRival ? left : right;
    // -900 is the bike's own z, which nothing in this fixture moves along the road.
    rival->transform().setPosition({c.rivalX, 0.5f, -900.0f + c.rivalDz});
    // An earlier case may have left this one alongside, where it would disturb the result.
    other->transform().setPosition({1.0f, 0.5f, -1500.0f});
    frame(c.tilt);
    EXPECT_NEAR(x() - 3.0f, c.expected, 1e-4f) << c.what;
  }
}

TEST_F(Steering, RivalsDropBackAfterABoostAndReturnBesideThePlayer) {
  startRace();
  // A count other than zero, so that the reset on their return can be seen.
  left->getComponent<newLevelCrashed>()->count = 2;
  heavyBikeTurns::boostbool = true;
  frame(0);
  frame(0);
  // The end of the boost is what triggers the drop back: the flag must be seen raised in one frame
  // and lowered in a later one.
  heavyBikeTurns::boostbool = false;
  frame(0);
  // 200 behind the bike, and outside the road band of 1.15 to 4.5 on either side, where the rivals
  // wait for the pending resetFollowing.
  EXPECT_EQ(left->transform().position(), (eng::Vec3{-5.0f, 0.5f, -1100.0f}));
  EXPECT_EQ(right->transform().position(), (eng::Vec3{9.0f, 0.5f, -1100.0f}));
  EXPECT_TRUE(tilt->isInvoking("resetFollowing"));

  int frames = 0;
  // The limit of 200 frames makes a call that does not fire fail the check below instead of
  // hanging the test.
  while (tilt->isInvoking("resetFollowing") && frames < 200) {
    frame(0);
    ++frames;
  }
  // 1.5 s is 90 frames, with two frames allowed for when the timer is counted.
  EXPECT_NEAR(frames * kFrame, 1.5f, 2 * kFrame);
  // Back on the road at 20 ahead of the bike: -900 + 20 = -880.
  EXPECT_EQ(left->transform().position(), (eng::Vec3{1.0f, 0.5f, -880.0f}));
  EXPECT_EQ(right->transform().position(), (eng::Vec3{4.5f, 0.5f, -880.0f}));
  EXPECT_EQ(left->getComponent<newLevelCrashed>()->count, 0);
  // Only once per boost.
  for (int i = 0; i < 120; ++i) frame(0);
  EXPECT_FALSE(tilt->isInvoking("resetFollowing"));
}

TEST_F(Steering, RespawnSendsRivalsBackForFiveSecondsUnlessABoostEndsFirst) {
  startRace();
  tiltControl::playerCrashed = true;
  frame(0);
  // The request is used up by the frame that handles it, so one crash moves the rivals once.
  EXPECT_FALSE(tiltControl::playerCrashed);
  EXPECT_EQ(left->transform().position(), (eng::Vec3{-3.8f, 0.5f, -1100.0f}));
  EXPECT_EQ(right->transform().position(), (eng::Vec3{8.4f, 0.5f, -1100.0f}));
  for (int i = 0; i < 240; ++i) frame(0);  // 4 s: still parked
  EXPECT_FLOAT_EQ(left->transform().position().z, -1100.0f);
  // Together with the 240 before, 310 frames or about 5.2 s, just past the five-second wait.
  for (int i = 0; i < 70; ++i) frame(0);
  EXPECT_FLOAT_EQ(left->transform().position().z, -880.0f);

  // A boost that ends while the respawn's call is pending replaces it with the 1.5 s one.
  tiltControl::playerCrashed = true;
  heavyBikeTurns::boostbool = true;
  frame(0);
  heavyBikeTurns::boostbool = false;
  frame(0);
  // About 1.6 s: enough for the short wait but far from five seconds, so rivals already back prove
  // the short one ran. Nothing pending afterwards proves the long one was dropped and not merely
  // overtaken.
  for (int i = 0; i < 95; ++i) frame(0);
  EXPECT_FLOAT_EQ(left->transform().position().x, 1.0f);
  EXPECT_FALSE(tilt->isInvoking("resetFollowing"));
}

TEST_F(Steering, SensitivityIsCreatedStoredAndFollowsTheSlider) {
  // First race: the entry is created with the default and saved.
  startRace();
  EXPECT_TRUE(services.prefs.hasKey("tiltSpeed"));
  EXPECT_FLOAT_EQ(services.prefs.getFloat("tiltSpeed"), 0.003f);
  EXPECT_GE(services.prefs.saveCount(), 1);

  // The pause panel's slider.
  eng::GameObject* sliderObj = engine.createObject("sensitivity");
  auto* slider = sliderObj->addComponent<eng::Slider>();
  slider->minValue = 0.001f;
  slider->maxValue = 0.008f;
  // The slider reports changes by operation name, so it must be bound before setValue for the
  // change to reach the steering. The chosen 0.005 lies inside the slider's range.
  slider->bind(tilt, "changeSliderFtn");
  tilt->sal = slider;
  slider->setValue(0.005f);
  EXPECT_FLOAT_EQ(tilt->tiltSpeed, 0.005f);
  EXPECT_FLOAT_EQ(services.prefs.getFloat("tiltSpeed"), 0.005f);
  frame(1.0f);
  // The new value counts from the next frame: 20 * 0.005 = 0.1.
  EXPECT_NEAR(x(), 3.1f, 1e-4f);
}

TEST_F(Steering, StoredSensitivityAndInvertSettingApplyAtStart) {
  // Both settings are read at the component's start, so they are stored before startRace runs the
  // first frame.
  services.prefs.setFloat("tiltSpeed", 0.004f);
  services.prefs.setInt("invertTilt", 1);
  startRace();
  EXPECT_FLOAT_EQ(tilt->tiltSpeed, 0.004f);
  frame(1.0f);  // inverted: a right tilt steers left
  // 20 * 0.004 = 0.08 to the left. After the toggle the same tilt brings the bike back by 0.08 to
  // 3.0, without a restart.
  EXPECT_NEAR(x(), 2.92f, 1e-4f);
  ASSERT_TRUE(tilt->callOp("toggleInvertTilt"));  // the settings button
  EXPECT_EQ(services.prefs.getInt("invertTilt"), 0);
  frame(1.0f);
  EXPECT_NEAR(x(), 3.0f, 1e-4f);
}

TEST_F(Steering, StartResetsTheRaceFlags) {
  // Every flag is given the opposite of what start should leave, so an untouched one is noticed. A
  // bare frame is used because startRace would raise some of them again.
  tiltControl::startTiltAfterCam = true;
  tiltControl::playerCrashed = true;
  tiltControl::twoBiker = false;
  tiltControl::totalOppo = 3;
  tilt->flyoverStart = tilt->rampControl = tilt->setOnce = true;
  frame(0);
  EXPECT_FALSE(tiltControl::startTiltAfterCam);
  EXPECT_FALSE(tiltControl::playerCrashed);
  EXPECT_TRUE(tiltControl::twoBiker);
  EXPECT_EQ(tiltControl::totalOppo, 10);
  EXPECT_FALSE(tilt->flyoverStart || tilt->rampControl || tilt->setOnce);
  // The sideways target is taken from where the bike stands, so the first frame does not pull it
  // out of its lane.
  EXPECT_FLOAT_EQ(tilt->z_position, 3.0f);
}

}  // namespace
