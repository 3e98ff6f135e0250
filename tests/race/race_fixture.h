// A small race: a bike root tagged "Player" with its rider "Player", the real race interface
// built over it, and doubles for the outside services.
#pragma once

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "game/rider/revivePlayer.h"
#include "game/rider/tiltControl.h"
#include "game/rider/handleArrow.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace racetest {

// Counts every advert the race asks for: its interstitial cap lets each one through (the cap
// itself is the advertising service's, tested with it).
class FakeAds : public platform::Advertising {
 public:
  FakeAds() { setInterstitialCap({0, 0, true}); }
  void load(platform::AdKind) override {}
  bool isAvailable(platform::AdKind) override { return true; }
  void show(platform::AdKind kind, std::function<void(platform::AdOutcome)> done) override {
    shown.push_back(kind);
    platform::AdOutcome o = platform::AdOutcome::Completed;
    if (!outcomes.empty()) {
      o = outcomes.front();
      outcomes.pop_front();
    }
    if (done) done(o);
  }
  void showBanner(bool) override {}
  void hideBanner() override {}
  bool bannerVisible() override { return false; }
  bool showing() override { return false; }
  int count(platform::AdKind k) const {
    return static_cast<int>(std::count(shown.begin(), shown.end(), k));
  }
  std::vector<platform::AdKind> shown;
  std::deque<platform::AdOutcome> outcomes;
};

class FakeAnalytics : public platform::Analytics {
 public:
  void event(std::string_view name, const std::map<std::string, int64_t>&) override {
    events.emplace_back(name);
  }
  void levelUp(int level) override { events.push_back("levelUp:" + std::to_string(level)); }
  void customEvent(std::string_view name, const std::map<std::string, int64_t>&) override {
    events.emplace_back(name);
  }
  std::vector<std::string> events;
};

class FakeOs : public platform::OperatingSystem {
 public:
  void sendToBackground() override {}
  bool openUrl(std::string_view url) override {
    urls.emplace_back(url);
    return true;
  }
  bool launchApp(std::string_view) override { return false; }
  void shareText(std::string_view, std::string_view) override {}
  void quit() override {}
  std::vector<std::string> urls;
};

// Installs the doubles and resets the process-wide race state.
struct ServicesFixture : ::testing::Test {
  platform::MemoryPreferenceStore prefs;
  FakeAds ads;
  FakeAnalytics analytics;
  FakeOs os;
  platform::Services saved;

  void SetUp() override {
    saved = platform::services();
    platform::services() = {&prefs, &ads, nullptr, &analytics, &os};
    eng::Time::reset();
    eng::AudioListener::reset();
    eng::Inspector::resetAll();
  }
  void TearDown() override {
    platform::services() = saved;
    eng::Time::reset();
    eng::AudioListener::reset();
  }
};

struct RaceFixture : ServicesFixture {
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* bike = nullptr;
  eng::GameObject* rider = nullptr;
  endlessmodeGraphics* g = nullptr;
  revivePlayer* reviver = nullptr;

  // Builds the race on `level`, with the bike at z, and runs until every start() has run.
  void build(int level, float z = -900) {
    prefs.setInt("levels", level);
    engine.reset();  // one engine at a time
    engine = std::make_unique<eng::Engine>();
    engine->scenes().registerScene("desert", 4, [this, z](eng::Engine& e) { buildScene(e, z); });
    engine->scenes().registerScene("loading", 1, [](eng::Engine& e) { e.createObject("loading"); });
    engine->scenes().load("desert");
    engine->tick(1 / 60.f);  // the load happens at the end of this frame
    engine->tick(1 / 60.f);  // and the scene's components start in this one
  }

  void buildScene(eng::Engine& e, float z) {
    eng::Engine::BuildScope scope(e);
    bike = e.createObject("bikeParent");
    bike->tag = "Player";
    bike->transform().setPosition({2.87f, 0, z});
    rider = e.createObject("Player", &bike->transform());
    scenes::buildRaceInterface(e);
    g = endlessmodeGraphics::instance ? endlessmodeGraphics::instance
                                      : e.findObjectOfType<endlessmodeGraphics>(true);
    // The bike's motion component hands the rider over in a real race; here it is set directly.
    g->player = rider;
    if (auto* hb = e.findObjectOfType<playerHealthBar>(true)) hb->target = rider;
    reviver = bike->getComponent<revivePlayer>();
  }

  // Racing after the opening move: pausing is allowed.
  void racing() {
    handleArrow::start = true;
    tiltControl::startTiltAfterCam = true;
  }

  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->tick(1 / 60.f);
  }
  void seconds(float s) { tick(static_cast<int>(s * 60 + 0.5f)); }

  eng::GameObject* obj(std::string_view name) { return engine->findIncludingInactive(name); }
  bool shown(std::string_view name) {
    auto* o = obj(name);
    return o && o->activeInHierarchy();
  }
  bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
  // Taps the active button bound to `op`; false when none can be tapped.
  bool tap(std::string_view op) {
    for (eng::Button* b : eng::UiSystem::of(*engine).buttons())
      if (b->canInteract() && (b->isBoundTo(op) || b->gameObject()->name == op))
        return eng::UiSystem::of(*engine).press(b);
    return false;
  }
  // Taps the button bound to `op` the way a finger does: only when it is the topmost widget at
  // its own centre, so a panel covering it makes the tap fail.
  bool touch(std::string_view op) {
    auto& ui = eng::UiSystem::of(*engine);
    for (eng::Button* b : ui.buttons())
      if (b->canInteract() && b->isBoundTo(op))
        if (ui.selectableAt(b->rectTransform()->screenRect().center()) == b) return ui.press(b);
    return false;
  }
  float bikeZ() const { return bike->transform().position().z; }
};

// The game's scenes, registered as the game does, loaded and run by the tests.
struct GameScenes : ServicesFixture {
  std::unique_ptr<eng::Engine> engine;
  void SetUp() override {
    ServicesFixture::SetUp();
    engine = std::make_unique<eng::Engine>();
    scenes::registerGameScenes(*engine);
  }
  void TearDown() override {
    engine.reset();
    eng::Screen::setSize(1280, 720);
    ServicesFixture::TearDown();
  }
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) engine->tick(1 / 60.f);
  }
  bool tap(std::string_view op) {
    for (eng::Button* b : eng::UiSystem::of(*engine).buttons())
      if (b->canInteract() && b->isBoundTo(op)) return eng::UiSystem::of(*engine).press(b);
    return false;
  }
};

}  // namespace racetest
