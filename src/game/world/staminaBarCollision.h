// A stamina bar floating over the road of the stunt scenes: it jumps ahead by a distance that
// grows with the selected bike whenever the rider passes it. Collecting it belongs to the
// rider's stunt logic.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <array>

class staminaBarCollision : public eng::Component {
 public:
  ENG_COMPONENT(staminaBarCollision)

  static constexpr float kHeight = 0.7293835f;  // y of a recycled bar

  std::array<float, 4> xAxisLanes{};
  eng::Ref<eng::GameObject> player;  // the bike; its rider model in the stunt scenes
  float distance = 400;

  // How far ahead the bar recycles for a bike number (1..10); 400 for any other.
  static float distanceFor(int bikeCount);

  void start() override;
  void update() override;
};

// On the shield effect: rides with the bike.
class shieldPosition : public eng::Component {
 public:
  ENG_COMPONENT(shieldPosition)
  eng::Ref<eng::GameObject> bike;
  void lateUpdate() override;
};
