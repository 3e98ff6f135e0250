// A race scene loaded for a benchmark, ridden by the autopilot: the load and its first frame
// happen in load(), outside any timer, and ride() is the frames alone (a function of its own, so
// callgrind can collect just it: --toggle-collect=bench::RaceBench::ride*).
#pragma once

#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/main_thread.h"
#include "platform/sqlite_prefs.h"
#include "platform/test_services.h"
#include "scenes/level_content.h"
#include "scenes/scenes.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline bool raceOver() {
  if (bikeSelection::bikeCount == 2)
    return turnLevelcontrols::levelClear || turnLevelcontrols::timeover || turnLevelcontrols::isdead;
  return heavyBikeTurnControls::levelClear || heavyBikeTurnControls::timeover ||
         heavyBikeTurnControls::isdead;
}

inline bool riderDown() {
  return bikeSelection::bikeCount == 2 ? turnLevelcontrols::isdead : heavyBikeTurnControls::isdead;
}

// A fresh folder for a profile database, removed with everything in it at the end.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "mm-bench-XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

struct RaceBench {
  ScratchFolder folder;  // only when the profile is a database
  platform::TestServices services;
  // The profile as the desktop game keeps it (useProfileDatabase), or in memory.
  std::unique_ptr<platform::ProfileDatabase> db;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  app::Autopilot pilot;

  // Keeps the profile in a SQLite database of a fresh folder, committed at the end of every
  // frame as in the game; false when it cannot be opened.
  bool useProfileDatabase() {
    if (folder.path.empty()) return false;
    db = platform::ProfileDatabase::open(folder.path + "/profile.db", {.exclusive = true}).db;
    if (!db) return false;
    store = std::make_unique<platform::SqlitePreferenceStore>(*db);
    services.usePrefs(store.get());
    return true;
  }

  // Loads level `level` with the generator seeded; false with the reason when the level's
  // content is missing (a benchmark of an empty road measures nothing).
  bool load(int level, uint32_t seed, std::string& why) {
    platform::prefs().setInt("levels", level);
    eng::Random::seed(seed);
    eng::Engine& e = *engine;
    scenes::registerGameScenes(e);
    platform::attachTo(e);
    if (!scenes::levelContent()) {
      why = "the level data (data/levels.json) was not found or is invalid; run from the build tree or set MOTOMELEE_DATA";
      return false;
    }
    e.scenes().load("desert");
    e.tick(1.0f / 60.0f);  // the load happens at the end of this frame
    e.tick(1.0f / 60.0f);  // the race components start (and reset the race state) in this one
    if (!e.findWithTag("Player") || !e.findWithTag("newLevelHurdle") || !e.findWithTag("Finish")) {
      why = "the race scene has no bike, hurdles or finish for level " + std::to_string(level);
      return false;
    }
    pilot.attach(e);
    pilot.setEnabled(true);
    return true;
  }

  // Rides until the race is over or `maxFrames` have passed; the frames ridden.
  __attribute__((noinline)) int64_t ride(int64_t maxFrames) {
    int64_t frames = 0;
    while (frames < maxFrames && !raceOver()) {
      pilot.beforeTick();
      engine->tick(1.0f / 60.0f);
      ++frames;
    }
    return frames;
  }
};

}  // namespace bench
