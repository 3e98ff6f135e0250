// Rigid bodies: the component side. The Bullet body is made by the world before the next step.
#include "engine/physics/core.h"

#include <algorithm>

namespace eng {

RigidBody::RigidBody() : impl_(std::make_unique<Impl>()) {
  // A body whose colliders turn solid mid-race (a knocked prop set free) lists them without
  // allocating then.
  impl_->parts.reserve(4);
}

// Goes through the cached world pointer, which stays unused for a body that was never registered.
RigidBody::~RigidBody() {
  if (impl_->registered && impl_->world) impl_->world->removeBody(this);
}

void RigidBody::awake() { impl_->world = &PhysicsWorld::of(gameObject()->engine()).core(); }

void RigidBody::onEnable() {
  impl_->world = &PhysicsWorld::of(gameObject()->engine()).core();
  impl_->world->addBody(this);
}

void RigidBody::onDisable() {
  if (impl_->world) impl_->world->removeBody(this);
}

void RigidBody::setMass(float kg) {
  // The floor keeps the mass above zero, because the ratio below and the impulse code divide by
  // it.
  const float m = std::max(kg, 1e-4f);
  if (m == mass_) return;
  const float ratio = m / mass_;
  mass_ = m;
  auto& B = *impl_;
  if (B.inWorld && !kinematic_) {
    // Same shape, same distribution: the inertia scales with the mass.
    B.rb->setMassProps(m, B.rb->getLocalInertia() * ratio);
    // setMassProps changes only the local inverse inertia; addTorque() reads the world-space one,
    // which has to be recomputed from it.
    B.rb->updateInertiaTensor();
    B.world->applyBodyFlags(this);  // gravity is stored as a force
  } else if (B.registered) {
    B.world->bodyChanged(this);
  }
}

void RigidBody::setDrag(float d) { drag_ = std::max(d, 0.0f); }
void RigidBody::setAngularDrag(float d) { angularDrag_ = std::max(d, 0.0f); }
void RigidBody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(w, 0.0f); }

void RigidBody::setKinematic(bool k) {
  if (k == kinematic_) return;
  if (impl_->inWorld && !kinematic_) {
    impl_->linVel = velocity();
    impl_->angVel = angularVelocity();
  }
  kinematic_ = k;
  // A kinematic body keeps no stored velocity, and the velocity setters ignore calls until it is
  // dynamic again.
  if (k) impl_->linVel = impl_->angVel = Vec3(0, 0, 0);
  if (impl_->registered) impl_->world->bodyChanged(this);
}

void RigidBody::setUseGravity(bool g) {
  useGravity_ = g;
  if (impl_->registered) impl_->world->bodyFlagsChanged(this);
}

