/*
 * Keeps the health boards of rivals from being drawn over the HUD. After the frame's updates a
 * board turns to the main camera, measures its rectangle on screen, shrinks if that is too wide,
 * and asks the HUD component whether the rectangle meets a kept place. The boards share that one
 * component and its per-frame list of rectangles.
 */
#include "scenes/hud_clearance.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace scenes {

void hudKeepClear::add(eng::GameObject* o) {
  if (!o) return;
  if (auto* rt = o->getComponent<eng::RectTransform>()) places.emplace_back(rt);
}

bool hudKeepClear::overlaps(const eng::Rect& r) const {
  // The list is gathered at the first question of a frame, so a place added or shown later in that
  // frame counts from the next one.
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
  // The board's corners from its centre and its matrix's scaled right and up axes.
  const eng::Mat4& m = transform().localToWorld();
  const eng::Vec3 centre(m[3]), right = eng::Vec3(m[0]) * halfSize.x, up = eng::Vec3(m[1]) * halfSize.y;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const float sx : {-1.f, 1.f})
    for (const float sy : {-1.f, 1.f}) {
      const eng::Vec3 p = toScreen(centre + sx * right + sy * up);
      // The result is written only after all four corners pass, so out holds nothing new when this
      // returns false.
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
  const eng::Vec3 d = transform().position() - cam->transform().position();
  // Turned about the vertical alone to face the camera: the half-angle formulas from the
  // direction's cosine, with the sine's sign.
  if (const float len = std::sqrt(d.x * d.x + d.z * d.z); len >= 1e-3f) {
    // A board lying along +x from the camera gives c = 0 and both halves 0.707, a quarter turn.
    // The max keeps rounding from putting a negative number under the root.
    const float c = d.z / len;
    const float halfCos = std::sqrt(std::max(0.0f, 0.5f * (1 + c)));
    const float halfSin = std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1 - c))), d.x);
    transform().setRotation(eng::Quat(halfCos, 0, halfSin, 0));
  }
  eng::MeshRenderer* mr = face.get();
  if (!mr) return;
  // Back to its own size, then shrunk to the widest a board is drawn.
  if (transform().localScale().x != 1) transform().setLocalScale({1, 1, 1});
  eng::Rect r;
  bool shown = screenRect(*cam, r);
  const float widest = kWidestShare * static_cast<float>(eng::Screen::height());
  if (shown && r.width > widest) {
    // On a screen 720 pixels high the widest is 100.8, so a board 201.6 wide is halved. The
    // rectangle is then measured again for the overlap test.
    const float s = widest / r.width;
    transform().setLocalScale({s, s, s});
    shown = screenRect(*cam, r);
  }
  if (shown) {
    const hudKeepClear* hud = hud_.get();
    shown = !hud || !hud->overlaps(r);
  }
  // Only the renderer is switched, so this method keeps running and can show the board again.
  if (mr->enabled() != shown) mr->setEnabled(shown);
}

}  // namespace scenes
