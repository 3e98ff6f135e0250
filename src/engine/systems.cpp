// The engine's media systems and how they join the loop. The order they are added in is the
// order the engine calls them within each hook.
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/ui/ui.h"

#include <memory>

namespace eng {

namespace {
template <class T>
T& findOrAdd(Engine& e) {
  if (T* s = e.system<T>()) return *s;
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  e.addSystem(std::move(owned));
  return *raw;
}
}  // namespace

UiSystem& UiSystem::of(Engine& e) {
  UiSystem& ui = findOrAdd<UiSystem>(e);
  ui.engine_ = &e;
  return ui;
}
AnimationSystem& AnimationSystem::of(Engine& e) {
  AnimationSystem& a = findOrAdd<AnimationSystem>(e);
  a.engine_ = &e;
  return a;
}
AudioSystem& AudioSystem::of(Engine& e) { return findOrAdd<AudioSystem>(e); }
GuiSystem& GuiSystem::of(Engine& e) { return findOrAdd<GuiSystem>(e); }

void registerMediaSystems(Engine& e) {
  UiSystem::of(e);         // touches on buttons and sliders, before the frame's updates
  AnimationSystem::of(e);  // poses and particles, after the updates
  AudioSystem::of(e);      // playback positions and one-shots
  GuiSystem::of(e);        // clears the GUI command list at the start of each pass
  // A fresh engine starts with fresh UI and audio globals.
  EventSystem::reset();
  AudioListener::reset();
  Gui::clear();
}

}  // namespace eng
