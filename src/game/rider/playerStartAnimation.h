// A show piece on a bike model: it accelerates, lights the nitro and drifts off with smoke.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <string>

namespace eng {
class Animation;
}

class playerStartAnimation : public eng::Component {
 public:
  ENG_COMPONENT(playerStartAnimation)
  playerStartAnimation();

  std::string accelerate = "accelerate", drift = "drift";  // clips on this object
  eng::Ref<eng::GameObject> nitro, smoke, skid;

  void driftBike();
  void smokeoff();

  void start() override;

 private:
  eng::Routine show();
  eng::Animation* anim_ = nullptr;
};
