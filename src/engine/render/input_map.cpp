#include "engine/render/input_map.h"

#include <SDL.h>

#include <cmath>

namespace render {

eng::Key keyFromScancode(int sc) {
  using eng::Key;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    default: return Key::None;
  }
}

eng::Key keyFromControllerButton(int b) {
  using eng::Key;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return Key::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START: return Key::Return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    default: return Key::None;
  }
}

float stickValue(int axis) {
  constexpr float kDead = 0.15f;
  const float v = eng::clamp(static_cast<float>(axis) / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(v) < kDead) return 0;
  // Rescale past the dead zone so the stick still reaches 1.
  return eng::sign(v) * (std::fabs(v) - kDead) / (1 - kDead);
}

eng::Vec3 accelerometerToLandscape(const float d[3], bool flipped) {
  // SDL reports the reaction to gravity (+9.81 on the axis pointing up) in the device's
  // portrait axes; the game reads gravity itself in g, along the landscape screen's axes.
  // Landscape turns the device's +y (its top) into the screen's right.
  const float g = SDL_STANDARD_GRAVITY;
  eng::Vec3 a{-d[1] / g, d[0] / g, -d[2] / g};
  if (flipped) {
    a.x = -a.x;
    a.y = -a.y;
  }
  return a;
}

float TiltInput::update(float target, float dt) {
  value_ = eng::moveTowards(value_, eng::clamp(target, -1.0f, 1.0f), kRate * std::max(0.0f, dt));
  return value_;
}

}  // namespace render
