// The menu scenes as the game builds them, on service doubles, with helpers to tap buttons,
// press the back key and read panels.
#pragma once

#include "race/race_fixture.h"
#include "scene_driver.h"

#include "engine/input.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/levelScript.h"
#include "game/menus/storeBtnHandlers.h"
#include "game/menus/weaponHandler.h"
#include "game/services/RewardManager.h"
#include "scenes/scenes.h"

namespace menutest {

struct MenuFixture : racetest::ServicesFixture, SceneDriver {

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

  void back() {
    engine->stagedInput().press(eng::Key::Escape);
    tick();
    engine->stagedInput().release(eng::Key::Escape);
    tick();
  }
  std::string scene() const { return engine->scenes().activeName(); }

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
