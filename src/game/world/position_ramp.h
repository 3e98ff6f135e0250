// On each ramp: pulls a bike that arrives slightly off the ramp's centre onto its track and
// starts the take-off; switches the ramp off once it is far behind the bike.
#pragma once

#include "engine/component.h"

class heavyBikeTurns;
class tiltControl;

class position_ramp : public eng::Component {
 public:
  ENG_COMPONENT(position_ramp)
  position_ramp();

  eng::GameObject* player = nullptr;  // the bike root (tagged "Player")
  float pos = 0;       // lateral target: ramp x - 0.15, or ramp x + 0.15 once met from the right
  float rightPos = 0;  // ramp x + 0.15
  bool movePlayer = false;

  void start() override;
  void update() override;

 private:
  heavyBikeTurns* bike_ = nullptr;
  tiltControl* steering_ = nullptr;
};
