// Relative luminance and contrast ratio of two colours, as accessibility guidelines define them,
// and a colour laid over another: what the readability checks of the HUD and menus measure.
#pragma once

#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace contrast {

inline float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float luminance(eng::Color c) {
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
inline float ratio(eng::Color a, eng::Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
inline eng::Color over(eng::Color under, eng::Color c) {
  return {under.r + (c.r - under.r) * c.a, under.g + (c.g - under.g) * c.a,
          under.b + (c.b - under.b) * c.a, 1};
}

}  // namespace contrast
