// How desktop devices become the engine's input: key codes, controller buttons, the stick and
// the phone's accelerometer, and the eased tilt that keys produce. Free of SDL types so it can
// be tested without a window.
#pragma once

#include "engine/input.h"
#include "engine/math.h"

namespace render {

// SDL scancode -> engine key (Key::None for keys the game does not see).
eng::Key keyFromScancode(int scancode);
// SDL game-controller button -> the key it stands for when no on-screen button takes it.
eng::Key keyFromControllerButton(int button);
// A stick axis (-32768..32767) -> -1..1 with a dead zone in the middle.
float stickValue(int axis);
// SDL accelerometer data (m/s^2, device axes, portrait-natural phone) -> the engine's
// acceleration in g for a landscape screen: x to the right of the screen, y up the screen,
// z out of it, reading (0, 0, -1) when lying flat face up.
eng::Vec3 accelerometerToLandscape(const float data[3], bool flipped);

// Keys tilt fully while held, but the reading eases there (and back) like a real tilt does.
class TiltInput {
 public:
  static constexpr float kRate = 6.0f;  // tilt units per second
  // `target` in -1..1 (keys or stick); dt in seconds. Returns the eased reading.
  float update(float target, float dt);
  float value() const { return value_; }

 private:
  float value_ = 0;
};

}  // namespace render
