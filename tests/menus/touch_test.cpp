// A touch lands on the topmost widget under it. The UI system looks only at the widgets that
// can be touched; this checks it against a walk of every screen's whole widget tree, in drawing
// order, on the real screens with their panels open.
#include "menu_fixture.h"

#include "engine/ui/ui.h"

namespace {

using menutest::MenuFixture;

// Every object under the canvases, in drawing order, that a touch can land on: an enabled
// graphic that is a raycast target or an enabled selectable, on an active object with a rect.
// (The game has no canvas inside another, so each rect is its own screen rect.)
void walk(eng::GameObject* o, std::vector<std::pair<eng::GameObject*, eng::Rect>>& out) {
  if (!o->activeInHierarchy() || o->destroyPending()) return;
  bool target = false;
  for (const auto& c : o->components()) {
    if (c->destroyPending() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) target |= g->raycastTarget;
    if (dynamic_cast<eng::Selectable*>(c.get())) target = true;
  }
  if (auto* rt = o->getComponent<eng::RectTransform>(); rt && target) out.emplace_back(o, rt->screenRect());
  for (eng::Transform* ch : o->transform().children()) walk(ch->gameObject(), out);
}

eng::GameObject* topmostByWalk(eng::Vec2 p) {
  std::vector<std::pair<eng::GameObject*, eng::Rect>> all;
  for (eng::Canvas* c : eng::Canvas::all()) walk(c->gameObject(), all);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->second.contains(p)) return it->first;
  return nullptr;
}

struct Touches : MenuFixture {
  // Compares the two at a grid of points over the whole screen; returns the points checked
  // that land on something.
  int compare(const std::string& view) {
    auto& ui = eng::UiSystem::of(*engine);
    int landed = 0;
    for (float y = 3; y < static_cast<float>(eng::Screen::height()); y += 20)
      for (float x = 5; x < static_cast<float>(eng::Screen::width()); x += 20) {
        eng::GameObject* expected = topmostByWalk({x, y});
        eng::GameObject* got = ui.hitTest({x, y});
        landed += expected != nullptr;
        EXPECT_EQ(got, expected) << view << " at " << x << "," << y << ": " << (got ? got->name : "nothing")
                                 << " instead of " << (expected ? expected->name : "nothing");
        if (got != expected) return landed;
      }
    return landed;
  }
};

TEST_F(Touches, LandOnTheTopmostWidgetOnEveryScreenAndPanel) {
  struct View {
    const char* scene;
    std::vector<const char*> taps;  // what to open first
  };
  const View views[] = {
      {"mainMenuScreen", {}},
      {"mainMenuScreen", {"settingFtn"}},
      {"mainMenuScreen", {"settingFtn", "volumeBtn"}},
      {"mainMenuScreen", {"openMoreFtn"}},
      {"mainMenuScreen", {"socialMediaFtn"}},
      {"bikeSelection", {}},
      {"desert", {}},
      {"desert", {"Paused"}},
  };
  for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}}) {
    eng::Screen::setSize(w, h);
    for (const View& v : views) {
      open(v.scene);
      seconds(v.scene == std::string("desert") ? 7.f : 1.f);
      std::string name = std::string(v.scene) + " " + std::to_string(w) + "x" + std::to_string(h);
      for (const char* t : v.taps) {
        EXPECT_TRUE(tap(t)) << name << ": " << t;
        tick(30);
        name += std::string(" +") + t;
      }
      EXPECT_GT(compare(name), 100) << name << ": the grid should land on the screen's widgets";
    }
  }
  eng::Screen::setSize(1280, 720);
}

}  // namespace
