// What flies out of a gun when it has no physics body: moves by its velocity, falls by
// `gravity` and removes itself after `lifetime`.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class projectileMover : public eng::Component {
 public:
  ENG_COMPONENT(projectileMover)
  eng::Vec3 velocity{0, 0, 0};  // units per second
  float gravity = 0;            // units per second squared, downwards
  float lifetime = 0.6f;        // s

  void update() override;

 private:
  float age_ = 0;
};
