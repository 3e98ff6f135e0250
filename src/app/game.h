// One run of the game: the engine, the services, the scenes, the autopilot and the first scene
// to show, set up from the command line. The window (main.cpp) and headless runs share it.
#pragma once

#include "app/cli.h"
#include "app/headless_services.h"
#include "app/scenario.h"
#include "engine/object.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}
class endlessmodeGraphics;

namespace platform {
class DesktopServices;
struct DesktopOsHooks;
}  // namespace platform

namespace app {

class Autopilot;
class ControllerButtons;
class ReplayServices;
class RunRecorder;
class RunReplayer;
struct Recording;

class Game {
 public:
  explicit Game(Options o);
  ~Game();

  // Opens the save data and the services (the scripted doubles headless, the desktop's own
  // in a window), registers the scenes, seeds the random numbers and asks for the first
  // scene. False with a reason when the run cannot start.
  bool start(std::string& error);

  eng::Engine& engine() { return *engine_; }
  const Options& options() const { return opts_; }
  // The services of this run: one of the two, from start() on.
  HeadlessServices* headless() { return headless_.get(); }
  platform::DesktopServices* desktop() { return desktop_.get(); }

  // What the window lends the operating system (minimise, clipboard, quit); empty hooks
  // withdraw them, as the window must before it closes.
  void setWindowHooks(platform::DesktopOsHooks hooks);
  // The app goes to the background (focus lost, the phone's home key): the profile is saved.
  void enterBackground();
  // True once the game asked the operating system to quit.
  bool quitRequested() const;

  // Before each tick: the held controller touches, and the autopilot's input when it is on.
  void beforeTick();
  // One frame of `realSeconds`: the feeders' input (or the recording's, when playing back, with
  // its frame time), the tick, and what a recording notes around it.
  void frame(float realSeconds);
  // Plays `r` back from start() on, on services of its own (see replay.h); before start().
  void playBack(Recording r);
  // The run's recorder (--record) and player (--replay, --benchmark); null when there is none.
  RunRecorder* recorder() { return recorder_.get(); }
  RunReplayer* replayer() { return replayer_.get(); }
  void setAutopilot(bool on);

  // The race's own pause, as the pause button does; only while racing ("Idle").
  void pauseRaceIfRacing();
  // A controller button (SDL's name) went down or up: it presses the race's on-screen control
  // it stands for. False when there is none, so the window maps it to a key instead.
  bool controllerButton(std::string_view sdlName, bool down);
  // Lines for the debug overlay: the race mode and the like.
  std::string overlayText() const;

 private:
  Options opts_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<HeadlessServices> headless_;
  std::unique_ptr<platform::DesktopServices> desktop_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<ControllerButtons> controller_;
  std::unique_ptr<ReplayServices> replayServices_;
  std::unique_ptr<RunRecorder> recorder_;
  std::unique_ptr<RunReplayer> replayer_;
  std::unique_ptr<std::ofstream> trace_;  // --trace-state
  // After a recorded or replayed frame: its hashed state into the trace, when there is one.
  void traceFrame();
  // Pauses the race while racing; true when it did.
  bool pauseRace();
  // The race controller of the scene loaded last (none outside a race).
  endlessmodeGraphics* raceController() const;
  mutable eng::Ref<endlessmodeGraphics> race_;
  mutable int64_t raceLookupLoad_ = -1;
};

// What the console should say about the desktop's save data: where a damaged database was
// moved, or that this session's progress stays in memory; empty when all is well.
std::string saveDataNotice(const platform::DesktopServices& s);

// The scenario host of a scripted run (headless; the window's own adds the picture taking).
class GameScenarioHost : public ScenarioHost {
 public:
  explicit GameScenarioHost(Game& g);
  eng::Engine& engine() override;
  void frame() override;
  bool setAutopilot(bool on) override;
  void scriptAd(AdScript outcome) override;
  bool advertOpen() override;
  void scriptSignIn(bool ok) override;  // one answer per sign-in request, in order
  const std::vector<SentEvent>& sentEvents() override;
  std::optional<PrefReading> readPref(std::string_view key) override;
  void writePref(std::string_view key, const PrefReading& value) override;

 private:
  Game& game_;
};

// Runs the options' script on `host`; its exit status, or 1 when values were not saved.
int runScript(Game& g, GameScenarioHost& host);

// --headless: runs the script (exit status of the runner) or --frames frames (0).
int runHeadless(Game& g);

}  // namespace app
