// What flies out of a gun when it has no physics body: moves by its velocity, falls by
// `gravity` and switches itself off after `lifetime` (for its pool to use again); each time it
// is switched on it starts over.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class projectileMover : public eng::Component {
 public:
  ENG_COMPONENT(projectileMover)
  eng::Vec3 velocity{0, 0, 0};  // units per second
  float gravity = 0;            // units per second squared, downwards
  float lifetime = 0.6f;        // s

  void onEnable() override;
  void update() override;

 private:
  float age_ = 0;
};
