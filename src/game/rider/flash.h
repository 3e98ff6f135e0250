// A pair of indicator lights that blink together: half a second off, half a second on.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class flash : public eng::Component {
 public:
  ENG_COMPONENT(flash)

  static constexpr float kHalfPeriod = 0.5f;  // s of game time

  eng::Ref<eng::GameObject> leftIndicator, rightIndicator;

  void start() override;

 private:
  eng::Routine blink();
};
