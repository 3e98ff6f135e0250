#include "scenes/wreck_view.h"

#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/combat/knockOutControl.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

// Whether a child of the rival's root is only seen: it draws something and neither collides nor
// rolls (the wheels, the hit box and the centre of mass stay with the body).
bool onlySeen(eng::GameObject* o) {
  std::vector<eng::Collider*> colliders;
  std::vector<eng::WheelCollider*> wheels;
  std::vector<eng::MeshRenderer*> renderers;
  o->getComponentsInChildren(colliders, true);
  o->getComponentsInChildren(wheels, true);
  o->getComponentsInChildren(renderers, true);
  return colliders.empty() && wheels.empty() && !renderers.empty();
}

}  // namespace

void wreckView::start() {
  body_ = getComponent<eng::RigidBody>();
  for (eng::Transform* c : transform().children())
    if (onlySeen(c->gameObject())) parts_.push_back({c->gameObject(), c->localPosition()});
}

void wreckView::place() {
  for (const Part& p : parts_)
    if (eng::GameObject* o = p.object.get()) o->transform().setLocalPosition(p.rest - eng::Vec3{0, 0, behind_});
}

void wreckView::lateUpdate() {
  const knockOutControl* k = fighter.get();
  const bool down = k && k->crashed;
  const eng::RigidBody* body = body_.get();
  const float bodySpeed = body ? body->velocity().z : 0;
  if (down != down_) {
    down_ = down;
    speed_ = bodySpeed;
    behind_ = 0;
    place();  // back on its body when it rides again
    return;
  }
  if (!down) return;
  const float dt = eng::Time::deltaTime();
  if (dt <= 0) return;
  speed_ *= std::exp(-dt / kSkidTime);
  behind_ = std::clamp(behind_ + (bodySpeed - speed_) * dt, 0.0f, kMostBehind);
  place();
}

}  // namespace scenes
