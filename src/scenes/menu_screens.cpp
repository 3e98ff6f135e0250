#include "scenes/menu_screens.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/menus/bikeSelection.h"
#include "game/profile/profile.h"
#include "platform/services.h"
#include "scenes/ui_kit.h"

#include <string>
#include <utility>

namespace scenes {
namespace {

using eng::Vec2;
using ui::Palette;

// The buttons of a plain screen: into the race, or on to another scene.
class screenButtons : public eng::Component {
 public:
  ENG_COMPONENT(screenButtons)
  std::string nextScene;     // opened by "next"
  float autoAdvance = 0;     // > 0: opens nextScene after this many seconds of game time

  screenButtons() {
    defineOp("play", [this] { play(); });
    defineOp("next", [this] { next(); });
    defineOp("quit", [] {
      if (auto* os = platform::services().os) os->quit();
    });
    defineOp("menu", [this] { gameObject()->engine().scenes().load("mainMenuScreen"); });
  }

  // Starts a race on the stored level (level 1 on a fresh profile).
  void play() {
    auto& p = platform::prefs();
    const int level = p.getInt(profile::key::levels);
    if (level < 1 || level > profile::kLevelCount) p.setInt(profile::key::levels, 1);
    gameObject()->engine().scenes().load("desert");
  }
  void next() {
    if (!nextScene.empty()) gameObject()->engine().scenes().load(nextScene);
  }
  void start() override {
    if (autoAdvance > 0) invoke("next", autoAdvance);
  }
};

screenButtons* screen(eng::Engine& e, std::string name, std::string_view heading,
                      std::string_view subheading) {
  eng::GameObject* root = ui::canvas(e, std::move(name));
  auto* s = root->addComponent<screenButtons>();
  eng::GameObject* bg = ui::group(e, &root->transform(), "background");
  bg->addComponent<eng::Image>()->color = {0.16f, 0.11f, 0.08f, 1};
  eng::Text* t = ui::label(e, &root->transform(), "title", heading, {0.5f, 0.5f}, {0, 180},
                           {900, 110}, 84, Palette::accent);
  t->bold = true;
  ui::label(e, &root->transform(), "subtitle", subheading, {0.5f, 0.5f}, {0, 90}, {900, 50}, 30,
            Palette::muted);
  return s;
}

void raceButton(eng::Engine& e, screenButtons* s, std::string_view caption) {
  ui::button(e, &s->transform(), "playBtn", caption, s, "play", {0.5f, 0.5f}, {0, -60},
             {360, 96}, Palette::good, 40);
}

// The screen's back button, which Escape (the phone's back key) presses: `op` is "quit" or "menu".
void backButton(eng::Engine& e, screenButtons* s, std::string_view caption, std::string op) {
  ui::button(e, &s->transform(), "backBtn", caption, s, std::move(op), {0, 0}, {24, 24},
             {200, 72}, Palette::buttonAlt, 30)
      ->backButton = true;
}

}  // namespace

void buildBootScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  screenButtons* s = screen(e, "boot", "MOTO MELEE", "Ride fast. Hit hard.");
  raceButton(e, s, "Ride");
  backButton(e, s, "Quit", "quit");
}

void buildLoadingScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  screenButtons* s = screen(e, "loading", "Loading...", "Heading to the garage");
  s->nextScene = "bikeSelection";
  s->autoAdvance = kLoadingSeconds;
}

void buildBikeSelectionScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  const bool toLevels = bikeSelection::backToMode;
  screenButtons* s = screen(e, "bikeSelection", "Garage",
                            toLevels ? "Pick up where you left off" : "Your bike is ready");
  raceButton(e, s, "Race");
  backButton(e, s, "Menu", "menu");
}

void buildMainMenuScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  screenButtons* s = screen(e, "mainMenuScreen", "MOTO MELEE", "Main menu");
  raceButton(e, s, "Play");
  backButton(e, s, "Quit", "quit");
}

}  // namespace scenes
