// The rivals in the real race scene, ridden by the autopilot.
#include "app/autopilot.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rivals/newLevelHarley.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Members are destroyed in reverse order, so the pilot goes first, then the engine, and the
// services outlive both.
struct Race {
  platform::TestServices services;
  eng::Engine engine;
  app::Autopilot pilot;

  // The level and the seed are set before the scene loads, so the same pair starts the race from
  // the same settings. The single tick carries out the load, which is why the pilot is attached
  // only after it.
  void load(int level, uint32_t seed) {
    services.prefs.setInt("levels", level);
    eng::Random::seed(seed);
    scenes::registerGameScenes(engine);
    platform::attachTo(engine);
    engine.scenes().load("desert");
    engine.tick(1.0f / 60.0f);
    pilot.attach(engine);
    pilot.setEnabled(true);
  }
};

// A trace to read rather than a check: it is skipped unless RIVAL_DIAG is set, and that variable's
// value is the level to ride. Only the lookup of the three bikes is asserted.
TEST(RivalRace, Diagnose) {
  if (!std::getenv("RIVAL_DIAG")) GTEST_SKIP();
  Race r;
  r.load(std::atoi(std::getenv("RIVAL_DIAG")), 1);
  eng::GameObject* bike = r.engine.findWithTag("Player");
  eng::GameObject* L = r.engine.find("opponentFatguy left");
  eng::GameObject* R = r.engine.find("opponentTallguys right");
  ASSERT_TRUE(bike && L && R);
  auto* lf = L->getComponent<newLevelHarley>();
  auto* rf = R->getComponent<newLevelHarley>();
  // At most 5400 ticks, 90 s of race at 60 a second.
  for (int f = 0; f < 60 * 90; ++f) {
    r.pilot.beforeTick();
    r.engine.tick(1.0f / 60.0f);
    // Twice a second: frame 90 prints as t 1.5.
    if (f % 30 == 0) {
      const eng::Vec3 b = bike->transform().position(), l = L->transform().position(), rr = R->transform().position();
      // A positive dz means that rival is ahead of the player.
      std::printf("t %.1f bike %.2f %.1f | L %.2f %.2f dz %.1f tq %.0f fol %d | R %.2f %.2f dz %.1f fol %d | ko %d dead %d hits %d\n",
                  f / 60.0, b.x, b.z, l.x, l.y, l.z - b.z, lf->wheel_r->motorTorque, lf->FollowPlayer, rr.x, rr.y,
                  rr.z - b.z, rf->FollowPlayer, endlessmodeGraphics::crashedOpponent,
                  heavyBikeTurnControls::isdead, 0);
    }
    // Tested on every frame, so the end is caught between two printed samples as well.
    if (heavyBikeTurnControls::levelClear || heavyBikeTurnControls::isdead) {
      std::printf("end t %.1f clear %d dead %d crash %d ko %d z %.0f\n", f / 60.0, heavyBikeTurnControls::levelClear, bike->getComponentInChildren<heavyBikeTurnControls>()->crash ? 1 : 0,
                  heavyBikeTurnControls::isdead, endlessmodeGraphics::crashedOpponent, bike->transform().position().z);
      break;
    }
  }
}

}  // namespace
