/*
 * Assembles interface widgets from engine objects and paints small icons in software. A widget
 * under a parent starts as a new object, gets its rect through rectOn, and then its graphic or
 * control; button, countBadge and slider are put together from the simpler builders. paintIcon
 * works apart from these: it turns a signed distance into coverage, blends the shapes into a float
 * canvas and converts that to bytes at the end. Nothing is kept here between calls, so results
 * live in the created objects and the named texture.
 */
#include "scenes/ui_kit.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace scenes::ui {
namespace {

// Reuses a rect that is already there, so it can be called again on a finished box or group to
// reach or change its layout, as slider does with its fill area.
eng::RectTransform* rectOn(eng::GameObject* g) {
  if (auto* r = g->getComponent<eng::RectTransform>()) return r;
  return g->addComponent<eng::RectTransform>();
}

// Signed distance in pixels from p to a rounded box (negative inside).
float roundedBoxDistance(eng::Vec2 p, const eng::Rect& box, float radius) {
  const eng::Vec2 c = box.center();
  // The box is shrunk by the radius, the distance to that core is taken, and the radius comes off
  // again. For a 10 x 10 box with radius 2, a point 6 to the right of the centre has qx = 6 - 3 =
  // 3 and qy = -3, giving 3 + 0 - 2 = 1, one pixel outside.
  const float hx = box.width * 0.5f - radius, hy = box.height * 0.5f - radius;
  const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Colours are not premultiplied, so the weighted sum is divided by the combined alpha: 0.5 over
// 0.5 gives 0.75, with the top counting for two thirds. `topAlpha` is used and top.a ignored; a
// zero result returns early to avoid dividing by it.
eng::Color over(eng::Color top, float topAlpha, eng::Color under) {
  const float a = topAlpha + under.a * (1 - topAlpha);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * topAlpha + u * under.a * (1 - topAlpha)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The pixels [first, end) of a row of `size` whose centres (x + 0.5) may lie in [lo, hi]: a
// pixel of slack each side, for the caller's exact test.
struct PixelSpan {
  int first, end;
};
PixelSpan centresWithin(float lo, float hi, int size) {
  if (std::isnan(lo) || std::isnan(hi)) return {0, size};  // no test can reject a pixel
  const double n = static_cast<double>(size);
  // Clamped as doubles before the cast, so huge or infinite bounds still fit an int. With lo = 2,
  // hi = 4 and size 10 this gives [0, 6), which covers the exact pixels 2 and 3.
  const double first = std::clamp(std::floor(static_cast<double>(lo) - 0.5) - 1, 0.0, n);
  const double end = std::clamp(std::ceil(static_cast<double>(hi) - 0.5) + 2, 0.0, n);
  return {static_cast<int>(first), std::max(static_cast<int>(first), static_cast<int>(end))};
}

}  // namespace

eng::Texture* paintIcon(std::string name, int size, std::span<const IconShape> shapes,
                        eng::Color outline, float outlinePx) {
  eng::Texture* t = eng::Resources::addTexture(std::move(name), size, size, {0, 0, 0, 0});
  // There is nothing to paint at zero or below, and a negative size must not reach the size_t
  // conversions that follow.
  if (size <= 0) return t;
  // Shape by shape over the pixels each can reach, in the shapes' order, so every pixel gets
  // the same sums in the same order as it would pixel by pixel over every shape.
  const float n = static_cast<float>(size);
  // Coverage fades over one pixel centred on the outline's outer edge, so it hits zero half a
  // pixel beyond it.
  const float reach = outlinePx + 0.5f;
  std::vector<eng::Color> canvas(static_cast<size_t>(size) * static_cast<size_t>(size), {0, 0, 0, 0});
  for (const IconShape& s : shapes) {
    const eng::Rect box{s.box.x * n, s.box.y * n, s.box.width * n, s.box.height * n};
    const float radius = s.radius * n;
    // A point further outside the box than the outline reaches gets nothing from the shape (its
    // distance to the rounded box is at least its distance to the box): only the pixels whose
    // centres may be within reach are visited, and each is still tested exactly.
    const bool bounded = s.radius >= 0;
    const float left = box.x - reach, right = box.xMax() + reach;
    const float bottom = box.y - reach, top = box.yMax() + reach;
    // A negative or NaN radius makes `bounded` false, and the shape is then tested on the whole
    // canvas.
    const PixelSpan xs = bounded ? centresWithin(left, right, size) : PixelSpan{0, size};
    const PixelSpan ys = bounded ? centresWithin(bottom, top, size) : PixelSpan{0, size};
    for (int y = ys.first; y < ys.end; ++y)
      for (int x = xs.first; x < xs.end; ++x) {
        const eng::Vec2 p{x + 0.5f, y + 0.5f};
        // Written as rejections: a NaN bound fails each comparison and skips nothing, in line with
        // the full span from centresWithin.
        if (bounded && (p.x < left || p.x > right || p.y < bottom || p.y > top)) continue;
        const float d = roundedBoxDistance(p, box, radius);
        // `outer` covers the shape with its outline, `inner` the fill alone. With a 2 pixel
        // outline, d = 2 gives outer 0.5 and inner 0, a half-covered outline pixel, while d = 0
        // gives outer 1 and inner 0.5, an even mix of outline and fill.
        const float outer = std::clamp(0.5f - (d - outlinePx), 0.0f, 1.0f);
        if (outer <= 0) continue;
        const float inner = std::clamp(0.5f - d, 0.0f, 1.0f);
        const eng::Color ink{outline.r + (s.fill.r - outline.r) * inner,
                             outline.g + (s.fill.g - outline.g) * inner,
                             outline.b + (s.fill.b - outline.b) * inner, 1};
        const float alpha = outer * (outline.a + (s.fill.a - outline.a) * inner);
        eng::Color& c = canvas[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
        c = over(ink, alpha, c);
      }
  }
  // Converting after all blending keeps byte rounding from building up where shapes overlap. The
  // texture must hold size x size x 4 bytes, in red, green, blue, alpha order with the bottom row
  // first.
  uint8_t* out = t->pixels.data();
  for (const eng::Color& c : canvas) {
    out[0] = eng::colourByte(c.r);
    out[1] = eng::colourByte(c.g);
    out[2] = eng::colourByte(c.b);
    out[3] = eng::colourByte(c.a);
    out += 4;
  }
  // The pixels were written in place, so the version is raised once they are complete to mark the
  // change.
  ++t->version;
  return t;
}

eng::Image* picture(eng::Engine& e, eng::Transform* parent, std::string name,
                    std::string_view sprite, eng::Color tint) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->stretch();
  auto* img = g->addComponent<eng::Image>();
  img->sprite = std::string(sprite);
  img->color = tint;
  img->raycastTarget = false;
  return img;
}

eng::GameObject* canvas(eng::Engine& e, std::string name, int sortOrder) {
  eng::GameObject* root = e.createObject(std::move(name));
  auto* c = root->addComponent<eng::Canvas>();
  c->referenceResolution = kReference;
  c->matchWidthOrHeight = 0.5f;
  c->sortOrder = sortOrder;
  return root;
}

eng::GameObject* modal(eng::Engine& e, eng::Transform* parent, std::string name, bool visible,
                       eng::Color dim) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->stretch();
  // Unlike in picture, raycastTarget is left alone, since this layer has to catch touches.
  g->addComponent<eng::Image>()->color = dim;
  g->setActive(visible);
  return g;
}

eng::GameObject* box(eng::Engine& e, eng::Transform* parent, std::string name, eng::Vec2 anchor,
                     eng::Vec2 pos, eng::Vec2 size, eng::Color color) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->place(anchor, pos, size);
  g->addComponent<eng::Image>()->color = color;
  return g;
}

