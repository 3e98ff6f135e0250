// The game as it looks in a window: the road ahead stays in sight past the rider, a panel that
// opens over another hides it, and every screen draws. Set MM_KEEP_SCREENSHOTS to a folder to
// keep the pictures for looking at.
#include "window_run.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/tiltControl.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using windowtest::WindowRun;

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // RGBA, top row first
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

Shot shoot(WindowRun& run, const std::string& name) {
  const std::string path = (run.dir() / name).string();
  run.desktop().requestScreenshot(path);
  run.frame();
  Shot s;
  EXPECT_EQ(run.desktop().lastScreenshot(), path);
  EXPECT_TRUE(render::readPng(path, s.w, s.h, s.px)) << path;
  if (const char* keep = std::getenv("MM_KEEP_SCREENSHOTS"))
    fs::copy_file(path, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  return s;
}

int changedPixels(const Shot& a, const Shot& b) {
  if (a.px.size() != b.px.size()) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.px.size(); i += 4)
    n += std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) +
             std::abs(a.px[i + 2] - b.px[i + 2]) > 40;
  return n;
}

// A level-1 race in the window.
app::Options raceOptions() {
  app::Options o;
  o.level = 1;
  o.seed = 5;
  return o;
}

// Rides until the rider steers and the race camera has settled behind him, then holds the
// picture still.
void raceUntilSteering(WindowRun& run) {
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 600 && !tiltControl::startTiltAfterCam; ++i) run.frame();
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  for (int i = 0; i < 30; ++i) run.frame();
  eng::Time::setTimeScale(0);
  run.frame();
}

// A hurdle-sized block 20 units ahead in the rider's lane shows as much with the rider drawn
// as without him: the chase view frames the rider low, with the lane ahead above his back.
TEST(Screens, TheLaneTwentyUnitsAheadStaysInSightPastTheRider) {
  RUN_IN_XVFB();
  WindowRun run(raceOptions(), 800, 450);
  ASSERT_NO_FATAL_FAILURE(raceUntilSteering(run));
  eng::Engine& e = run.game().engine();
  eng::GameObject* bike = e.findWithTag("Player");
  ASSERT_NE(bike, nullptr);
  const eng::Vec3 at = bike->transform().position();
  eng::GameObject* probe = e.createObject("probe");
  probe->transform().setPosition({at.x, 0.5f, at.z + 20});
  probe->addComponent<eng::MeshRenderer>(eng::Mesh::box({0.9f, 1, 0.3f}), nullptr)->colorOverride =
      eng::Color{1, 0, 1, 1};
  const Shot with = shoot(run, "chase_probe.png");
  probe->setActive(false);
  const Shot without = shoot(run, "chase.png");
  std::vector<eng::MeshRenderer*> riderParts;
  bike->getComponentsInChildren(riderParts, true);
  for (eng::MeshRenderer* m : riderParts) m->setEnabled(false);
  const Shot bare = shoot(run, "chase_no_rider.png");
  probe->setActive(true);
  const Shot bareProbe = shoot(run, "chase_no_rider_probe.png");
  const int seen = changedPixels(with, without), unhidden = changedPixels(bareProbe, bare);
  ASSERT_GT(unhidden, 60) << "the probe is not in the picture at all";
  EXPECT_GE(seen, unhidden * 9 / 10) << "the rider hides the lane ahead: " << seen << " of "
                                     << unhidden << " pixels of the block show";
}

// A panel that opens over another one hides it: the revival canvas's title does not show
// through the helmet panel.
TEST(Screens, APanelOverAPanelHidesTheOneBelow) {
  RUN_IN_XVFB();
  WindowRun run(raceOptions(), 800, 450);
  ASSERT_NO_FATAL_FAILURE(raceUntilSteering(run));
  eng::Engine& e = run.game().engine();
  eng::GameObject* revival = e.findIncludingInactive("revivalCanvas");
  eng::GameObject* helmets = e.findIncludingInactive("helmetPanel");
  eng::GameObject* title = e.findIncludingInactive("reviveTitle");
  ASSERT_TRUE(revival && helmets && title);
  revival->setActive(true);
  const Shot alone = shoot(run, "panel_revival.png");
  helmets->setActive(true);
  const Shot stacked = shoot(run, "panel_over_panel.png");
  eng::GameObject* box = e.findIncludingInactive("helmetBox");
  ASSERT_NE(box, nullptr);
  // The part of the title that the helmet panel's own box does not cover (screen rows from the
  // top of the picture; rects count from the bottom).
  const eng::Rect r = title->getComponent<eng::RectTransform>()->screenRect();
  const float boxTop = box->getComponent<eng::RectTransform>()->screenRect().yMax();
  const int top = std::max(0, static_cast<int>(stacked.h - r.yMax()));
  const int bottom = std::min(stacked.h, static_cast<int>(stacked.h - std::max(r.y, boxTop + 2)));
  ASSERT_GT(bottom - top, 4) << "the helmet panel covers the whole title";
  int brightAlone = 0, brightStacked = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(stacked.w, static_cast<int>(r.xMax())); ++x) {
      brightAlone = std::max<int>(brightAlone, *std::max_element(alone.at(x, y), alone.at(x, y) + 3));
      brightStacked = std::max<int>(brightStacked, *std::max_element(stacked.at(x, y), stacked.at(x, y) + 3));
    }
  EXPECT_GT(brightAlone, 180) << "the title is not where it was looked for";
  EXPECT_LT(brightStacked, 60) << "the revival title shows through the helmet panel";
}

