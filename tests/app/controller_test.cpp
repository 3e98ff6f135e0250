// A game controller in a race: punch and kick hold touches inside the rider's attack buttons,
// start toggles the race's pause, and buttons with no control on screen are left to the keys.
#include "app/controller.h"
#include "app/game.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/time.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/tiltControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using app::ControllerButtons;

class RaceWithController : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mm-pad-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    app::Options o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.level = 1;
    o.seed = 5;
    game_ = std::make_unique<app::Game>(o);
    std::string error;
    ASSERT_TRUE(game_->start(error)) << error;
    // The rider's start-up resets the race state a previous race left; then wait out the
    // opening camera move, after which the rider takes touches and the race can be paused.
    for (int i = 0; i < 60 * 5 && !rider_; ++i) {
      frame();
      rider_ = game_->engine().findObjectOfType<heavyBikeTurnControls>();
    }
    ASSERT_NE(rider_, nullptr);
    frame();
    for (int i = 0; i < 60 * 20 && !racing(); ++i) frame();
    ASSERT_TRUE(racing());
  }
  void TearDown() override {
    game_.reset();
    fs::remove_all(dir_);
  }

  bool racing() const {
    return heavyBikeTurnControls::startGame && tiltControl::startTiltAfterCam &&
           eng::Inspector::get("endlessmodeGraphics.gameMode") == std::optional<std::string>("Idle");
  }
  void frame() {
    game_->engine().stagedInput().touches.clear();  // as the window stages its own each frame
    game_->beforeTick();
    game_->engine().tick(1.0f / 60.0f);
  }
  // This frame's touch of `finger`, if any.
  std::optional<eng::Touch> touchOf(int finger) const {
    for (const eng::Touch& t : eng::Input::touches())
      if (t.fingerId == finger) return t;
    return std::nullopt;
  }
  // The touch point in the rider's GUI coordinates (origin top-left).
  static eng::Vec2 gui(const eng::Touch& t) {
    return {t.position.x, static_cast<float>(eng::Screen::height()) - t.position.y};
  }

  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  heavyBikeTurnControls* rider_ = nullptr;
};

TEST_F(RaceWithController, PunchAndKickHoldATouchInsideTheirButtonsUntilReleased) {
  struct Case {
    const char* button;
    int finger;
    eng::Rect heavyBikeTurnControls::*rect;
    bool heavyBikeTurnControls::*armed;
  } cases[] = {
      {"a", ControllerButtons::kPunchFinger, &heavyBikeTurnControls::rightPunchRect,
       &heavyBikeTurnControls::punchOnce},
      {"x", ControllerButtons::kKickFinger, &heavyBikeTurnControls::rightKickRect,
       &heavyBikeTurnControls::attackOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (int i = 0; i < 90; ++i) frame();  // the previous attack is over and re-armed
    ASSERT_TRUE(rider_->*c.armed);
    ASSERT_TRUE(game_->controllerButton(c.button, true));
    frame();
    auto t = touchOf(c.finger);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, eng::TouchPhase::Began);
    EXPECT_TRUE((rider_->*c.rect).contains(gui(*t)));
    for (int i = 0; i < 10; ++i) frame();
    t = touchOf(c.finger);
    ASSERT_TRUE(t);  // held for as long as the button is
    EXPECT_EQ(t->phase, eng::TouchPhase::Stationary);
    EXPECT_FALSE(rider_->*c.armed);  // the rider took the press
    EXPECT_TRUE(rider_->isAttacking);

    EXPECT_TRUE(game_->controllerButton(c.button, false));
    frame();
    t = touchOf(c.finger);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, eng::TouchPhase::Ended);
    frame();
    EXPECT_FALSE(touchOf(c.finger));
  }
}

