// Whether the texts of a screen can be read: each stays on the screen and stands out from what
// is drawn behind it (the images under it in the draw list, laid over each colour the world
// behind the interface can show there). What the HUD, the race panels and the menus are held to.
#pragma once

#include "contrast.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

namespace readability {

// The colour an image paints at a screen point (its sprite's texel tinted by its colour).
inline eng::Color paintAt(const eng::UiDrawItem& item, eng::Vec2 p) {
  auto* img = static_cast<const eng::Image*>(item.graphic);
  eng::Color c = img->color;
  if (!img->sprite.empty())
    if (const eng::Texture* t = eng::Resources::texture(img->sprite)) {
      const int x = static_cast<int>((p.x - item.rect.x) / item.rect.width * static_cast<float>(t->width));
      const int y = static_cast<int>((p.y - item.rect.y) / item.rect.height * static_cast<float>(t->height));
      const eng::Color s = t->pixel(x, y);
      c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
    }
  return c;
}

inline bool under(const eng::GameObject* o, const eng::GameObject* root) {
  for (const eng::Transform* t = &o->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// Checks every text drawn now under `root` on a `w` x `h` screen; `at` names the view in the
// messages. Large or bold-and-large texts need 3:1, the rest 4.5:1. Returns how many texts
// were checked.
inline int expectTextsReadable(eng::Engine& e, const eng::GameObject* root, int w, int h,
                               std::initializer_list<eng::Color> world, const std::string& at) {
  const auto& items = eng::UiSystem::of(e).drawList();
  int checked = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* text = dynamic_cast<const eng::Text*>(items[i].graphic);
    if (!text || text->text.empty() || !under(text->gameObject(), root)) continue;
    const eng::Rect r = items[i].rect;
    const std::string what = "\"" + text->text + "\" (" + text->gameObject()->name + ") at " + at;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
        << what << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    const bool large = text->fontSize >= 24 || (text->bold && text->fontSize >= 19);
    const float need = large ? 3.0f : 4.5f;
    for (float fx : {0.3f, 0.5f, 0.7f}) {
      const eng::Vec2 p{r.x + r.width * fx, r.y + r.height * 0.5f};
      for (eng::Color back : world) {
        for (size_t j = 0; j < i; ++j)
          if (items[j].rect.contains(p) && dynamic_cast<const eng::Image*>(items[j].graphic))
            back = contrast::over(back, paintAt(items[j], p));
        const float ratio = contrast::ratio(text->color, back);
        EXPECT_GE(ratio, need) << what << " over (" << back.r << ", " << back.g << ", " << back.b
                               << "): contrast " << ratio;
        if (ratio < need) break;
      }
    }
    ++checked;
  }
  return checked;
}

// Under the keys' focus or the mouse a button is drawn 20% nearer white; its caption must still
// read on that lighter shade (3:1 for a large or bold-and-large caption, else 4.5:1), over each
// colour of the world behind a see-through button.
inline void expectFocusedButtonsReadable(const eng::GameObject* root, std::initializer_list<eng::Color> world,
                                         const std::string& view) {
  std::vector<eng::Button*> buttons;
  root->getComponentsInChildren(buttons);
  for (eng::Button* b : buttons) {
    auto* img = b->gameObject()->getComponent<eng::Image>();
    if (!b->gameObject()->activeInHierarchy() || !b->interactable || !img || img->color.a < 0.5f) continue;
    const eng::Color c = img->color;
    const eng::Color lit = eng::lerp(c, eng::Color{1, 1, 1, c.a}, 0.2f);
    std::vector<eng::Text*> texts;
    b->gameObject()->getComponentsInChildren(texts);
    for (const eng::Text* t : texts) {
      // The button's own caption; a text on a badge of its own has that badge behind it.
      if (t->text.empty() || !t->gameObject()->activeInHierarchy() ||
          t->transform().parent() != &b->transform())
        continue;
      // A caption set under or beside its button has the world behind it, not the button.
      const auto* tr = t->gameObject()->getComponent<eng::RectTransform>();
      const auto* br = b->gameObject()->getComponent<eng::RectTransform>();
      if (!tr || !br || !br->screenRect().contains(tr->screenRect().center())) continue;
      const bool large = t->fontSize >= 24 || (t->bold && t->fontSize >= 19);
      for (eng::Color back : world) {
        const float ratio = contrast::ratio(t->color, contrast::over(back, lit));
        EXPECT_GE(ratio, large ? 3.0f : 4.5f) << view << ": \"" << t->text << "\" on the focused "
                                              << b->gameObject()->name << ": contrast " << ratio;
      }
    }
  }
}

// A label one line high must hold its text on that line. The width is estimated from the
// advances of the font (DejaVu Sans) by kind of character, close enough to catch a caption that
// breaks over two lines.
inline float estimatedWidth(const eng::Text& t) {
  float em = 0;
  for (const char c : t.text) {
    em += c == ' ' ? 0.32f
          : std::strchr("iljI.,:;!|'", c) ? 0.28f
          : std::strchr("ftr", c) ? 0.4f
          : std::strchr("mwMW", c) ? 0.9f
          : std::isupper(static_cast<unsigned char>(c)) ? 0.66f
          : std::isdigit(static_cast<unsigned char>(c)) ? 0.64f
                                                         : 0.52f;
  }
  return em * t.fontSize * (t.bold ? 1.1f : 1.f);
}

// Every one-line label under `root` (shown or not) is wide enough for its text.
inline void expectLabelsFit(const eng::GameObject* root, const std::string& view) {
  std::vector<eng::Text*> texts;
  root->getComponentsInChildren(texts);
  for (eng::Text* t : texts) {
    const eng::Rect box = t->gameObject()->getComponent<eng::RectTransform>()->localRect();
    if (t->text.empty() || box.height >= 2 * t->fontSize || t->text.find('\n') != std::string::npos) continue;
    EXPECT_LE(estimatedWidth(*t), box.width) << view << ": \"" << t->text << "\" (" << t->gameObject()->name
                                             << ") does not fit its " << box.width << "-wide label";
  }
}

// Where a text's letters lie on the screen (pixels, origin bottom-left): the estimated width of
// its longest line placed by its alignment inside its box, a font size high for each line.
inline eng::Rect glyphBox(const eng::UiDrawItem& item) {
  const auto* t = static_cast<const eng::Text*>(item.graphic);
  float widest = 0;
  int lines = 0;
  for (size_t from = 0; from <= t->text.size(); ++lines) {
    const size_t end = std::min(t->text.find('\n', from), t->text.size());
    eng::Text line;
    line.text = t->text.substr(from, end - from);
    line.fontSize = t->fontSize;
    line.bold = t->bold;
    widest = std::max(widest, estimatedWidth(line));
    from = end + 1;
  }
  const eng::Rect r = item.rect;
  const float w = std::min(r.width, widest * item.scale);
  const float h = std::min(r.height, static_cast<float>(t->fontSize * lines) * item.scale);
  const int column = static_cast<int>(t->alignment) % 3;  // left, centre, right
  const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
  return {x, r.y + (r.height - h) / 2, w, h};
}

// No two texts in sight under `root` put their letters over each other (a text wholly under an
// opaque image drawn after it is out of sight).
inline void expectTextsApart(eng::Engine& e, const eng::GameObject* root, const std::string& at) {
  const auto& items = eng::UiSystem::of(e).drawList();
  auto covers = [](const eng::Rect& o, const eng::Rect& i) {
    return o.x <= i.x && o.y <= i.y && o.xMax() >= i.xMax() && o.yMax() >= i.yMax();
  };
  std::vector<std::pair<const eng::Text*, eng::Rect>> boxes;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* t = dynamic_cast<const eng::Text*>(items[i].graphic);
    if (!t || t->text.empty() || !under(t->gameObject(), root)) continue;
    const eng::Rect g = glyphBox(items[i]);
    bool hidden = false;
    for (size_t j = i + 1; j < items.size() && !hidden; ++j)
      if (const auto* img = dynamic_cast<const eng::Image*>(items[j].graphic))
        hidden = img->color.a >= 0.9f && covers(items[j].rect, g);
    if (!hidden) boxes.emplace_back(t, g);
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const eng::Rect& a = boxes[i].second;
      const eng::Rect& b = boxes[j].second;
      const bool meet = a.x < b.xMax() - 1 && b.x < a.xMax() - 1 && a.y < b.yMax() - 1 && b.y < a.yMax() - 1;
      EXPECT_FALSE(meet) << at << ": \"" << boxes[i].first->text << "\" (" << boxes[i].first->gameObject()->name
                         << ") runs into \"" << boxes[j].first->text << "\" (" << boxes[j].first->gameObject()->name << ")";
    }
}

}  // namespace readability
