#include "scenes/ui_kit.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

#include <utility>

namespace scenes::ui {
namespace {

eng::RectTransform* rectOn(eng::GameObject* g) {
  if (auto* r = g->getComponent<eng::RectTransform>()) return r;
  return g->addComponent<eng::RectTransform>();
}

}  // namespace

eng::GameObject* canvas(eng::Engine& e, std::string name, int sortOrder) {
  eng::GameObject* root = e.createObject(std::move(name));
  auto* c = root->addComponent<eng::Canvas>();
  c->referenceResolution = kReference;
  c->matchWidthOrHeight = 0.5f;
  c->sortOrder = sortOrder;
  return root;
}

eng::GameObject* modal(eng::Engine& e, eng::Transform* parent, std::string name, bool visible) {
  eng::GameObject* g = e.createObject(std::move(name), parent);
  rectOn(g)->stretch();
  g->addComponent<eng::Image>()->color = Palette::dim;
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
