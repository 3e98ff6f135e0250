// Hit handler on a rival rider's root: counts the player's blows, pays for them and knocks
// the rival down. Its behaviour comes with the rivals in their own step.
#pragma once

#include "engine/component.h"

#include <string>

class newLevelCrashed : public eng::Component {
 public:
  ENG_COMPONENT(newLevelCrashed)
  ~newLevelCrashed() override;

  int count = 0;  // blows taken towards the knock-out

  // A blow of the player's landed; weaponName is "punch", "kick", "bat", "axe", ...
  void opponentAttacked(std::string weaponName);
};
