/*
 * Raises a text in the world while its age grows and draws it in the GUI pass, fading in step with
 * that age.
 */
#include "game/combat/scorePopupText.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/time.h"

#include <algorithm>

void scorePopupText::update() {
  age_ += eng::Time::deltaTime();
  eng::Vec3 p = transform().position();
  p.y += rise * eng::Time::deltaTime();
  transform().setPosition(p);
  if (age_ < lifetime) return;
  if (putAway_)
    gameObject()->setActive(false);
  else
    gameObject()->engine().destroy(gameObject());
}

void scorePopupText::onGui() {
  const eng::Camera* cam = eng::Camera::main();
  if (!cam || text.empty()) return;
  const eng::Vec3 s = cam->worldToScreenPoint(transform().position());
  // A point behind the camera has no proper place on the screen, so nothing is drawn.
  if (s.z <= 0) return;
  const float h = static_cast<float>(eng::Screen::height());
  // 40 becomes 60 on a screen 1080 high; very small screens stop at 8.
  const int px = std::max(8, static_cast<int>(static_cast<float>(fontSize) * h / 720.0f));
  eng::Color c{std::min(color.r, 1.0f), std::min(color.g, 1.0f), std::min(color.b, 1.0f),
               std::min(color.a, 1.0f)};
  c.a *= std::clamp(1 - age_ / lifetime, 0.0f, 1.0f);
  const float w = static_cast<float>(px) * 4;
  // Screen y counts upwards and GUI y downwards, hence h - s.y.
  eng::Gui::label({s.x - w / 2, h - s.y - static_cast<float>(px), w, static_cast<float>(px) * 2},
                  text, px, c, eng::GuiAlign::MiddleCenter);
}
