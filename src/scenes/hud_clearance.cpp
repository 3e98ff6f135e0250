#include "scenes/hud_clearance.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

#include <algorithm>

namespace scenes {

void hudKeepClear::add(eng::GameObject* o) {
  if (!o) return;
  if (auto* rt = o->getComponent<eng::RectTransform>()) places.emplace_back(rt);
}

bool hudKeepClear::overlaps(const eng::Rect& r) const {
  if (shownFrame_ != eng::Time::frameCount()) {
    shownFrame_ = eng::Time::frameCount();
    shown_.clear();
    for (const eng::Ref<eng::RectTransform>& ref : places)
      if (const eng::RectTransform* p = ref.get(); p && p->gameObject()->activeInHierarchy())
        shown_.push_back(p->screenRect());
  }
  for (const eng::Rect& s : shown_)
    if (r.x < s.xMax() && s.x < r.xMax() && r.y < s.yMax() && s.y < r.yMax()) return true;
  return false;
}

void rivalHealthBoard::start() {
  hud_ = gameObject()->engine().findObjectOfType<hudKeepClear>(true);
}

bool rivalHealthBoard::screenRect(const eng::Camera& cam, eng::Rect& out) const {
  const eng::Camera::ScreenMap toScreen = cam.screenMap();
  const eng::Transform& t = transform();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const float sx : {-1.f, 1.f})
    for (const float sy : {-1.f, 1.f}) {
      const eng::Vec3 p = toScreen(t.transformPoint({sx * halfSize.x, sy * halfSize.y, 0}));
      if (p.z < kNearest) return false;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void rivalHealthBoard::lateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec3 d = transform().position() - cam->transform().position();
  d.y = 0;
  if (eng::magnitude(d) >= 1e-3f) transform().setRotation(eng::lookRotation(d));
  eng::MeshRenderer* mr = face.get();
  if (!mr) return;
  // Back to its own size, then shrunk to the widest a board is drawn.
  if (transform().localScale().x != 1) transform().setLocalScale({1, 1, 1});
  eng::Rect r;
  bool shown = screenRect(*cam, r);
  const float widest = kWidestShare * static_cast<float>(eng::Screen::height());
  if (shown && r.width > widest) {
    const float s = widest / r.width;
    transform().setLocalScale({s, s, s});
    shown = screenRect(*cam, r);
  }
  if (shown) {
    const hudKeepClear* hud = hud_.get();
    shown = !hud || !hud->overlaps(r);
  }
  if (mr->enabled() != shown) mr->setEnabled(shown);
}

}  // namespace scenes
