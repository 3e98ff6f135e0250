// The menu scenes as the game builds them, on service doubles, with helpers to tap buttons,
// press the back key and read panels.
#pragma once

#include "race/race_fixture.h"

#include "engine/input.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/levelScript.h"
#include "game/menus/storeBtnHandlers.h"
#include "game/menus/weaponHandler.h"
#include "game/services/RewardManager.h"
#include "scenes/scenes.h"

namespace menutest {

struct MenuFixture : racetest::ServicesFixture {
  std::unique_ptr<eng::Engine> engine;

  void SetUp() override {
    ServicesFixture::SetUp();
    eng::Screen::setSize(1280, 720);
    eng::Input::reset();
    eng::EventSystem::reset();
    bikeSelection::bikeCount = 1;
    storeBtnHandlers::levelSelectionActive = false;
    storeBtnHandlers::lastSelectedValue.clear();
    storeBtnHandlers::lastSelectedBike.clear();
    storeBtnHandlers::lastSelectedBat.clear();
    storeBtnHandlers::lastSelectedPistol.clear();
    MainMenuScript::bonusGiven = MainMenuScript::QuitMenu = MainMenuScript::insufficientTicket = false;
    LevelPlanesFuncs::playBtnClicked = false;
    RewardManager::_ID = -1;
    engine = std::make_unique<eng::Engine>();
    scenes::registerGameScenes(*engine);
  }
  void TearDown() override {
    engine.reset();
    eng::Screen::setSize(1280, 720);
    eng::Input::reset();
    ServicesFixture::TearDown();
  }

  // Loads a scene and runs until its components have started.
  void open(std::string_view scene) {
    engine->scenes().load(scene);
    tick(2);
  }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->tick(1 / 60.f);
  }
  void seconds(float s) { tick(static_cast<int>(s * 60 + 0.5f)); }
  void back() {
    engine->stagedInput().press(eng::Key::Escape);
    tick();
    engine->stagedInput().release(eng::Key::Escape);
    tick();
  }
  std::string scene() const { return engine->scenes().activeName(); }

  eng::GameObject* obj(std::string_view name) { return engine->findIncludingInactive(name); }
  bool shown(std::string_view name) {
    auto* o = obj(name);
    return o && o->activeInHierarchy();
  }
  // Taps the interactable button bound to `op` or named `op`; false when none can be tapped.
  bool tap(std::string_view op) {
    auto& ui = eng::UiSystem::of(*engine);
    for (eng::Button* b : ui.buttons())
      if (b->canInteract() && (b->isBoundTo(op) || b->gameObject()->name == op)) return ui.press(b);
    return false;
  }
  // Taps the button as a finger would: only when it is the topmost widget at its centre.
  bool touch(std::string_view op) {
    auto& ui = eng::UiSystem::of(*engine);
    for (eng::Button* b : ui.buttons())
      if (b->canInteract() && (b->isBoundTo(op) || b->gameObject()->name == op))
        if (ui.selectableAt(b->rectTransform()->screenRect().center()) == b) return ui.press(b);
    return false;
  }
  // Taps the button `name` under the object `parent` (item tiles share names across bars).
  bool tapIn(std::string_view parent, std::string_view name) {
    eng::GameObject* p = obj(parent);
    eng::GameObject* o = p ? p->find(name) : nullptr;
    auto* b = o ? o->getComponent<eng::Button>() : nullptr;
    return b && b->canInteract() && eng::UiSystem::of(*engine).press(b);
  }
};

}  // namespace menutest
