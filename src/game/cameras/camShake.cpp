#include "game/cameras/camShake.h"

#include "engine/time.h"

#include <cmath>

void camShake::shake(float amount, float duration) {
  amount_ = amount;
  remaining_ = duration;
}

void camShake::stop() {
  remaining_ = 0;
  offset_ = {0, 0, 0};
}

void camShake::update() {
  if (remaining_ <= 0) return;
  remaining_ -= eng::Time::deltaTime();
  if (remaining_ <= 0) {
    stop();
    return;
  }
  // Deterministic wobble from the clock, so a shake never draws from the race's random
  // numbers (replays stay exact whether or not a camera is shaking).
  const float t = eng::Time::time() * 60.0f;
  offset_ = eng::Vec3{std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0} * amount_;
}
