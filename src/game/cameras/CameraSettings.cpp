/*
 * Turns a chase camera and then places it, once a frame. The yaw eases towards the target's, and
 * the position is worked out backwards from the new facing, so the rotation has to be set before
 * the position. Without a target the camera stays where it is.
 */
#include "game/cameras/CameraSettings.h"

#include "engine/inspector.h"

bool CameraSettings::reverse = false;
bool CameraSettings::rampstart = false;
bool CameraSettings::rampstart2 = false;
bool CameraSettings::rampstart3 = false;
bool CameraSettings::jumpstart = false;
bool CameraSettings::jumpstart2 = false;
bool CameraSettings::jumpstart3 = false;

namespace {
eng::InspectorFields fields{
    {"CameraSettings.reverse", &CameraSettings::reverse},
    {"CameraSettings.rampstart", &CameraSettings::rampstart},
    {"CameraSettings.rampstart2", &CameraSettings::rampstart2},
    {"CameraSettings.rampstart3", &CameraSettings::rampstart3},
    {"CameraSettings.jumpstart", &CameraSettings::jumpstart},
    {"CameraSettings.jumpstart2", &CameraSettings::jumpstart2},
    {"CameraSettings.jumpstart3", &CameraSettings::jumpstart3},
};
}  // namespace

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/time.h"

void CameraSettings::start() {
  reverse = rampstart = rampstart2 = rampstart3 = false;
}

void CameraSettings::lateUpdate() {
  eng::GameObject* g = target.get();
  if (!g) return;
  backAngle = 0;
  haight = 1;
  eng::Transform& t = transform();
  const eng::Transform& tt = g->transform();
  const float yaw = eng::smoothDampAngle(t.eulerAngles().y, tt.eulerAngles().y, yVelocity, smooth,
                                         eng::Time::deltaTime());
  t.setEulerAngles({Angle, yaw, 0});
  const eng::Vec3 origin = tt.position() + eng::Vec3{0, haight, 0};
  // Read after setEulerAngles, so the offset follows this frame's smoothed yaw and the pitch.
  const eng::Vec3 back = -t.forward();
  float reach = distance;
  eng::RaycastHit hit;
  // A zero mask skips the ray and keeps the full distance. With distance 5 and a hit at 2, the
  // camera sits 2 units out.
  if (lineOfSightMask != 0 && eng::Physics::raycast(origin, back, hit, distance, lineOfSightMask))
    reach = hit.distance;
  t.setPosition(origin + back * reach);
}
