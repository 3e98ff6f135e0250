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
#include "platform/test_services.h"
#include "scenes/level_content.h"
#include "scenes/scenes.h"

#include <cstdint>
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

struct RaceBench {
  platform::TestServices services;
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  app::Autopilot pilot;

  // Loads level `level` with the generator seeded; false with the reason when the level's
  // content is missing (a benchmark of an empty road measures nothing).
  bool load(int level, uint32_t seed, std::string& why) {
    services.prefs.setInt("levels", level);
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
