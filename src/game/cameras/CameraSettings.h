// The plain chase camera of the menu stage: it swings round behind its target, pitched down by
// `Angle`, and pulls in where something stands between the target and it. Its shared ramp and
// jump flags are cleared at start and by the rider's respawn and never set, so it always runs
// in its plain mode.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class CameraSettings : public eng::Component {
 public:
  ENG_COMPONENT(CameraSettings)
  // Defined (and registered in the inspector) in the source file.
  static bool reverse;
  static bool rampstart;
  static bool rampstart2;
  static bool rampstart3;
  static bool jumpstart;
  static bool jumpstart2;
  static bool jumpstart3;

  eng::Ref<eng::GameObject> target;
  float smooth = 0.3f;    // s, yaw smoothing time
  float distance = 5;     // units behind the target
  float haight = 1;       // ray origin above the target
  float Angle = 20;       // pitch, degrees
  float yVelocity = 0;
  float backAngle = 0;
  int lineOfSightMask = 0;  // layers that pull the camera in (none by default)

  void start() override;
  void lateUpdate() override;
};
