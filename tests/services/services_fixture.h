// The daily rewards and the services on the platform's doubles (a clock that stands still until
// the test moves it), with an engine that builds the game's scenes or small fixtures.
#pragma once

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/menus/MainMenuScript.h"
#include "game/profile/profile.h"
#include "game/services/RewardManager.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scene_driver.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace servicestest {

using namespace std::chrono;

// Gives each test a local-time start point and a new engine running on test services. SetUp() sets
// the clock and clears the engine's static state before the engine is built, then registers the
// scenes and attaches the platform. From there a test moves the calendar with advance() and the
// engine with the inherited tick(), and reads results through date() and text().
inline profile::DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

struct ServicesFixture : ::testing::Test, SceneDriver {
  platform::TestServices svc;
  const profile::DateTime t0 = at(2024, 3, 9, 7, 5, 0);

  void SetUp() override {
    svc.clock.set(t0);
    eng::Time::reset();
    eng::AudioListener::reset();
    eng::Input::reset();
    eng::EventSystem::reset();
    eng::Screen::setSize(1280, 720);
    eng::Inspector::resetAll();
    engine = std::make_unique<eng::Engine>();
    scenes::registerGameScenes(*engine);
    platform::attachTo(*engine);
  }
  void TearDown() override {
    // The engine goes first, while svc, a member of the fixture, is still alive. A test may
    // already have reset it; doing so again is harmless.
    engine.reset();
    eng::Time::reset();
    eng::Input::reset();
  }

  void advance(std::chrono::seconds by) { svc.clock.advance(by); }
  std::string date(std::string_view key) { return svc.prefs.getString(key); }
  void setDate(std::string_view key, profile::DateTime t) { svc.prefs.setString(key, profile::formatDate(t)); }

  std::string text(std::string_view name) {
    auto* o = obj(name);
    auto* t = o ? o->getComponent<eng::Text>() : nullptr;
    // The marker tells a missing object or component apart from a text that is empty.
    return t ? t->text : "<none>";
  }
};

}  // namespace servicestest
