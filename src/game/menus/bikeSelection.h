// The garage's choices that outlive a scene. Only the shared fields exist so far; the garage
// itself comes in its own step.
#pragma once

class bikeSelection {
 public:
  // Defined in the source file (which also registers them in the inspector), so every
  // program that reads them links the registration too.
  static int bikeCount;        // 1 heavy bike (default), 2 harley
  static bool backToMode;      // open the garage straight on level selection
  static bool backFromLevel;
};
