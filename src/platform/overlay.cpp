/*
 * Builds canvas screens from code. A caller makes a root first, then hangs rects, texts and
 * buttons under it; each child is created in its parent's engine and gets its RectTransform before
 * its visible component. The child builders return that component, so the caller can adjust it or
 * reach its object through gameObject().
 */
#include "platform/overlay.h"

namespace platform::overlay {

eng::GameObject* makeCanvas(eng::Engine& e, std::string name, int sortOrder) {
  eng::GameObject* root = e.createObject(std::move(name));
  root->dontDestroyOnLoad = true;
  auto* c = root->addComponent<eng::Canvas>();
  // Offsets and sizes given to the builders are measured against this canvas: a card 620 wide
  // takes 620 of its 800 units.
  c->referenceResolution = {800, 600};
  c->sortOrder = sortOrder;
  root->addComponent<eng::RectTransform>();
  return root;
}

eng::Image* fill(eng::GameObject* parent, std::string name, eng::Color c, float inset) {
  eng::GameObject* o = parent->engine().createObject(std::move(name), &parent->transform());
  o->addComponent<eng::RectTransform>()->stretch(inset);
  auto* img = o->addComponent<eng::Image>();
  img->color = c;
  return img;
}

eng::Image* box(eng::GameObject* parent, std::string name, eng::Color c, eng::Vec2 anchor,
                eng::Vec2 position, eng::Vec2 size) {
  eng::GameObject* o = parent->engine().createObject(std::move(name), &parent->transform());
  o->addComponent<eng::RectTransform>()->place(anchor, position, size);
  auto* img = o->addComponent<eng::Image>();
  img->color = c;
  return img;
}

eng::Text* label(eng::GameObject* parent, std::string name, std::string_view text, int fontSize,
                 eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size, eng::TextAnchor align) {
  eng::GameObject* o = parent->engine().createObject(std::move(name), &parent->transform());
  o->addComponent<eng::RectTransform>()->place(anchor, position, size);
  auto* t = o->addComponent<eng::Text>();
  // Copies the characters, so the caller's view need only last for this call.
  t->text = std::string(text);
  t->fontSize = fontSize;
  t->alignment = align;
  return t;
}

eng::Button* button(eng::GameObject* parent, std::string name, std::string_view caption,
                    eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
  eng::Image* bg = box(parent, std::move(name), eng::Color{0.95f, 0.75f, 0.1f, 1}, anchor, position, size);
  // The Button shares the background's object, so both use one rect.
  eng::GameObject* o = bg->gameObject();
  auto* b = o->addComponent<eng::Button>();
  // Centred with no offset and given the button's full size, so the caption's rect matches the
  // background whatever the button's anchor.
  eng::Text* t = label(o, "Caption", caption, 20, {0.5f, 0.5f}, {0, 0}, size);
  t->color = eng::Color::black();
  t->bold = true;
  return b;
}

}  // namespace platform::overlay
