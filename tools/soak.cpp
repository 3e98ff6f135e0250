// The soak rider: plays N autopilot races over all the levels in one process (headless, on a
// fresh data folder) and reports races, finishes, deaths and resident memory at start and end.
// Run under the sanitizers by scripts/soak, which also counts their reports.
//
//   motomelee_soak [RACES] [DATA_DIR]
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "platform/services.h"

namespace {

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string field(const char* name) { return eng::Inspector::get(name).value_or(""); }

}  // namespace

int main(int argc, char** argv) {
  int races = 32;
  if (argc > 1) {
    const std::string_view a = argv[1];
    auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), races);
    if (ec != std::errc() || p != a.data() + a.size() || races < 1) {
      std::cerr << "usage: motomelee_soak [RACES] [DATA_DIR]\n";
      return 2;
    }
  }
  const std::string dir = argc > 2 ? argv[2]
                                   : (std::filesystem::temp_directory_path() /
                                      ("motomelee-soak-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  eng::setLogToStderr(false);

  app::Options o;
  o.headless = true;
  o.frames = 1;
  o.dataDir = dir;
  o.seed = 1;
  o.autopilot = true;
  app::Game game(o);
  std::string error;
  if (!game.start(error)) {
    std::cerr << "motomelee_soak: " << error << "\n";
    return 1;
  }
  const long rssStart = residentKiB();
  constexpr int kFrameLimit = 60 * 60 * 15;  // a quarter of an hour of play per race
  int finished = 0, deaths = 0, stuck = 0;
  for (int r = 0; r < races; ++r) {
    const int level = r % 16 + 1;
    platform::prefs().setInt("levels", level);
    game.engine().scenes().load("desert");
    bool down = false;
    std::string mode;
    int f = 0;
    for (; f < kFrameLimit; ++f) {
      game.beforeTick();
      game.engine().tick(1.0f / 60.0f);
      const bool dead = field("heavyBikeTurnControls.isdead") == "true";
      if (dead && !down) ++deaths;
      down = dead;
      mode = field("endlessmodeGraphics.gameMode");
      if (f > 2 && (mode == "LevelComplete" || mode == "GameOver")) break;
    }
    if (mode == "LevelComplete") ++finished;
    else if (f >= kFrameLimit) ++stuck;
    std::printf("race %d level %d: %s after %.0f s\n", r + 1, level,
                mode == "LevelComplete" ? "finished" : f >= kFrameLimit ? "stuck" : mode.c_str(),
                f / 60.0);
    std::fflush(stdout);
  }
  const long rssEnd = residentKiB();
  std::printf("races %d finished %d deaths %d stuck %d rss_start_kib %ld rss_end_kib %ld\n", races,
              finished, deaths, stuck, rssStart, rssEnd);
  std::filesystem::remove_all(dir);
  return stuck == 0 ? 0 : 1;
}
