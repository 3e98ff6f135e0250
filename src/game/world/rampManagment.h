// A ramp road: places its ramps along the road at fixed steps (16 of 300, then 9 of 250), the
// first two on set slots and the rest dealt at random onto the remaining ones. Slots are local z
// under `hurdlesParent`. Only slots before the level's finish (with room to land) take a ramp: a
// ramp with no such slot left is switched off.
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
  float finishZ = 1e9f;  // world z of the level's finish, read at start

  static constexpr float kRunOut = 40;  // a ramp lies at least this far before the finish

  void start() override;
  // A ramp road kept outside this object's tree goes with it.
  void onDestroy() override;
  void SetzPosition();
  void placeHurdles();
};
