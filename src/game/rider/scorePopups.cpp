/*
 * Recycles popup objects instead of building one for each score. make() turns a prefab into a
 * tracked copy, makeAhead() stocks switched-off ones, and show() takes a free copy or makes
 * another. Being switched off is what marks a copy as free, so a label has to put itself away when
 * done.
 */
#include "game/rider/scorePopups.h"

#include "engine/engine.h"
#include "game/rider/peerLinks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scorePopups {

namespace {

struct Copy {
  eng::Ref<eng::GameObject> object;
  std::string prefab;
};

// Every copy made, of every scene; those whose scene has gone are dropped as they are met.
std::vector<Copy>& copies() {
  static std::vector<Copy> all = [] {
    std::vector<Copy> v;
    v.reserve(32);
    return v;
  }();
  return all;
}

PopupLabel* labelOf(eng::GameObject* o) { return o ? o->getComponentInChildren<PopupLabel>(true) : nullptr; }

eng::GameObject* make(eng::Engine& e, std::string_view prefab) {
  eng::GameObject* o = e.instantiate(prefab, {0, 0, 0}, eng::Quat{});
  PopupLabel* label = labelOf(o);
  if (!label) return nullptr;
  label->putAwayWhenDone();
  copies().push_back({o, std::string(prefab)});
  return o;
}

}  // namespace

void makeAhead(eng::Engine& e, std::string_view prefab, int count) {
  if (!e.hasPrefab(prefab)) return;
  for (int i = 0; i < count; ++i)
    if (eng::GameObject* o = make(e, prefab)) o->setActive(false);
}

bool show(eng::Engine& e, std::string_view prefab, eng::Vec3 at, std::string_view text, eng::Color color) {
  if (!e.hasPrefab(prefab)) return false;
  auto& all = copies();
  // Dropping dead references first lets the loop below use each object without a null test.
  std::erase_if(all, [](const Copy& c) { return !c.object; });
  eng::GameObject* o = nullptr;
  for (const Copy& c : all) {
    eng::GameObject* g = c.object.get();
    // The list is shared by all scenes, so engine and prefab must both match.
    if (!g->activeSelf() && !g->destroyPending() && &g->engine() == &e && c.prefab == prefab) {
      o = g;
      break;
    }
  }
  if (!o) o = make(e, prefab);
  PopupLabel* label = labelOf(o);
  if (!label) return false;
  o->transform().setPosition(at);
  // A reused copy gets its place and text while still off, so the old score never shows.
  label->showLabel(text, color);
  o->setActive(true);
  return true;
}

}  // namespace scorePopups
