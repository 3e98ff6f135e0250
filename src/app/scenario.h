// The scenario runner: a line-based script that drives the game headless and checks what
// happens. One command per line, '#' starts a comment; every frame is 1/60 s of real time.
//
//   seed N | scene NAME | frames N | wait SECONDS | until EXPECTATION [timeout SECONDS]
//   tap NAME | touch X Y | release | hold NAME SECONDS | tilt X | key NAME
//   (tap, touch, release and key run a frame each; key also a frame with the key up again)
//   place NAME X Y Z | ad reward|skip|fail | signin ok|fail | autopilot on|off
//   pref set KEY int|float|text VALUE | expect EXPECTATION | print SUBJECT
//   screenshot FILE (a frame; in a window it writes the PNG, headless it only says so)
//
// Expectations (OP is one of == != < <= > >=):
//   pref KEY OP VALUE | pref KEY absent | pref KEY present | scene OP NAME
//   active PATH | inactive PATH | text PATH OP "STRING" | mode OP VALUE | timescale OP NUMBER
//   event NAME [PARAM=VALUE ...] | pos NAME x|y|z OP NUMBER | count tag TAG OP N
//   static CLASS.FIELD OP VALUE
// An object NAME may be written tag:TAG for the first active object with that tag.
//
// Exit status: 0 when every expectation held, 1 at the first that failed
// ("FILE:LINE: expected ..., got ..."), 2 for a line that cannot be read.
#pragma once

#include "engine/math.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// A stored preference as the runner compares it.
struct PrefReading {
  enum class Type { Int, Float, Text } type = Type::Int;
  double number = 0;  // Int and Float
  std::string text;   // Text
};

struct SentEvent {
  std::string name;
  std::map<std::string, int64_t> params;
};

// What the runner needs from the program around it.
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  virtual eng::Engine& engine() = 0;
  // Before the runner stages a frame's input: a window takes its own events here, so that
  // the script's input is laid over them rather than wiped by them.
  virtual void beginFrame() {}
  // Runs one frame of 1/60 s; the runner has staged this frame's input already.
  virtual void frame() = 0;
  // false when there is no autopilot in this build.
  virtual bool setAutopilot(bool on) = 0;
  // How the next advert ends.
  enum class AdScript { Reward, Skip, Fail };
  // Ends the advert held open with the outcome, or says how the next one ends when none is.
  virtual void scriptAd(AdScript outcome) = 0;
  // True while a full-screen advert covers the game.
  virtual bool advertOpen() { return false; }
  virtual void scriptSignIn(bool ok) = 0;
  // Every analytics event (both channels) sent so far, oldest first.
  virtual const std::vector<SentEvent>& sentEvents() = 0;
  // The stored value and its type; nullopt when the key is absent.
  virtual std::optional<PrefReading> readPref(std::string_view key) = 0;
  virtual void writePref(std::string_view key, const PrefReading& value) = 0;
  // The local clock every date-dependent component reads. The defaults move the installed
  // clock when it is a settable one, and answer false otherwise.
  virtual bool setClock(std::chrono::local_seconds t);
  virtual bool advanceClock(std::chrono::seconds by);
  // Asks for a picture of the next frame drawn to `path`; false when there is no window.
  virtual bool requestScreenshot(const std::string& path) { (void)path; return false; }
  // The picture written last ("" when none was).
  virtual std::string lastScreenshot() { return {}; }
};

class ScenarioRunner {
 public:
  ScenarioRunner(ScenarioHost& host, std::ostream& out, std::ostream& err);
  ~ScenarioRunner();

  // Reads and runs a script file; returns the exit status (0, 1 or 2).
  int runFile(const std::string& path);
  // Runs script text; `label` names it in messages (usually the file path).
  int runText(std::string_view text, std::string_view label);

  // Frames run so far by this runner.
  int64_t framesRun() const { return framesRun_; }

  struct Command;

 private:
  struct Verbs;
  friend struct Verbs;
  int execute(const Command& c);
  void step();  // stages input and runs one frame
  void fail(const Command& c, const std::string& expected, const std::string& got);

  ScenarioHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string label_;
  int64_t framesRun_ = 0;
  size_t eventsAtStart_ = 0;
  float tilt_ = 0;
  bool touching_ = false;
  eng::Vec2 touchPos_{0, 0};
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