eng::GameObject* group(eng::Engine& e, eng::Transform* parent, std::string name) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->stretch();
  return g;
}

eng::Text* label(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view text,
                 eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, int fontSize, eng::Color color) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->place(anchor, pos, size);
  auto* t = g->addComponent<eng::Text>();
  t->text = std::string(text);
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

eng::Button* button(eng::Engine& e, eng::Transform* parent, std::string name,
                    std::string_view caption, eng::Component* target, std::string op,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, eng::Color color,
                    int fontSize) {
  eng::GameObject* g = box(e, parent, std::move(name), anchor, pos, size, color);
  auto* b = g->addComponent<eng::Button>();
  // An empty `op` also leaves the button unbound, even with a target.
  if (target && !op.empty()) b->bind(target, std::move(op));
  if (!caption.empty()) {
    // The size given to label is provisional: stretch(4) then ties the caption to the button's
    // rect. An empty caption creates no "label" child, so code that looks for one must allow for
    // that.
    eng::Text* t = label(e, &g->transform(), "label", caption, {0.5f, 0.5f}, {0, 0}, size,
                         fontSize);
    t->bold = true;
    t->rectTransform()->stretch(4);
  }
  return b;
}

eng::Text* countBadge(eng::Engine& e, eng::Transform* button, std::string name, eng::Vec2 anchor,
                      eng::Vec2 pos, float size, int fontSize) {
  // `name` is copied here and moved only into the label below, so this order matters: "shield"
  // gives a box "shieldBadge" holding a text "shield".
  eng::GameObject* badge = box(e, button, name + "Badge", anchor, pos, {size, size},
                               {0.08f, 0.08f, 0.1f, 1});
  // The badge lies over its button, so it must not take the touches meant for it.
  badge->getComponent<eng::Image>()->raycastTarget = false;
  eng::Text* t = label(e, &badge->transform(), std::move(name), "0", {0.5f, 0.5f}, {0, 0},
                       {size, size}, fontSize);
  t->bold = true;
  return t;
}

eng::Slider* slider(eng::Engine& e, eng::Transform* parent, std::string name, eng::Vec2 anchor,
                    eng::Vec2 pos, eng::Vec2 size, float minValue, float maxValue, float value,
                    eng::Color fill, bool interactive) {
  eng::GameObject* g = box(e, parent, std::move(name), anchor, pos, size, {0, 0, 0, 0.6f});
  eng::GameObject* area = group(e, &g->transform(), "fillArea");
  // Replaces the full stretch from group; the fill is a child of this area, so its extent is
  // measured there and not on the whole slider.
  rectOn(area)->stretch(3);
  eng::GameObject* f = e.createObject("fill", &area->transform());
  eng::RectTransform* fr = rectOn(f);
  fr->stretch();
  f->addComponent<eng::Image>()->color = fill;
  auto* s = g->addComponent<eng::Slider>();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->fillRect = fr;
  s->interactable = interactive;
  // Set after the limits and the fill rect, so the value meets the final range, and without
  // notifying, since building is not a user's change.
  s->setValueWithoutNotify(value);
  if (interactive) {
    // Sized from the bar's height: a bar 30 high gets a handle 27 wide and 42 high. Without
    // `interactive` no handle is made and handleRect is left unset.
    eng::GameObject* h = box(e, &g->transform(), "handle", {0, 0.5f}, {0, 0},
                             {size.y * 0.9f, size.y * 1.4f}, Palette::text);
    s->handleRect = rectOn(h);
  }
  return s;
}

}  // namespace scenes::ui
