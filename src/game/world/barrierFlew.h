// On a barrier: when the bike comes within 3 units it is sent flying (tagged "barrel") and the
// rider is knocked; switched off 3 s later.
#pragma once

#include "engine/component.h"

class heavyBikeTurnControls;
class turnLevelcontrols;

class barrierFlew : public eng::Component {
 public:
  ENG_COMPONENT(barrierFlew)
  barrierFlew();

  bool forceonce = false;
  eng::Transform* player = nullptr;  // the player's bike (the object tagged "Player" if unset)
  heavyBikeTurnControls* heavyBikeScript = nullptr;
  turnLevelcontrols* harleyBikescript = nullptr;
  int levelID = -1;  // 0 harley, 1 heavy bike

  static constexpr float kReach = 3.0f;

  void start() override;
  void update() override;
  void hide();
};