// The keyboard reaches them too: J punches and K kicks, held as long as the key is.
TEST_F(RaceWithController, PunchAndKickKeysPressLikeTheirButtons) {
  struct Case {
    eng::Key key;
    int finger;
    bool heavyBikeTurnControls::*armed;
  } cases[] = {{eng::Key::J, ControllerButtons::kPunchFinger, &heavyBikeTurnControls::punchOnce},
               {eng::Key::K, ControllerButtons::kKickFinger, &heavyBikeTurnControls::attackOnce}};
  for (const Case& c : cases) {
    SCOPED_TRACE(eng::keyName(c.key));
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_TRUE(rider_->*c.armed);
    game_->engine().stagedInput().press(c.key);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(touchOf(c.finger));
    EXPECT_FALSE(rider_->*c.armed);
    EXPECT_TRUE(rider_->isAttacking);
    game_->engine().stagedInput().release(c.key);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(touchOf(c.finger));
  }
}

TEST_F(RaceWithController, AQuickTapIsHeldUntilAPhysicsStepHasSeenIt) {
  // Pressed and released between two frames, and some frames run no physics step.
  for (int tries = 0; tries < 6; ++tries) {
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_TRUE(rider_->punchOnce);
    game_->controllerButton("a", true);
    game_->controllerButton("a", false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(rider_->punchOnce) << "try " << tries;
    EXPECT_FALSE(touchOf(ControllerButtons::kPunchFinger));
  }
}

TEST_F(RaceWithController, StartPausesAndResumesAndUnmappedButtonsAreLeftToTheKeys) {
  auto mode = [] { return eng::Inspector::get("endlessmodeGraphics.gameMode").value_or("?"); };
  EXPECT_EQ(game_->overlayText(), "race mode Idle");
  ASSERT_TRUE(game_->controllerButton("start", true));
  EXPECT_FALSE(game_->controllerButton("start", false));  // the release has nothing to do
  frame();
  EXPECT_EQ(mode(), "Pause");
  EXPECT_EQ(game_->overlayText(), "race mode Pause");
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(mode(), "Pause");  // nothing resumes it but the player
  // Paused, A and X throw no blows: they are left to the keys, which press the panel's buttons.
  EXPECT_FALSE(game_->controllerButton("a", true));
  EXPECT_FALSE(game_->controllerButton("x", true));
  ASSERT_TRUE(game_->controllerButton("start", true));  // now the pause panel's resume
  frame();
  EXPECT_EQ(mode(), "Idle");
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);

  // Y and the right shoulder press the weapon HUD's boost and fire buttons.
  for (const char* b : {"y", "rightshoulder"}) EXPECT_TRUE(game_->controllerButton(b, true)) << b;
  // B is the back key, the d-pad the arrows, and the guide button does nothing.
  for (const char* b : {"b", "dpleft", "guide"}) {
    EXPECT_FALSE(game_->controllerButton(b, true)) << b;
    EXPECT_FALSE(game_->controllerButton(b, false)) << b;
  }
}

TEST_F(RaceWithController, AClickOfTheRightStickPressesTheSlowMotionButton) {
  // A fresh profile has no charge: the button opens the offer of more and freezes the race.
  ASSERT_TRUE(game_->controllerButton("rightstick", true));
  EXPECT_FALSE(game_->controllerButton("rightstick", false));
  EXPECT_EQ(eng::Inspector::get("PhycamViews.slowBundleOpened"), std::optional<std::string>("true"));
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST(OutsideARace, TheOverlayShowsNoRaceMode) {
  const fs::path dir = fs::temp_directory_path() / ("mm-pad-fixture-" + std::to_string(::getpid()));
  {
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.scene = "fixture";
    app::Game g(o);
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    g.engine().tick(1.0f / 60.0f);
    EXPECT_EQ(g.engine().scenes().activeName(), "fixture");
    EXPECT_EQ(g.overlayText(), "");
    g.setAutopilot(true);
    EXPECT_EQ(g.overlayText(), "autopilot on");
  }
  fs::remove_all(dir);
}

TEST(OutsideARace, PunchAndKickHaveNoButtonsToPress) {
  eng::Engine e;
  ControllerButtons pad(e);
  EXPECT_FALSE(pad.punchPoint());
  EXPECT_FALSE(pad.button("a", true));
  EXPECT_FALSE(pad.button("a", false));  // nothing held, nothing to let go
  EXPECT_FALSE(pad.button("x", true));
  EXPECT_FALSE(pad.button("start", true));
  pad.beforeTick();
  EXPECT_TRUE(e.stagedInput().touches.empty());
}

}  // namespace
