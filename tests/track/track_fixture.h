// A small race-track fixture: an engine with an in-memory profile and a bike tagged "Player".
#pragma once

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"

#include <gtest/gtest.h>

namespace track_test {

constexpr float kFrame = 1.0f / 60.0f;

struct TrackFixture : ::testing::Test {
  platform::MemoryPreferenceStore prefs;
  platform::PreferenceStore* previous = nullptr;
  eng::Engine engine;

  TrackFixture() {
    previous = platform::services().prefs;
    platform::services().prefs = &prefs;
    eng::Time::setTimeScale(1);
  }
  ~TrackFixture() override { platform::services().prefs = previous; }

  void setLevel(int level) { prefs.setInt("levels", level); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kFrame);
  }
};

}  // namespace track_test
