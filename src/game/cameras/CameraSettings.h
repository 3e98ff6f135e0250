// Shared flags of the plain chase camera used by the menu scenes. The rider's respawn clears
// them; the camera itself comes with the menu cameras in their own step.
#pragma once

class CameraSettings {
 public:
  // Defined (and registered in the inspector) in the source file.
  static bool reverse;
  static bool rampstart;
  static bool rampstart2;
  static bool rampstart3;
  static bool jumpstart;
  static bool jumpstart2;
  static bool jumpstart3;
};
