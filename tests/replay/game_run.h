// Runs the game binary of this build and captures what it says, for the tests of recordings.
#pragma once

#include "platform/temp_dir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace replaytest {

using Scratch = TempDir;

struct GameRun {
  int status = -1;
  std::string out, err;
  // The hex digits after "state hash " in the output; empty when it said none.
  std::string hash() const {
    const auto at = out.rfind("state hash ");
    return at == std::string::npos ? std::string() : out.substr(at + 11, 16);
  }
};

inline std::string slurp(const std::string& p) { return readFile(p); }

// `args` is appended to the binary's path as it stands (quote paths with spaces yourself);
// `prefix` goes before it (an environment or xvfb-run).
inline GameRun runGame(const Scratch& s, const std::string& args, const std::string& prefix = "") {
  const std::string out = s.file("stdout.txt"), err = s.file("stderr.txt");
  const std::string cmd = prefix + " '" MM_BINARY_DIR "/motomelee' " + args + " >'" + out +
                          "' 2>'" + err + "'";
  GameRun r;
  // Parallel tests starting virtual X servers at once may pick the same display: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    if (prefix.empty() || r.err.find("Xvfb failed to start") == std::string::npos) break;
  }
  return r;
}

}  // namespace replaytest
