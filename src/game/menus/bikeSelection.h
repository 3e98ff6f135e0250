// The garage's choices that outlive a scene: which bike rides, and which way the garage opens
// when the player comes back from a race. On a scene object it also sets time scale 1.
#pragma once

#include "engine/component.h"

class bikeSelection : public eng::Component {
 public:
  ENG_COMPONENT(bikeSelection)
  // Defined in the source file (which also registers them in the inspector), so every
  // program that reads them links the registration too.
  static int bikeCount;        // 1 heavy bike (default), 2 harley
  static bool backToMode;      // open the garage straight on level selection
  static bool backFromLevel;   // came back from a level through next-level

  void start() override;
};
