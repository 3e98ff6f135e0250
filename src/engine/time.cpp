/*
 * Bounds the clock's settings, so that a step length is never zero or negative, and returns the
 * clock to its starting state.
 */
#include "engine/time.h"

namespace eng {

void Time::setFixedDeltaTime(float seconds) {
  // NaN fails the comparison and becomes the floor as well.
  fixedDeltaTime_ = seconds > 0.0001f ? seconds : 0.0001f;
}

void Time::setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }

void Time::reset() {
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  time_ = 0;
  fixedTime_ = 0;
  realTime_ = 0;
  appTime_ = 0;
  fixedDeltaTime_ = kDefaultFixedDeltaTime;
  timeScale_ = 1;
  frameCount_ = 0;
  stepCount_ = 0;
  inFixedStep_ = false;
}

}  // namespace eng
