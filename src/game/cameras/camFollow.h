// The race camera's follower: every frame after the others it places and turns the camera
// from a few "intended" values (height, distance, sideways offset, pitch, yaw offset) that the
// view switcher (PhycamViews) writes.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class camShake;

class camFollow : public eng::Component {
 public:
  ENG_COMPONENT(camFollow)

  // Shared flags of the follower; nothing in the race reads them.
  static inline bool reverse = false;
  static inline bool gangster = false;

  float intendedHaight = 3;        // look point above the target
  float intendedDistance = 3;      // camera behind the look point
  float intendedBackAngle = 270;   // yaw offset (degrees) added to the target's heading
  float intendedxPosition = 0;     // sideways offset of the camera
  eng::Ref<eng::GameObject> target;  // what the camera follows
  eng::Ref<eng::GameObject> player;  // set together with target by the rider and the revival
  float smooth = 0.3f;             // yaw smoothing time (s)
  float distance = 5;
  float haight = 3;
  float Angle = 20;                // pitch (degrees)
  float yVelocity = 0;
  float backAngle = 270;
  float lerpTime = 0.25f;          // per-frame blend factor of the height
  bool isBip01 = false;            // the target is a skeleton bone: followed close and low
  int lineOfSightMask = 0;         // layers that block the view (none)
  float camDistance = 0;

  // Points the camera at a new target (and its player field).
  void setTarget(eng::GameObject* t);

  void start() override;
  void lateUpdate() override;

 private:
  camShake* shake_ = nullptr;
  eng::GameObject* lastTarget_ = nullptr;
};
