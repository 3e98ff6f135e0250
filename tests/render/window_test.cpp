// The window's hooks, as a player meets them: sharing copies to the clipboard, quitting closes
// the window, the background and focus loss silence the sound, focus loss pauses a race (and
// nothing resumes it), and F3's overlay draws over the game. Each test runs itself again in a
// virtual X server with software OpenGL, and is skipped where xvfb-run is not installed.
#include "window_run.h"

#include "app/game.h"
#include "app/window_glue.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/inspector.h"
#include "engine/render/desktop.h"
#include "engine/render/png.h"
#include "engine/time.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/tiltControl.h"
#include "platform/desktop_services.h"
#include "platform/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

std::string raceMode() { return eng::Inspector::get("endlessmodeGraphics.gameMode").value_or("none"); }

TEST(DesktopWindow, SharingCopiesToTheClipboardAndQuittingClosesTheWindow) {
  RUN_IN_XVFB();
  WindowRun run;
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.frame());
  auto& os = *platform::services().os;
  os.shareText("Moto Melee", "I reached level 4");
  EXPECT_EQ(run.desktop().clipboardText(), "Moto Melee\nI reached level 4");
  // Minimising needs a window manager to take effect; the window must simply carry on.
  os.sendToBackground();
  EXPECT_TRUE(run.frame());
  EXPECT_TRUE(run.desktop().isOpen());
  os.quit();
  EXPECT_TRUE(run.game().quitRequested());
  EXPECT_FALSE(run.desktop().pumpEvents());
  EXPECT_FALSE(run.desktop().isOpen());
}

TEST(DesktopWindow, FocusLossSilencesAndPausesTheRaceWhichOnlyThePlayerResumes) {
  RUN_IN_XVFB();
  app::Options o;
  o.level = 1;
  o.seed = 2;
  WindowRun run(o);
  ASSERT_TRUE(run.ok());
  using SE = render::Desktop::SystemEvent;
  // The X server's own first focus events arrive a little after the window shows.
  for (int i = 0; i < 30; ++i) run.frame();

  // Going to the background silences the sound and saves; coming back brings the sound back.
  platform::prefs().setInt("windowTest", 7);
  run.desktop().postSystemEvent(SE::WillEnterBackground);
  run.frame();
  EXPECT_TRUE(run.desktop().soundSilenced());
  run.desktop().postSystemEvent(SE::DidEnterForeground);
  run.frame();
  EXPECT_FALSE(run.desktop().soundSilenced());

  // Losing focus before the race runs pauses nothing.
  run.frame();
  run.desktop().postSystemEvent(SE::FocusLost);
  run.frame();
  EXPECT_TRUE(run.desktop().soundSilenced());
  EXPECT_NE(raceMode(), "Pause");
  run.desktop().postSystemEvent(SE::FocusGained);
  run.frame();

  // Once the race runs, losing focus pauses it through its own pause toggle.
  for (int i = 0; i < 60 * 20 && !(tiltControl::startTiltAfterCam && raceMode() == "Idle"); ++i) run.frame();
  ASSERT_EQ(raceMode(), "Idle");
  run.desktop().postSystemEvent(SE::FocusLost);
  run.frame();
  EXPECT_EQ(raceMode(), "Pause");
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(run.desktop().soundSilenced());
  run.desktop().postSystemEvent(SE::FocusGained);
  for (int i = 0; i < 30; ++i) run.frame();
  EXPECT_FALSE(run.desktop().soundSilenced());
  EXPECT_EQ(raceMode(), "Pause");
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST(DesktopWindow, TheDebugOverlayDrawsOverTheTopLeftOfTheGame) {
  RUN_IN_XVFB();
  app::Options o;
  o.scene = "fixture";
  WindowRun run(o);
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 5; ++i) run.frame();
  auto shoot = [&](const char* name) {
    const std::string path = (run.dir() / name).string();
    run.desktop().requestScreenshot(path);
    run.frame();
    EXPECT_EQ(run.desktop().lastScreenshot(), path);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(render::readPng(path, w, h, px));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    if (const char* keep = std::getenv("MM_KEEP_SCREENSHOTS")) fs::copy_file(path, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    return px;
  };
  const auto plain = shoot("plain.png");
  run.desktop().setOverlayVisible(true);
  run.frame();  // a window that sizes itself to its content shows from its second frame
  const auto overlay = shoot("overlay.png");
  ASSERT_EQ(plain.size(), overlay.size());
  // Count changed pixels in the top-left corner, where the overlay opens, and in the bottom
  // right, where only the game is.
  auto changed = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t i = (static_cast<size_t>(y) * 640 + x) * 4;
        n += std::abs(plain[i] - overlay[i]) + std::abs(plain[i + 1] - overlay[i + 1]) +
                 std::abs(plain[i + 2] - overlay[i + 2]) > 30;
      }
    return n;
  };
  EXPECT_GT(changed(10, 10, 210, 90), 2000);  // of 16000
  EXPECT_LT(changed(440, 260, 640, 360), 200);
}

TEST(DesktopWindow, MotionBlurLeavesATrailOfTheLastFrameOnlyWhileItIsOn) {
  RUN_IN_XVFB();
  app::Options o;
  o.scene = "fixture";
  WindowRun run(o);
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 3; ++i) run.frame();
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto* blur = cam->gameObject()->addComponent<eng::MotionBlur>();
  blur->amount = 0.6f;
  eng::Transform& t = cam->transform();
  const eng::Quat ahead = t.rotation();
  const eng::Quat away = ahead * eng::euler(0, 150, 0);
  auto shoot = [&](const char* name) {
    const std::string path = (run.dir() / name).string();
    run.desktop().requestScreenshot(path);
    run.frame();
    EXPECT_EQ(run.desktop().lastScreenshot(), path);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(render::readPng(path, w, h, px));
    return px;
  };
  auto difference = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
  };
  // The view turned away, without blur and with it straight after the turn.
  blur->setEnabled(false);
  t.setRotation(ahead);
  for (int i = 0; i < 3; ++i) run.frame();
  t.setRotation(away);
  run.frame();
  const auto sharp = shoot("sharp.png");
  blur->setEnabled(true);
  t.setRotation(ahead);
  for (int i = 0; i < 3; ++i) run.frame();
  t.setRotation(away);
  const auto smeared = shoot("smeared.png");
  // Held still, the trail fades into the same picture.
  for (int i = 0; i < 20; ++i) run.frame();
  const auto settled = shoot("settled.png");
  ASSERT_EQ(sharp.size(), smeared.size());
  const long turned = difference(sharp, smeared), still = difference(sharp, settled);
  EXPECT_GT(turned, 20 * still + 100000) << turned << " vs " << still;
}

}  // namespace
