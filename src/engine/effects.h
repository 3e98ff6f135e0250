// Screen effects a camera can carry. Plain data like the rest of graphics.h: the renderer
// looks for them on the camera it draws through.
#pragma once

#include "engine/component.h"

namespace eng {

// Smears fast motion: each drawn frame keeps `amount` of the previous one (0 none, 0.9 heavy).
// Switched on and off with setEnabled; it costs nothing while off.
class MotionBlur : public Component {
 public:
  ENG_COMPONENT(MotionBlur)
  float amount = 0.45f;
};

}  // namespace eng
