// The command line of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::string script;        // scenario file (headless runs)
  std::string dataDir;       // save folder; empty = the XDG default
  std::string scene;         // start on this scene instead of the boot screen
  std::optional<uint32_t> seed;
  std::optional<int> level;  // 1..16: start a race on this level
  std::optional<int> bike;   // 1 heavy, 2 harley
  bool autopilot = false;
  bool laser = false;        // development aid: the laser pointer on the gun, on the T key
  std::string screenshot;    // PNG written after `frames` frames, then quit
  std::optional<int> frames; // run this many frames, then quit
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  float renderScale = 1;  // the 3D scene's scale in the window; 0: chosen from the frame times
  std::string record;     // write a recording of the run to this file
  std::string replay;     // play this recording back (headless or in the window)
  std::string benchmark;  // play this recording back in the window as fast as it draws
  std::string traceState; // with --record or --replay: every frame's hashed state, as text
  std::string frameLog;   // with --benchmark: one line of figures for every frame, as text

  // Whether the run plays a recording back (--replay or --benchmark).
  bool playsBack() const { return !replay.empty() || !benchmark.empty(); }

  // Whether the run starts a race directly (--level or --bike).
  bool startsRace() const { return level.has_value() || bike.has_value(); }
};

enum class ParseOutcome { Run, Help, Version, Error };

// Parses argv (argv[0] is skipped). On Error, `error` says what was wrong in one line.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, Options& out,
                              std::string& error);
ParseOutcome parseCommandLine(int argc, char** argv, Options& out, std::string& error);

std::string usageText();
std::string versionText();

}  // namespace app
