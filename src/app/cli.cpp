/*
 * Turns the program's arguments into an Options and either approves the run or gives one line
 * saying why not. Parsing has two stages: a loop reads the arguments one by one and checks each
 * value by itself, then a series of checks refuses combinations that cannot run together. The
 * second stage starts only after the whole line is read, so the order of the options does not
 * change which combinations are allowed. The first problem found ends the parse with Error and its
 * message. Help and version requests are answered between the two stages, and their texts are
 * built here too.
 */
#include "app/cli.h"

#include "engine/render_scale.h"

#include <charconv>
#include <string_view>

namespace app {

namespace {

// Keep in step with project(... VERSION) in the top CMakeLists.txt.
constexpr const char* kVersion = "0.1.0";

// Accepts the text only when all of it is one number that fits T. std::from_chars skips no spaces
// and takes no plus sign, and for an unsigned T no minus sign either. The result can be false with
// `out` already changed: "12x" stores 12 and then fails because the x is left over. Callers
// therefore use `out` only after true.
template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The first test catches text with no number and values too large for T, such as 4294967296 for
  // a uint32_t; the second catches trailing characters.
  return ec == std::errc() && p == s.data() + s.size();
}

// What a recording or a playback cannot be combined with, if anything.
std::optional<std::string> playbackConflict(const Options& o) {
  if (!o.record.empty() && !o.script.empty())
    return "--record cannot be combined with --script: a script changes the game beyond its input "
           "(record a race with --level instead)";
  if (!o.replay.empty() && !o.benchmark.empty()) return "--replay and --benchmark cannot be combined";
  if (o.laser && (!o.record.empty() || o.playsBack()))
    return "--laser cannot be combined with --record, --replay or --benchmark: its pushes are not "
           "in a recording";
  // A benchmark does not count here: --trace-state with only --benchmark is refused, although that
  // also plays a recording.
  if (!o.traceState.empty() && o.record.empty() && o.replay.empty())
    return "--trace-state traces a recorded or replayed run: add --record FILE or --replay FILE";
  if (!o.frameLog.empty() && o.benchmark.empty())
    return "--frame-log logs the frames of a benchmark: add --benchmark FILE";
  // The rules above also concern runs that record or play nothing back; those below are for
  // playback alone.
  if (!o.playsBack()) return std::nullopt;
  // Exactly one of the two is set by now, as having both was refused above, so the messages below
  // name the option the user typed.
  const std::string opt = o.replay.empty() ? "--benchmark" : "--replay";
  if (!o.benchmark.empty() && o.headless)
    return "--benchmark measures the window's frames: drop --headless (or use --replay)";
  if (!o.record.empty()) return opt + " cannot be combined with --record";
  if (!o.script.empty()) return opt + " cannot be combined with --script";
  // `o.seed` tests whether a seed was given, not its value, so --seed 0 is refused here as well.
  if (o.startsRace() || o.seed || !o.scene.empty() || o.autopilot)
    return opt + " plays the race as it was recorded: drop --level, --bike, --seed, --scene and --autopilot";
  if (o.frames || !o.screenshot.empty()) return opt + " runs to the end of the recording: drop --frames and --screenshot";
  // Window size, fullscreen, render scale and the data folder pass, so a recording can be played
  // with different ones.
  return std::nullopt;
}

}  // namespace

