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
#include <initializer_list>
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

}  // namespace readability
