// Drives a real engine from a test: loads scenes, runs frames of 1/60 s, finds objects and taps
// buttons as the player would. Fixtures that build the game's scenes share it.
#pragma once

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/ui.h"

#include <memory>
#include <string_view>

struct SceneDriver {
  std::unique_ptr<eng::Engine> engine;

  // Loads a scene and runs until its components have started.
  void open(std::string_view scene) {
    engine->scenes().load(scene);
    tick(2);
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
  // Taps the interactable button bound to `op` or named `op`; false when none can be tapped.
  bool tap(std::string_view op) {
    auto& ui = eng::UiSystem::of(*engine);
    for (eng::Button* b : ui.buttons())
      if (b->canInteract() && (b->isBoundTo(op) || b->gameObject()->name == op)) return ui.press(b);
    return false;
  }
};
