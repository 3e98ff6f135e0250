// A ramp road: places its ramps along the road at fixed steps (16 of 300, then 9 of 250), the
// first two on set slots and the rest dealt at random onto the remaining ones. Slots are local z
// under `hurdlesParent`.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <vector>

class rampManagment : public eng::Component {
 public:
  ENG_COMPONENT(rampManagment)
  rampManagment();

  std::vector<float> Zpos;
  std::vector<eng::Transform*> hurdles;
  eng::Ref<eng::GameObject> hurdlesParent;
  float zPosition = 0;
  int totalPosition = 0;

  void start() override;
  // A ramp road kept outside this object's tree goes with it.
  void onDestroy() override;
  void SetzPosition();
  void placeHurdles();
};
