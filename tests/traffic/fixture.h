// A bare road for traffic and pickup tests: an in-memory profile, the race's shared state at
// its defaults, and a bike root tagged "Player" carrying the bike component and the heavy rider.
#pragma once

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/weaponAI.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/handleArrow.h"
#include "engine/inspector.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"

#include <gtest/gtest.h>

namespace traffic_test {

constexpr float kFrame = 1.0f / 60.0f;

// Every shared field back to the state of a fresh process.
inline void resetShared() { eng::Inspector::resetAll(); }

struct Road : ::testing::Test {
  platform::MemoryPreferenceStore prefs;
  platform::PreferenceStore* previous = nullptr;
  eng::Engine engine;
  eng::GameObject* bike = nullptr;
  eng::GameObject* rider = nullptr;
  heavyBikeTurnControls* controls = nullptr;

  Road() {
    previous = platform::services().prefs;
    platform::services().prefs = &prefs;
    eng::Time::reset();
    eng::Random::seed(11);
    resetShared();
  }
  ~Road() override {
    resetShared();
    platform::services().prefs = previous;
    eng::Time::reset();
  }

  void setLevel(int level) { prefs.setInt("levels", level); }
  // Call inside a build.
  void makeBike(eng::Vec3 at) {
    bike = engine.createObject("bikeParent");
    bike->tag = "Player";
    bike->transform().setPosition(at);
    auto* turns = bike->addComponent<heavyBikeTurns>();
    rider = engine.createObject("Player", &bike->transform());
    controls = rider->addComponent<heavyBikeTurnControls>();
    turns->tallguy = rider;
  }
  void moveBike(eng::Vec3 at) { bike->transform().setPosition(at); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
};

}  // namespace traffic_test
