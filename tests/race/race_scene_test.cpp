// The race scene as the game builds it, and the interface's layout on phone and desktop screens.
#include "race_fixture.h"

#include "engine/input.h"
#include "engine/ui/ui.h"
#include "game/menus/bikeSelection.h"
#include "game/race/attackButtons.h"
#include "game/rider/turnLevelcontrols.h"
#include "scenes/scenes.h"

namespace {

using racetest::GameScenes;

TEST_F(GameScenes, RegisteredInBuildOrder) {
  auto& s = engine->scenes();
  EXPECT_EQ(s.nameOf(2), "bikeSelection");
  EXPECT_EQ(s.nameOf(3), "mainMenuScreen");
  EXPECT_EQ(s.nameOf(4), "desert");
  EXPECT_FALSE(s.nameOf(0).empty());
  EXPECT_FALSE(s.nameOf(1).empty());
}

// Where the race's menu button leads: the loading screen at build index 1 opens the garage.
TEST_F(GameScenes, LoadingScreenOpensTheGarage) {
  engine->scenes().load(1);
  seconds(3.4f);
  EXPECT_EQ(engine->scenes().activeName(), "bikeSelection");
}

TEST_F(GameScenes, PauseResumeAndRestartARace) {
  prefs.setInt("levels", 1);
  prefs.setInt("cash", 1000);
  engine->scenes().load("desert");
  seconds(7);  // past the opening camera move
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  ASSERT_EQ(endlessmodeGraphics::gameMode, "Idle");

  ASSERT_TRUE(tap("Paused"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Pause");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  const int balance = heavyBikeTurnControls::score;
  EXPECT_EQ(prefs.getInt("cash"), balance);
  ASSERT_TRUE(tap("resumeFtn"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  seconds(0.5f);

  // Restart from the game-over panel stores the balance as it stands, without the bonus.
  endlessmodeGraphics::gameMode = "GameOver";
  endlessmodeGraphics::instance->gameOverPanel->setActive(true);
  const int loads = static_cast<int>(engine->scenes().loadCount());
  const int running = heavyBikeTurnControls::score;
  ASSERT_TRUE(tap("restartFtn"));
  seconds(0.2f);
  EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
  EXPECT_EQ(engine->scenes().activeName(), "desert");
  EXPECT_EQ(prefs.getInt("cash"), running);
  EXPECT_EQ(heavyBikeTurnControls::score, running);  // the new race starts from it
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
}

// The rider's touch rectangle (GUI pixels, origin top-left) in screen pixels (origin bottom-left).
eng::Rect onScreen(const eng::Rect& gui) {
  return {gui.x, static_cast<float>(eng::Screen::height()) - gui.y - gui.height, gui.width,
          gui.height};
}

void expectRect(const eng::Rect& got, const eng::Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.5f) << what;
  EXPECT_NEAR(got.y, want.y, 0.5f) << what;
  EXPECT_NEAR(got.width, want.width, 0.5f) << what;
  EXPECT_NEAR(got.height, want.height, 0.5f) << what;
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The punch and kick buttons show exactly where the rider reads its touches, follow a resize,
// take no touch themselves and are shown only while attacks are open.
TEST_F(GameScenes, AttackButtonsShowTheRidersTouchAreas) {
  prefs.setInt("levels", 7);
  engine->scenes().load("desert");
  seconds(1);
  eng::GameObject* punch = engine->findIncludingInactive("punchButton");
  eng::GameObject* kick = engine->findIncludingInactive("kickButton");
  ASSERT_TRUE(punch && kick);
  EXPECT_FALSE(punch->activeInHierarchy()) << "shown during the opening camera move";
  seconds(6);
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  auto* rider = engine->findObjectOfType<heavyBikeTurnControls>();
  ASSERT_NE(rider, nullptr);
  auto& ui = eng::UiSystem::of(*engine);

  for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {800, 600}}) {
    eng::Screen::setSize(w, h);
    seconds(0.1f);
    const std::string at = std::to_string(w) + "x" + std::to_string(h);
    ASSERT_TRUE(punch->activeInHierarchy()) << at;
    ASSERT_TRUE(kick->activeInHierarchy()) << at;
    const float W = static_cast<float>(w);
    const eng::Rect punchRect = punch->getComponent<eng::RectTransform>()->screenRect();
    const eng::Rect kickRect = kick->getComponent<eng::RectTransform>()->screenRect();
    expectRect(punchRect, onScreen(rider->rightPunchRect), "punch " + at);
    expectRect(kickRect, onScreen(rider->rightKickRect), "kick " + at);
    expectRect(punchRect, {0, 0, 0.125f * W, 0.125f * W}, "punch corner " + at);
    expectRect(kickRect, {W - 0.125f * W, 0, 0.12f * W, 0.125f * W}, "kick corner " + at);
    // The touches go through to the rider: nothing of the interface is hit there.
    EXPECT_EQ(ui.hitTest(punchRect.center()), nullptr) << at;
    EXPECT_EQ(ui.hitTest(kickRect.center()), nullptr) << at;
    // And no other HUD widget sits on them.
    for (const char* other : {"speedPlate", "shieldBtn", "pauseBtn", "healthSlider"}) {
      auto* o = engine->findIncludingInactive(other);
      ASSERT_NE(o, nullptr) << other;
      const eng::Rect r = o->getComponent<eng::RectTransform>()->screenRect();
      EXPECT_FALSE(overlaps(r, punchRect) || overlaps(r, kickRect)) << other << " at " << at;
    }
  }

  ASSERT_TRUE(tap("Paused"));
  seconds(0.05f);
  EXPECT_FALSE(punch->activeInHierarchy()) << "shown while paused";
  ASSERT_TRUE(tap("resumeFtn"));
  seconds(0.1f);
  EXPECT_TRUE(punch->activeInHierarchy());
  heavyBikeTurnControls::isdead = true;
  seconds(0.05f);
  EXPECT_FALSE(kick->activeInHierarchy()) << "shown with the rider down";
}

// On the harley the buttons are the fat rider's larger squares, shown from the opening camera
// move on (he fights through it), and still clear of the rest of the HUD.
TEST_F(GameScenes, TheHarleysAttackButtonsAreHisLargerSquaresFromTheStart) {
  bikeSelection::bikeCount = 2;
  prefs.setInt("levels", 7);
  engine->scenes().load("desert");
  seconds(1);
  ASSERT_FALSE(tiltControl::startTiltAfterCam);
  eng::GameObject* punch = engine->findIncludingInactive("punchButton");
  eng::GameObject* kick = engine->findIncludingInactive("kickButton");
  ASSERT_TRUE(punch && kick);
  EXPECT_TRUE(punch->activeInHierarchy()) << "hidden during the opening camera move";
  auto* rider = engine->findObjectOfType<turnLevelcontrols>();
  ASSERT_NE(rider, nullptr);
  for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {800, 600}}) {
    eng::Screen::setSize(w, h);
    seconds(0.1f);
    const std::string at = std::to_string(w) + "x" + std::to_string(h);
    const float side = 0.14f * static_cast<float>(w);
    const eng::Rect punchRect = punch->getComponent<eng::RectTransform>()->screenRect();
    const eng::Rect kickRect = kick->getComponent<eng::RectTransform>()->screenRect();
    expectRect(punchRect, onScreen(rider->leftPunchRect), "punch " + at);
    expectRect(kickRect, {static_cast<float>(w) - side, 0, side, side}, "kick corner " + at);
    for (const char* other : {"speedPlate", "shieldBtn", "pauseBtn", "healthSlider"}) {
      auto* o = engine->findIncludingInactive(other);
      ASSERT_NE(o, nullptr) << other;
      const eng::Rect r = o->getComponent<eng::RectTransform>()->screenRect();
      EXPECT_FALSE(overlaps(r, punchRect) || overlaps(r, kickRect)) << other << " at " << at;
    }
  }
  bikeSelection::bikeCount = 1;
}

// Distance and speed sit on a dark plate, so the white road lines cannot wash them out.
TEST_F(GameScenes, HudTextsHaveADarkBackingPlate) {
  prefs.setInt("levels", 1);
  engine->scenes().load("desert");
  seconds(0.1f);
  auto* plate = engine->findIncludingInactive("speedPlate");
  ASSERT_NE(plate, nullptr);
  const eng::Color c = plate->getComponent<eng::Image>()->color;
  EXPECT_LT(std::max({c.r, c.g, c.b}), 0.2f);
  EXPECT_GE(c.a, 0.5f);
  const eng::Rect back = plate->getComponent<eng::RectTransform>()->screenRect();
  for (const char* name : {"distanceText", "speedText"}) {
    auto* t = engine->findIncludingInactive(name);
    ASSERT_NE(t, nullptr) << name;
    const eng::Rect r = t->getComponent<eng::RectTransform>()->screenRect();
    EXPECT_TRUE(r.x >= back.x && r.xMax() <= back.xMax() && r.y >= back.y && r.yMax() <= back.yMax())
        << name << " leaves its plate";
  }
}

// Every button of every race panel lies on the screen, on a wide phone and on desktop windows.
TEST_F(GameScenes, RacePanelsFitPhoneAndDesktopScreens) {
  prefs.setInt("levels", 7);
  engine->scenes().load("desert");
  seconds(0.1f);
  eng::GameObject* root = engine->find("graphics");
  ASSERT_NE(root, nullptr);
  std::vector<eng::GameObject*> all;
  std::vector<eng::Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    eng::Transform* t = stack.back();
    stack.pop_back();
    all.push_back(t->gameObject());
    for (eng::Transform* c : t->children()) stack.push_back(c);
  }
  for (eng::GameObject* o : all) o->setActive(true);
  std::vector<eng::Button*> buttons;
  root->getComponentsInChildren<eng::Button>(buttons, true);
  ASSERT_GT(buttons.size(), 25u);

  for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}}) {
    eng::Screen::setSize(w, h);
    for (eng::Button* b : buttons) {
      const eng::Rect r = b->rectTransform()->screenRect();
      EXPECT_GE(r.x, 0) << b->gameObject()->name << " at " << w << "x" << h;
      EXPECT_GE(r.y, 0) << b->gameObject()->name << " at " << w << "x" << h;
      EXPECT_LE(r.xMax(), w + 0.5f) << b->gameObject()->name << " at " << w << "x" << h;
      EXPECT_LE(r.yMax(), h + 0.5f) << b->gameObject()->name << " at " << w << "x" << h;
      EXPECT_GE(r.width, 40) << b->gameObject()->name << " is too small to touch";
    }
  }
}

}  // namespace
