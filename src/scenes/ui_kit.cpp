#include "scenes/ui_kit.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace scenes::ui {
namespace {

eng::RectTransform* rectOn(eng::GameObject* g) {
  if (auto* r = g->getComponent<eng::RectTransform>()) return r;
  return g->addComponent<eng::RectTransform>();
}

// Signed distance in pixels from p to a rounded box (negative inside).
float roundedBoxDistance(eng::Vec2 p, const eng::Rect& box, float radius) {
  const eng::Vec2 c = box.center();
  const float hx = box.width * 0.5f - radius, hy = box.height * 0.5f - radius;
  const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

eng::Color over(eng::Color top, float topAlpha, eng::Color under) {
  const float a = topAlpha + under.a * (1 - topAlpha);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * topAlpha + u * under.a * (1 - topAlpha)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace

eng::Texture* paintIcon(std::string name, int size, std::span<const IconShape> shapes,
                        eng::Color outline, float outlinePx) {
  eng::Texture* t = eng::Resources::addTexture(std::move(name), size, size, {0, 0, 0, 0});
  const float n = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const eng::Vec2 p{x + 0.5f, y + 0.5f};
      eng::Color c{0, 0, 0, 0};
      for (const IconShape& s : shapes) {
        const eng::Rect box{s.box.x * n, s.box.y * n, s.box.width * n, s.box.height * n};
        // A point further outside the box than the outline reaches gets nothing from the shape
        // (its distance to the rounded box is at least its distance to the box): skip the maths.
        const float reach = outlinePx + 0.5f;
        if (s.radius >= 0 && (p.x < box.x - reach || p.x > box.xMax() + reach ||
                              p.y < box.y - reach || p.y > box.yMax() + reach))
          continue;
        const float d = roundedBoxDistance(p, box, s.radius * n);
        const float outer = std::clamp(0.5f - (d - outlinePx), 0.0f, 1.0f);
        if (outer <= 0) continue;
        const float inner = std::clamp(0.5f - d, 0.0f, 1.0f);
        const eng::Color ink{outline.r + (s.fill.r - outline.r) * inner,
                             outline.g + (s.fill.g - outline.g) * inner,
                             outline.b + (s.fill.b - outline.b) * inner, 1};
        const float alpha = outer * (outline.a + (s.fill.a - outline.a) * inner);
        c = over(ink, alpha, c);
      }
      t->setPixel(x, y, c);
    }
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
  if (target && !op.empty()) b->bind(target, std::move(op));
  if (!caption.empty()) {
    eng::Text* t = label(e, &g->transform(), "label", caption, {0.5f, 0.5f}, {0, 0}, size,
                         fontSize);
    t->bold = true;
    t->rectTransform()->stretch(4);
  }
  return b;
}

eng::Text* countBadge(eng::Engine& e, eng::Transform* button, std::string name, eng::Vec2 anchor,
                      eng::Vec2 pos, float size, int fontSize) {
  eng::GameObject* badge = box(e, button, name + "Badge", anchor, pos, {size, size},
                               {0.08f, 0.08f, 0.1f, 1});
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
  s->setValueWithoutNotify(value);
  if (interactive) {
    eng::GameObject* h = box(e, &g->transform(), "handle", {0, 0.5f}, {0, 0},
                             {size.y * 0.9f, size.y * 1.4f}, Palette::text);
    s->handleRect = rectOn(h);
  }
  return s;
}

}  // namespace scenes::ui
