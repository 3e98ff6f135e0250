// The game binary: the command line, then a headless run or the window.
//
// The window's loop, once a frame: window, keyboard, mouse, touch and controller events become
// the staged input; held controller touches and the autopilot (when on) add theirs; the engine
// ticks with the real time since the last frame, drawing the frame at its draw stage (see
// engine.h for the tick order).
#include "app/cli.h"
#include "app/crash.h"
#include "app/game.h"
#include "app/race_run.h"
#include "app/replay.h"
#include "app/start_beside.h"
#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/desktop_services.h"
#include "platform/services.h"
#include "scenes/level_content.h"

#if MOTOMELEE_WITH_RENDER
#include "app/window_glue.h"
#include "app/window_playback.h"
#include "engine/render/desktop.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// With MOTOMELEE_STARTUP_TIME set, the window run says on stderr how long after main() began
// the window opened and the first frame was shown: the cold start without the quit.
struct StartupClock {
  const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
  const bool on = std::getenv("MOTOMELEE_STARTUP_TIME") != nullptr;
  void mark(const char* what) const {
    if (!on) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    std::fprintf(stderr, "startup: %s %.1f ms after start\n", what, ms);
  }
};
const StartupClock* g_clock = nullptr;

#if MOTOMELEE_WITH_RENDER
// A script played in the window: each of its frames is one the window shows (events pumped,
// the frame drawn), at the script's own 1/60 s clock however fast the frames draw, and its
// screenshot lines write what the window shows.
class WindowScenarioHost : public app::GameScenarioHost {
 public:
  WindowScenarioHost(app::Game& g, render::Desktop& d) : GameScenarioHost(g), desktop_(d) {}
  void beginFrame() override { desktop_.pumpEvents(); }
  bool requestScreenshot(const std::string& path) override {
    desktop_.requestScreenshot(path);
    return true;
  }
  std::string lastScreenshot() override { return desktop_.lastScreenshot(); }

 private:
  render::Desktop& desktop_;
};

// The game starts on a second thread while this one opens the window (see start_beside.h):
// its failure (another copy running) still comes before any window is shown.
int runWindow(app::Game& game) {
  const app::Options& o = game.options();
  std::optional<app::StartBeside> beside;  // outlives the window: the window's helper waits on it
  render::Desktop desktop(game.engine());
  // The video system starts before the game does: starting it sets the process's locale for a
  // moment (for X11's input method), and the game must not read or write a number meanwhile.
  std::string error;
  const bool video = desktop.startVideo(error);
  app::StartBeside& start = beside.emplace(game, [] {
    if (g_clock) g_clock->mark("game started");
  });
  if (std::string startError; !start.started(startError)) {
    std::cerr << "motomelee: " << startError << "\n";
    return 1;
  }
  if (!video) {
    std::cerr << "motomelee: " << error << "\n";
    return 1;
  }
  render::WindowOptions w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.renderScale = o.renderScale;
  w.screenshotDir = game.desktop() ? game.desktop()->dataDir() : platform::resolveDataDir(o.dataDir);
  // A script drives its own frames from the first; otherwise the first scene's build frame runs
  // beside the window's opening, for the screen the window will have.
  if (o.script.empty()) {
    int sw = 0, sh = 0;
    desktop.plannedSize(w, sw, sh);
    start.firstFrame(sw, sh);
    // The window's fonts are made on the second core once that frame is done there.
    desktop.setHelperGate([&start] { start.awaitFirstFrame(); });
  }
  const bool opened = desktop.openWindow(w, error);
  start.finish();
  if (!opened) {
    std::cerr << "motomelee: " << error << "\n";
    return 1;
  }
  desktop.attach();
  if (g_clock) g_clock->mark("window open");
  app::WindowGlue glue(game, desktop);
  if (!o.script.empty()) {
    WindowScenarioHost host(game, desktop);
    return app::runScript(game, host);
  }
  // Counted in frames shown: the frame a scene is built in is not drawn (see Engine::tick).
  bool shotAsked = false;
  while (desktop.pumpEvents()) {
    const float dt = desktop.frameSeconds();
    const int64_t shownBefore = desktop.frameStats().shown;
    if (o.frames && !shotAsked && shownBefore + 1 == *o.frames && !o.screenshot.empty()) {
      desktop.requestScreenshot(o.screenshot);
      shotAsked = true;
    }
    game.frame(dt);
    const int64_t shown = desktop.frameStats().shown;
    if (shownBefore == 0 && shown == 1 && g_clock) g_clock->mark("first frame shown");
    if (game.quitRequested()) break;
    if (o.frames && shown >= *o.frames) break;
  }
  platform::prefs().save();
  const int recorded = app::finishRecording(game);
  if (!o.screenshot.empty() && desktop.lastScreenshot() != o.screenshot) {
    std::cerr << "motomelee: the screenshot " << o.screenshot << " was not written\n";
    return 1;
  }
  return recorded;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const StartupClock clock;
  g_clock = &clock;
  app::Options opts;
  std::string error;
  switch (app::parseCommandLine(argc, argv, opts, error)) {
    case app::ParseOutcome::Help: std::cout << app::usageText(); return 0;
    case app::ParseOutcome::Version: std::cout << app::versionText() << "\n"; return 0;
    case app::ParseOutcome::Error:
      std::cerr << "motomelee: " << error << "\n\n" << app::usageText();
      return 2;
    case app::ParseOutcome::Run: break;
  }
  app::installCrashHandler();
  app::openLogFile();

  // The game data must be there and sound before anything is shown: never an empty road.
  if (!scenes::loadLevelData(error)) {
    const std::string text = "The game's data cannot be used:\n" + error;
    std::cerr << "motomelee: " << text << "\n";
#if MOTOMELEE_WITH_RENDER
    if (!opts.headless) render::showErrorWindow("Moto Melee", text);
#endif
    return 2;
  }

  clock.mark("level data read");
  app::Recording recording;
  if (opts.playsBack() && !app::loadReplay(opts, recording, error)) {
    std::cerr << "motomelee: " << error << "\n";
    return 2;
  }
  app::Game game(opts);
  if (opts.playsBack()) game.playBack(std::move(recording));
#if MOTOMELEE_WITH_RENDER
  if (!opts.headless && !game.replayer()) return runWindow(game);
#endif
  if (!game.start(error)) {
    std::cerr << "motomelee: " << error << "\n";
    return 1;
  }
  clock.mark("game started");
  if (opts.headless) return app::runHeadless(game);
#if MOTOMELEE_WITH_RENDER
  return app::runWindowPlayback(game, !opts.benchmark.empty());
#else
  std::cerr << "motomelee: this build has no window; run it with --headless\n";
  return 2;
#endif
}