void RigidBody::setConstraints(uint32_t c) {
  constraints_ = c & kFreezeAll;
  if (!impl_->registered) return;
  impl_->world->bodyFlagsChanged(this);
  if (impl_->inWorld && !kinematic_) {
    btRigidBody* rb = impl_->rb.get();
    // Strips motion the body already had along axes whose factor is 0: with a factor of (1, 0, 1),
    // a velocity of (3, 2, 5) becomes (3, 0, 5). It follows bodyFlagsChanged() so that the world
    // has heard of the new mask first.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
}

void RigidBody::setCenterOfMass(Vec3 local) {
  centerOfMass_ = local;
  // The flag tells a centre deliberately set to (0, 0, 0) from one that was never set.
  centerOfMassSet_ = true;
  if (impl_->registered) impl_->world->bodyChanged(this);
}

Vec3 RigidBody::velocity() const {
  if (impl_->inWorld && !kinematic_) return toVec(impl_->rb->getLinearVelocity());
  if (impl_->inWorld) return toVec(impl_->rb->getLinearVelocity());  // derived from its motion
  return impl_->linVel;
}

void RigidBody::setVelocity(Vec3 v) {
  if (kinematic_) return;  // a kinematic body moves only where it is put
  // The stored copy is what velocity() returns while no Bullet body is in the world.
  impl_->linVel = v;
  if (impl_->inWorld) {
    impl_->rb->setLinearVelocity(toBt(v) * impl_->rb->getLinearFactor());
    impl_->rb->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (impl_->inWorld) return toVec(impl_->rb->getAngularVelocity());
  return impl_->angVel;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  if (kinematic_) return;
  const float n = magnitude(w);
  // Scales the whole vector, so the spin axis is kept: a speed of 10 with a limit of 7 is
  // multiplied by 0.7.
  if (n > maxAngularVelocity_ && n > 0) w *= maxAngularVelocity_ / n;
  impl_->angVel = w;
  if (impl_->inWorld) {
    impl_->rb->setAngularVelocity(toBt(w) * impl_->rb->getAngularFactor());
    impl_->rb->activate(true);
  }
}

Vec3 RigidBody::position() const {
  if (impl_->inWorld) {
    const btTransform& p = impl_->rb->getWorldTransform();
    // Bullet places a body by its centre of mass, so the rotated offset is taken off to get the
    // object's origin. Unrotated, with an offset of (0, 0.5, 0) and a Bullet height of 2, the
    // origin is at 1.5.
    return toVec(p.getOrigin()) - toQuat(p.getRotation()) * impl_->comOffset;
  }
  return transform().position();
}

Quat RigidBody::rotation() const {
  if (impl_->inWorld) return toQuat(impl_->rb->getWorldTransform().getRotation());
  return transform().rotation();
}

namespace {
// Moves the Bullet body to the transform's pose at once. The interpolation pose is set too, so
// that no blend from the old place remains, and the bounds are refreshed so that broadphase
// queries find the body before the next step.
void teleport(RigidBody::Impl& B, const Transform& t, PhysicsCore* world) {
  if (!B.inWorld) return;
  const btTransform pose = B.bodyPose(t);
  B.rb->setWorldTransform(pose);
  B.rb->setInterpolationWorldTransform(pose);
  B.rb->activate(true);
  world->world.updateSingleAabb(B.rb.get());
}
}  // namespace

void RigidBody::setPosition(Vec3 p) {
  // The transform must be written first, since teleport() derives the Bullet pose from it.
  transform().setPosition(p);
  teleport(*impl_, transform(), impl_->world);
}

void RigidBody::setRotation(Quat q) {
  transform().setRotation(q);
  teleport(*impl_, transform(), impl_->world);
}

void RigidBody::movePosition(Vec3 p) {
  if (!kinematic_) {
    setPosition(p);
    return;
  }
  // Only the request is recorded here, and a second call before it is used replaces the first. The
  // flag is needed because any position, even zero, is a valid target.
  impl_->hasMovePos = true;
  impl_->movePos = p;
  wakeUp();
}

void RigidBody::moveRotation(Quat q) {
  if (!kinematic_) {
    setRotation(q);
    return;
  }
  impl_->hasMoveRot = true;
  impl_->moveRot = glm::normalize(q);
  wakeUp();
}

// Force and Acceleration add to a sum and leave velocity() unchanged for now, while Impulse and
// VelocityChange alter it at once. An impulse of 10 on 5 kg adds 2 m/s.
void RigidBody::addForce(Vec3 f, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: impl_->force += f; break;
    case ForceMode::Acceleration: impl_->force += f * mass_; break;
    case ForceMode::Impulse: setVelocity(velocity() + f / mass_); break;
    case ForceMode::VelocityChange: setVelocity(velocity() + f); break;
  }
}

void RigidBody::addRelativeForce(Vec3 localF, ForceMode mode) { addForce(rotation() * localF, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  if (kinematic_) return;
  if (impl_->registered) impl_->world->flushPending();  // the centre of mass must be known
  const Vec3 com = impl_->inWorld ? toVec(impl_->rb->getWorldTransform().getOrigin())
                                  : transform().position() + transform().rotation() * impl_->comOffset;
  // The lever arm runs from the centre of mass, not from the object's origin; a force through that
  // centre gives no torque.
  const Vec3 t = cross(worldPoint - com, f);
  addForce(f, mode);
  switch (mode) {
    case ForceMode::Force: impl_->torque += t; break;
    case ForceMode::Acceleration: impl_->torque += t * mass_; break;
    case ForceMode::Impulse: addTorque(t, ForceMode::Impulse); break;
    // Multiplying by the mass turns the velocity change into an impulse. For f = (0, 0, 2) applied
    // one metre to the right of the centre of a 3 kg body, t is (0, -2, 0) and the angular impulse
    // (0, -6, 0).
    case ForceMode::VelocityChange: addTorque(t * mass_, ForceMode::Impulse); break;
  }
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: impl_->torque += t; break;
    // Summed apart from torque because an angular acceleration does not depend on the inertia.
    case ForceMode::Acceleration: impl_->angularAccel += t; break;
    case ForceMode::Impulse:
      // Pending work is flushed first so that a body waiting to be made can use its real inertia
      // below.
      if (impl_->registered) impl_->world->flushPending();
      if (impl_->inWorld) {
        setAngularVelocity(angularVelocity() + toVec(impl_->rb->getInvInertiaTensorWorld() * toBt(t)));
      } else {
        setAngularVelocity(angularVelocity() + t / (0.1f * mass_));  // until its shape is known
      }
      break;
    case ForceMode::VelocityChange: setAngularVelocity(angularVelocity() + t); break;
  }
}

void RigidBody::wakeUp() {
  if (impl_->inWorld) impl_->rb->activate(true);
}

// A body that is not in the world reads as awake.
bool RigidBody::isSleeping() const { return impl_->inWorld && !impl_->rb->isActive(); }

}  // namespace eng