// The limits and defaults in this text are written by hand: levels 1-16, the 0.25-1 scale,
// 1280x720 and 30 frames. A change to the parser below or to the defaults in Options has to be
// repeated here.
std::string usageText() {
  return "usage: motomelee [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--level N]\n"
         "                 [--bike heavy|harley] [--autopilot] [--screenshot FILE --frames N]\n"
         "                 [--width W --height H] [--fullscreen] [--scene NAME] [--record FILE]\n"
         "                 [--replay FILE] [--benchmark FILE] [--trace-state FILE] [--frame-log FILE]\n"
         "                 [--laser] [--render-scale auto|S]\n"
         "                 [--help] [--version]\n"
         "\n"
         "  --headless          run without a window, GL or sound (with --script, --frames, --level,\n"
         "                      --bike or --replay); a race started headless is played to its end\n"
         "  --script FILE       run a scenario script (one command per line) and exit with its result;\n"
         "                      without --headless it plays in the window (its screenshot lines\n"
         "                      then write pictures)\n"
         "  --data-dir DIR      keep the save data in DIR instead of ~/.local/share/motomelee\n"
         "  --seed N            fix the random numbers\n"
         "  --level N           start a race on level N (1-16); like level selection, this\n"
         "                      stores N as the selected level in the saved profile\n"
         "  --bike heavy|harley start a race on that bike\n"
         "  --autopilot         let the built-in rider play\n"
         "  --screenshot FILE   write a PNG of the window after --frames frames (default 30), then quit\n"
         "  --frames N          run N frames, then quit\n"
         "  --width W --height H  window size in pixels (default 1280x720)\n"
         "  --fullscreen        start in desktop fullscreen (F11 or Alt+Enter toggles)\n"
         "  --render-scale auto|S  draw the 3D scene at S (0.25-1, default 1: the window's own\n"
         "                      resolution) and stretch it over the window, the HUD always sharp;\n"
         "                      auto steps it down (0.85, 0.7, 0.6) while frames run late and back\n"
         "                      up when there is room (MOTOMELEE_RENDER_SCALE overrides it)\n"
         "  --scene NAME        start on the named scene instead of the boot screen\n"
         "  --record FILE       record the run (input, seed, profile) to FILE and print its state hash\n"
         "  --replay FILE       play a recording back; exits 0 when it ends in the recorded state,\n"
         "                      1 where it went another way, 2 when the file cannot be played\n"
         "  --benchmark FILE    play a recording back in the window as fast as it draws and print\n"
         "                      frame times, draw calls, triangles and the game's share of a frame\n"
         "  --frame-log FILE    with --benchmark: write a line for every frame to FILE (its time,\n"
         "                      where it went, what was drawn and whether the motion blur was on),\n"
         "                      to see which frames are slow and what was on them\n"
         "  --trace-state FILE  with --record or --replay: write every frame's hashed state to FILE\n"
         "                      as text (diff a recording's trace with its replay's to see where\n"
         "                      and what went another way)\n"
         "  --laser             development aid: a laser pointer on the bike's gun; in a race T\n"
         "                      switches it on (instead of slow motion) and holding the mouse\n"
         "                      button shows the beam, logs what it hits and pushes it\n"
         "  --help, --version\n";
}

std::string versionText() { return std::string("motomelee ") + kVersion; }

// Copies the arguments into strings so that both overloads share one set of rules. With nothing
// after the program name the list is empty, and the result is Run with the default options.
ParseOutcome parseCommandLine(int argc, char** argv, Options& out, std::string& error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args, out, error);
}

