// Keeps a camera's view as wide as it is on a 16:9 screen on narrower ones (4:3 tablets, square
// windows): there the camera opens its vertical angle so what stands at the sides of the stage
// stays in sight, instead of slipping under the interface at the screen's edges. On screens as
// wide or wider the camera keeps its own angle.
#pragma once

#include "engine/component.h"

class holdSideView : public eng::Component {
 public:
  ENG_COMPONENT(holdSideView)
  float fieldOfView = 45;             // vertical degrees at `referenceAspect` and wider
  float referenceAspect = 16.f / 9.f;

  // The vertical angle that shows the reference's width at `aspect` (width / height).
  float fieldOfViewFor(float aspect) const;

  void start() override;
  void lateUpdate() override { apply(); }

 private:
  void apply();
};
