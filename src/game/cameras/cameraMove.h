// The menu stage's cameras: the garage camera that glides between bike spots, the camera that
// hangs behind a marker, the orbiting cameras.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <vector>

// Glides to the current spot and turns to look at its bike.
class cameraMove : public eng::Component {
 public:
  ENG_COMPONENT(cameraMove)
  static constexpr float kSmoothTime = 0.2f;  // s
  static inline cameraMove* instance = nullptr;

  std::vector<eng::Ref<eng::GameObject>> carsTar;  // what to look at, one per spot
  std::vector<eng::Ref<eng::GameObject>> cameras;  // where to stand, one per spot
  eng::Ref<eng::GameObject> Target, camera1;       // the current pair
  bool move = false;
  eng::Vec3 velocity{0, 0, 0};
  float RotationSpeed = 4;

  cameraMove();
  void awake() override;
  void onDestroy() override;
  void update() override;
  // Makes spot `carNum` current (a number beyond the spots is ignored, with a log line).
  void cameraSwitchFtn(int carNum);
  void moveToward() { move = true; }
};

// Stands `distance` units behind its target, looking at it.
class missionCamera : public eng::Component {
 public:
  ENG_COMPONENT(missionCamera)
  eng::Ref<eng::GameObject> target;
  int distance = 5;
  void start() override;
  void lateUpdate() override;
};

// Circles its target slowly: looks at it and slides sideways every physics step.
class rotateAround : public eng::Component {
 public:
  ENG_COMPONENT(rotateAround)
  static constexpr float kPitch = 30.5f;
  eng::Ref<eng::GameObject> targetObj;
  int speed = 5;
  void fixedUpdate() override;
};

// Turns about the vertical axis through its target's position.
class Rotate1 : public eng::Component {
 public:
  ENG_COMPONENT(Rotate1)
  eng::Ref<eng::GameObject> Target;
  float RotationFactor = 5;  // degrees per second
  void lateUpdate() override;
};
