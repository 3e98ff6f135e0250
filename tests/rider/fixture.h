// A bare road with the player's bike on it, loaded as the scene "desert", with an in-memory
// profile. The race statics are reset for every test, as a fresh run of the game has them.
#pragma once

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/cameras/PhycamViews.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/startAnimation.h"
#include "game/rider/tiltControl.h"
#include "game/rider/handleArrow.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"
#include "scenes/desert_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ridertest {

// Every shared field back to the state of a fresh process.
inline void resetRaceStatics() { eng::Inspector::resetAll(); }

class RaceFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  platform::MemoryPreferenceStore prefs;
  platform::PreferenceStore* savedPrefs = nullptr;
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* bikeObj = nullptr;
  heavyBikeTurns* bike = nullptr;
  heavyBikeTurnControls* rider = nullptr;
  eng::RigidBody* body = nullptr;
  eng::WheelCollider* rear = nullptr;
  std::function<void(eng::Engine&)> extraContent;  // built with the scene

  void SetUp() override {
    savedPrefs = platform::services().prefs;
    platform::services().prefs = &prefs;
    resetRaceStatics();
    eng::Screen::setSize(1280, 720);
    prefs.setInt("levels", 1);
  }

  void TearDown() override {
    engine.reset();
    eng::Time::setTimeScale(1);
    eng::Time::setFixedDeltaTime(0.02f);
    platform::services().prefs = savedPrefs;
  }

  // Loads (or reloads) the race scene and runs its first frame.
  void loadRace() {
    eng::Time::setTimeScale(1);
    eng::Time::setFixedDeltaTime(0.02f);
    if (!engine) {
      engine = std::make_unique<eng::Engine>();
      engine->scenes().registerScene("desert", 4, [this](eng::Engine& e) {
        eng::Engine::BuildScope scope(e);
        scenes::buildGroundSlabs(e, -1000, 1000);
        scenes::registerRagdollPrefab(e);
        scenes::buildPlayerBike(e, scenes::kStart);
        if (extraContent) extraContent(e);
      });
    }
    engine->scenes().load("desert");
    frames(1);
    bikeObj = engine->findWithTag("Player");
    bike = bikeObj->getComponent<heavyBikeTurns>();
    rider = bikeObj->transform().find("Player")->gameObject()->getComponent<heavyBikeTurnControls>();
    body = bikeObj->getComponent<eng::RigidBody>();
    rear = bike->wheel_r;
  }

  // Loads the race and runs past `starting` with the opening move skipped: racing, steering
  // and attacks live.
  void startRacing() {
    loadRace();
    frames(6);
    tiltControl::startTiltAfterCam = true;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->tick(kFrame);
  }
  // Runs frames until `seconds` of game time have passed.
  void gameSeconds(float seconds) {
    const double until = eng::Time::timeAsDouble() + seconds;
    for (int guard = 0; eng::Time::timeAsDouble() < until - 1e-6 && guard < 100000; ++guard)
      engine->tick(kFrame);
  }
};

}  // namespace ridertest
