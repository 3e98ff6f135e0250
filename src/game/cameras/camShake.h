// A short shake of the race camera (mine and rocket blasts). The follower adds the offset
// after it has placed the camera.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class camShake : public eng::Component {
 public:
  ENG_COMPONENT(camShake)

  // Shakes by up to `amount` units for `duration` seconds of game time.
  void shake(float amount, float duration);
  void stop();
  bool shaking() const { return remaining_ > 0; }
  // Offset to add to the camera's position this frame (zero when not shaking).
  eng::Vec3 offset() const { return offset_; }

  void update() override;

 private:
  float amount_ = 0;
  float remaining_ = 0;
  eng::Vec3 offset_{0, 0, 0};
};
