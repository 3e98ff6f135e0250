/*
 * Widens the camera's vertical field of view on screens narrower than the reference, so the width
 * seen stays the same until the 120 degree cap.
 */
#include "game/cameras/holdSideView.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"

float holdSideView::fieldOfViewFor(float aspect) const {
  if (!(aspect > 0) || aspect >= referenceAspect) return fieldOfView;
  constexpr float kDeg = 3.14159265f / 180.f;
  // For 60 degrees, reference aspect 2 and screen aspect 1, the half width is 49.1 degrees and the
  // result about 98.2.
  const float halfWide = std::atan(std::tan(fieldOfView * 0.5f * kDeg) * referenceAspect);
  return std::min(2 * std::atan(std::tan(halfWide) / aspect) / kDeg, 120.f);
}

void holdSideView::start() {
  if (!gameObject()->getComponent<eng::Camera>()) {
    eng::logLine("holdSideView: " + gameObject()->name + " has no camera");
    return;
  }
  apply();
}

void holdSideView::apply() {
  auto* cam = gameObject()->getComponent<eng::Camera>();
  if (!cam) return;
  const int h = eng::Screen::height();
  // A zero height passes 0, which yields the unwidened angle.
  cam->fieldOfView = fieldOfViewFor(h > 0 ? static_cast<float>(eng::Screen::width()) / static_cast<float>(h) : 0);
}