// The keys' focus is drawn: a bright frame just outside the focused button.
TEST(Screens, TheKeysFocusShowsAsAFrameRoundTheButton) {
  RUN_IN_XVFB();
  app::Options o;
  o.scene = "boot";
  WindowRun run(o, 800, 450);
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 3; ++i) run.frame();
  eng::GameObject* ride = run.game().engine().find("acceptBtn");
  ASSERT_NE(ride, nullptr);
  const eng::Rect r = ride->getComponent<eng::RectTransform>()->screenRect();
  auto frameColoured = [&](const Shot& s) {
    // Just above the button's top edge, in the middle (picture rows run downwards).
    const uint8_t* p = s.at(static_cast<int>(r.center().x), static_cast<int>(s.h - r.yMax()) - 3);
    return p[0] > 230 && p[1] > 200 && p[2] > 100 && p[2] < 190;
  };
  EXPECT_FALSE(frameColoured(shoot(run, "boot_plain.png")));
  eng::EventSystem::setFocused(ride->getComponent<eng::Button>());  // as the arrow keys do
  EXPECT_TRUE(frameColoured(shoot(run, "boot_focus.png")));
}

// Every scene of the game draws a picture (not one flat colour) in the window.
TEST(Screens, EveryScreenDraws) {
  RUN_IN_XVFB();
  WindowRun run({}, 800, 450);
  ASSERT_TRUE(run.ok());
  eng::Engine& e = run.game().engine();
  for (int index = 0; index < 5; ++index) {
    const std::string name = e.scenes().nameOf(index);
    ASSERT_FALSE(name.empty()) << index;
    e.scenes().load(name);
    for (int i = 0; i < 20; ++i) run.frame();
    const Shot s = shoot(run, "screen_" + std::to_string(index) + "_" + name + ".png");
    int lo = 255, hi = 0;
    for (size_t i = 0; i < s.px.size(); i += 4) {
      lo = std::min<int>(lo, s.px[i + 1]);
      hi = std::max<int>(hi, s.px[i + 1]);
    }
    EXPECT_GT(hi - lo, 60) << name << " draws a flat picture";
  }
}

}  // namespace

namespace {

// On an 800 x 600 screen: a 1280 x 720 window shrinks to fit, fullscreen covers the screen with
// the layout made for it (the picture fills it to the corners), and leaving fullscreen gives a
// window that fits again.
TEST(Screens, FullscreenCoversTheScreenAndAWindowNeverExceedsIt) {
  RUN_IN_XVFB_SIZED("800x600x24");
  app::Options o;
  o.scene = "boot";
  WindowRun run(o, 1280, 720);
  ASSERT_TRUE(run.ok());
  run.frame();
  int dw = 0, dh = 0, w = 0, h = 0;
  run.desktop().displaySize(dw, dh);
  ASSERT_EQ(dw, 800);
  ASSERT_EQ(dh, 600);
  run.desktop().windowSize(w, h);
  EXPECT_LE(w, 800);
  EXPECT_LE(h, 600);
  EXPECT_NEAR(static_cast<float>(w) / h, 1280.0f / 720, 0.02f);  // its shape kept

  run.desktop().toggleFullscreen();
  for (int i = 0; i < 5; ++i) run.frame();
  EXPECT_TRUE(run.desktop().isFullscreen());
  run.desktop().windowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(eng::Screen::width(), 800);
  EXPECT_EQ(eng::Screen::height(), 600);
  const Shot full = shoot(run, "fullscreen_800x600.png");
  EXPECT_EQ(full.w, 800);
  EXPECT_EQ(full.h, 600);
  // The screen's background reaches every corner: nothing of it is left undrawn.
  if (full.w == 800 && full.h == 600)
    for (auto [x, y] : {std::pair{2, 2}, {797, 2}, {2, 597}, {797, 597}}) {
      const uint8_t* p = full.at(x, y);
      EXPECT_GT(p[0] + p[1] + p[2], 40) << x << "," << y;
    }
  // And where the layout puts the green accept button, the picture shows it: a click there
  // lands on it.
  eng::GameObject* accept = run.game().engine().find("acceptBtn");
  ASSERT_NE(accept, nullptr);
  const eng::Vec2 c = accept->getComponent<eng::RectTransform>()->screenRect().center();
  ASSERT_TRUE(c.x > 0 && c.x < 800 && c.y > 0 && c.y < 600);
  if (full.w == 800 && full.h == 600) {
    const uint8_t* p = full.at(static_cast<int>(c.x), static_cast<int>(600 - c.y));
    EXPECT_GT(p[1], p[0] + 40) << "no green button under the accept button's place";
  }

  run.desktop().toggleFullscreen();
  for (int i = 0; i < 5; ++i) run.frame();
  EXPECT_FALSE(run.desktop().isFullscreen());
  run.desktop().windowSize(w, h);
  EXPECT_LE(w, 800);
  EXPECT_LE(h, 600);
}

TEST(Screens, StartingFullscreenLaysOutForTheWholeScreen) {
  RUN_IN_XVFB_SIZED("800x600x24");
  app::Options o;
  o.scene = "boot";
  o.fullscreen = true;
  WindowRun run(o, 1280, 720);
  ASSERT_TRUE(run.ok());
  for (int i = 0; i < 3; ++i) run.frame();
  int w = 0, h = 0;
  run.desktop().windowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(eng::Screen::width(), 800);
  EXPECT_EQ(eng::Screen::height(), 600);
  const Shot s = shoot(run, "fullscreen_start.png");
  EXPECT_EQ(s.w, 800);
}

}  // namespace