ParseOutcome parseCommandLine(const std::vector<std::string>& args, Options& out,
                              std::string& error) {
  // Clears whatever an earlier parse left in `out`. After an Error it holds the options read up to
  // that point, so it is of use only with Run.
  out = Options{};
  bool help = false, version = false;
  // Width and height always hold a value, so this flag is what tells a given size from the
  // default: --headless --width 1280 is refused even though 1280 is the default.
  bool sizeGiven = false;
  // Counts by index because value() moves `i` past an argument it has used. An option given twice
  // keeps its last value: --level 2 --level 5 starts level 5.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first equals sign, so --data-dir=a=b gives the value "a=b". Only arguments
    // that begin with two dashes are split; "-h=1" stays whole and ends as an unknown argument.
    if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = opt.substr(eq + 1);
      opt.resize(eq);
    }
    // Fetches the option's value (inline "--x=v" or the next argument).
    auto value = [&](std::string& v) -> bool {
      if (inlineValue) {
        v = *inlineValue;
        return true;
      }
      // The next argument is taken as it stands, even when it looks like an option: "--script
      // --headless" names a script called "--headless".
      if (i + 1 >= args.size()) {
        error = opt + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    auto flag = [&]() -> bool {
      // Tests that an equals sign was there, not what followed it, so "--headless=" is refused
      // like "--headless=1".
      if (inlineValue) {
        error = opt + " takes no value";
        return false;
      }
      return true;
    };
    std::string v;
    if (opt == "--help" || opt == "-h") {
      if (!flag()) return ParseOutcome::Error;
      help = true;
    } else if (opt == "--version") {
      if (!flag()) return ParseOutcome::Error;
      version = true;
    } else if (opt == "--headless") {
      if (!flag()) return ParseOutcome::Error;
      out.headless = true;
    } else if (opt == "--autopilot") {
      if (!flag()) return ParseOutcome::Error;
      out.autopilot = true;
    } else if (opt == "--laser") {
      if (!flag()) return ParseOutcome::Error;
      out.laser = true;
    } else if (opt == "--fullscreen") {
      if (!flag()) return ParseOutcome::Error;
      // The choice below ends with the screenshot as its fallback, so a name added to this
      // condition without a case of its own there would overwrite the screenshot path.
      out.fullscreen = true;
    } else if (opt == "--script" || opt == "--data-dir" || opt == "--screenshot" ||
               opt == "--scene" || opt == "--record" || opt == "--replay" || opt == "--benchmark" ||
               opt == "--trace-state" || opt == "--frame-log") {
      if (!value(v)) return ParseOutcome::Error;
      // An empty string in Options means the option was not given. Without this check "--script="
      // would be dropped silently and the game would start as usual.
      if (v.empty()) {
        error = opt + " needs a non-empty value";
        return ParseOutcome::Error;
      }
      (opt == "--script" ? out.script : opt == "--data-dir" ? out.dataDir
                                      : opt == "--scene"    ? out.scene
                                      : opt == "--record"   ? out.record
                                      : opt == "--replay"   ? out.replay
                                      : opt == "--benchmark" ? out.benchmark
                                      : opt == "--trace-state" ? out.traceState
                                      : opt == "--frame-log" ? out.frameLog
                                                            : out.screenshot) = v;

    } else if (opt == "--seed") {
      if (!value(v)) return ParseOutcome::Error;
      uint32_t s = 0;
      if (!parseNumber(v, s)) {
        error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'";
        return ParseOutcome::Error;
      }
      out.seed = s;
    } else if (opt == "--level") {
      if (!value(v)) return ParseOutcome::Error;
      int n = 0;
      if (!parseNumber(v, n) || n < 1 || n > 16) {
        error = "--level needs a level from 1 to 16, got '" + v + "'";
        return ParseOutcome::Error;
      }
      out.level = n;
    } else if (opt == "--bike") {
      if (!value(v)) return ParseOutcome::Error;
      if (v == "heavy") {
        out.bike = 1;
      } else if (v == "harley") {
        out.bike = 2;
      } else {
        error = "--bike needs heavy or harley, got '" + v + "'";
        return ParseOutcome::Error;
      }
    } else if (opt == "--frames") {
      if (!value(v)) return ParseOutcome::Error;
      int n = 0;
      if (!parseNumber(v, n) || n < 1) {
        error = "--frames needs a positive whole number, got '" + v + "'";
        return ParseOutcome::Error;
      }
      out.frames = n;
    } else if (opt == "--render-scale") {
      if (!value(v)) return ParseOutcome::Error;
      if (!eng::parseRenderScale(v, out.renderScale)) {
        error = "--render-scale needs auto or a scale from 0.25 to 1, got '" + v + "'";
        return ParseOutcome::Error;
      }
    } else if (opt == "--width" || opt == "--height") {
      if (!value(v)) return ParseOutcome::Error;
      int n = 0;
      if (!parseNumber(v, n) || n < 160 || n > 16384) {
        error = opt + " needs a size in pixels from 160 to 16384, got '" + v + "'";
        return ParseOutcome::Error;
      }
      (opt == "--width" ? out.width : out.height) = n;
      sizeGiven = true;
    } else {
      // Quotes the original argument, because `opt` may have lost its part from the equals sign
      // on.
      error = "unknown argument '" + args[i] + "'";
      return ParseOutcome::Error;
    }
  }
  // Comes after the loop, so a malformed argument anywhere on the line still gives Error, but
  // before the combination checks, so --help --headless shows the help. With both requests, help
  // wins.
  if (help) return ParseOutcome::Help;
  if (version) return ParseOutcome::Version;

  if (auto why = playbackConflict(out)) {
    error = *why;
    return ParseOutcome::Error;
  }
  if (out.headless) {
    // A headless run needs something to do. --record alone is not enough, while --record with
    // --level is. --benchmark is missing from the list because playbackConflict has already
    // refused it with --headless.
    if (out.script.empty() && !out.frames && !out.startsRace() && out.replay.empty()) {
      error = "--headless needs --script FILE, --frames N, --level N, --bike or --replay FILE";
      return ParseOutcome::Error;
    }
    if (!out.screenshot.empty()) {
      error = "--screenshot needs the window: drop --headless";
      return ParseOutcome::Error;
    }
    if (out.fullscreen || sizeGiven) {
      error = "--fullscreen, --width and --height need the window: drop --headless";
      return ParseOutcome::Error;
    }
  }
  if (!out.script.empty() && !out.screenshot.empty()) {
    error = "--screenshot and --script cannot be combined: the script's screenshot lines take the pictures";
    return ParseOutcome::Error;
  }
  if (!out.script.empty() && out.frames) {
    error = "--frames and --script cannot be combined: the script says how long to run";
    return ParseOutcome::Error;
  }
  if (!out.scene.empty() && out.startsRace()) {
    error = "--scene cannot be combined with --level or --bike (they start the race scene)";
    return ParseOutcome::Error;
  }
  // A frame count from the user is kept. Script, playback and headless runs with a screenshot were
  // all refused above, so this sets the length of a plain window run.
  if (!out.screenshot.empty() && !out.frames) out.frames = 30;
  return ParseOutcome::Run;
}

}  // namespace app
