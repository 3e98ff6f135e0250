// Links the portable libraries alone (no window, no desktop services) and rides the first
// seconds of a race on in-memory services: the proof that what a phone build links is complete.
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "platform/main_thread.h"
#include "platform/services.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <cstdio>

int main() {
  platform::TestServices services;  // in-memory profile and scriptable service doubles
  platform::prefs().setInt("levels", 1);
  eng::Engine engine;
  platform::attachTo(engine);
  scenes::registerGameScenes(engine);
  if (!engine.scenes().load("desert")) {
    std::fprintf(stderr, "portable_smoke: the race scene does not load\n");
    return 1;
  }
  for (int frame = 0; frame < 600; ++frame) engine.tick(1.0f / 60.0f);
  const eng::GameObject* bike = engine.findWithTag("Player");
  if (!bike || !engine.findWithTag("newLevelHurdle") || bike->transform().position().z < -850) {
    std::fprintf(stderr, "portable_smoke: the race did not run (no bike, no hurdles or no ride)\n");
    return 1;
  }
  std::printf("portable_smoke: 10 s of level 1 ridden on the portable libraries\n");
  return 0;
}
