/*
 * Places the race camera behind its target once per frame. The yaw eases toward the target's
 * heading plus an offset while the pitch comes straight from its field, and the camera is set back
 * along that rotation from a look point above the target. Changing the target also re-tests its
 * name, because a bone is framed differently from any other object.
 */
#include "game/cameras/camFollow.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/cameras/camShake.h"

#include <cmath>

namespace {
eng::InspectorFields fields{
    {"camFollow.reverse", &camFollow::reverse},
    {"camFollow.gangster", &camFollow::gangster},
};
}  // namespace

void camFollow::setTarget(eng::GameObject* t) {
  target = t;
  player = t;
  isBip01 = t && t->name.find("Bip01") != std::string::npos;
  lastTarget_ = t;
}

void camFollow::start() {
  reverse = false;
  gangster = false;
  lerpTime = 0.25f;
  if (gameObject()->engine().scenes().activeName().find("heavybikeGame") != std::string::npos) {
    intendedxPosition = 0;
    intendedHaight = 3;
    intendedDistance = 6;
  }
  eng::GameObject* t = target.get();
  isBip01 = t && t->name.find("Bip01") != std::string::npos;
  lastTarget_ = t;
  shake_ = getComponent<camShake>();
}

void camFollow::lateUpdate() {
  eng::GameObject* t = target.get();
  if (!t) return;
  if (t != lastTarget_) {  // a target set from outside without setTarget()
    isBip01 = t->name.find("Bip01") != std::string::npos;
    lastTarget_ = t;
  }
  const float dt = eng::Time::deltaTime();
  backAngle = intendedBackAngle;
  // With a blend of 0.25, a change from 3 to 7 gives 4 on the first frame and 4.75 on the next.
  haight += (intendedHaight - haight) * lerpTime;

  eng::Transform& cam = transform();
  const eng::Transform& tt = t->transform();
  const float wantedYaw = tt.localEulerAngles().z + backAngle;
  const float yaw = eng::smoothDampAngle(cam.eulerAngles().y, wantedYaw, yVelocity, smooth, dt);
  const eng::Quat rot = eng::euler(Angle, yaw, 0);
  const eng::Vec3 dir = rot * eng::vec3::back;

  eng::Vec3 look;
  if (isBip01) {
    // A bone gets this fixed close framing: the intended height, distance and sideways offset do
    // not affect its position.
    distance = 0.75f;
    look = tt.position() + eng::Vec3{0, 0.25f, 0};
  } else {
    distance = intendedDistance;
    look = tt.position() + eng::Vec3{0, haight, 0};
  }
  camDistance = std::fabs(distance);
  float a = distance;
  if (lineOfSightMask != 0) {
    eng::RaycastHit hit;
    if (eng::Physics::raycast(look, dir, hit, camDistance, lineOfSightMask)) a = hit.distance;
  }
  eng::Vec3 pos = look + dir * a;
  if (!isBip01) pos += eng::Vec3{intendedxPosition, 0, 0};
  // Added last and to the position only; the next frame starts again from the target, so the shake
  // never builds up.
  if (shake_) pos += shake_->offset();
  cam.setPositionAndRotation(pos, rot);
}
