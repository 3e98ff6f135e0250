// Wheel colliders: one suspension ray per wheel and a tyre force on the body at the contact.
//
// The model, per step and grounded wheel (n = grounded wheels of the body, m_d = the body's
// effective mass at the contact along direction d, shared between those n wheels):
//   suspension  F = W + k (x - x0) + c x'   (W the body's weight shared by its wheels, x the
//               compression, x0 the target compression, x' its rate; the damper never
//               reverses x'), so a light body rides at mid-travel whatever the spring
//   drive       T_motor / r along the wheel's rolling direction
//   brake       up to T_brake / r against rolling, cancelling the drive first: a brake torque
//               above the motor torque holds a standing wheel and stops a rolling one
//   side grip   the force that cancels sideways sliding this step, capped at mu_side x load
// The wheel itself has no spin state: it rolls with the ground (rpm follows the speed), which
// keeps a light bike stable at the 0.02 s step without a stiff wheel integration.
#include "engine/physics/core.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace eng {

WheelCollider::WheelCollider() : impl_(std::make_unique<Impl>()) {}

WheelCollider::~WheelCollider() {
  if (impl_->registered && impl_->world) impl_->world->removeWheel(this);
}

void WheelCollider::onEnable() {
  impl_->world = &PhysicsWorld::of(gameObject()->engine()).core();
  impl_->world->addWheel(this);
}

void WheelCollider::onDisable() {
  if (impl_->world) impl_->world->removeWheel(this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

namespace {

// Wheels stand on ground and ramps only: static, solid colliders on layers the wheel's
// layer collides with. Triggers, other bodies (a rival's chassis) and the own body are unseen.
struct GroundRay : btCollisionWorld::RayResultCallback {
  const PhysicsCore* core;
  int layer;
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  GroundRay(const PhysicsCore* c, int l) : core(c), layer(l) {
    // The default sub-simplex cast is centimetres off on long road boxes; GJK is exact enough.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  btVector3 from, to;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* e = static_cast<const PhysEntry*>(o->getUserPointer());
    if (!e || e->kind != PhysEntry::Static || !core->layersCollide(layer, __builtin_ctz(e->layerBits)))
      return false;
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    float f;
    btVector3 n;  // road boxes are long: tested exactly here, not by Bullet
    if (PhysicsCore::rayBox(o, from, to, f, n)) const_cast<GroundRay*>(this)->take(o, f, n);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    take(r.m_collisionObject, r.m_hitFraction,
         normalInWorld ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return m_closestHitFraction;
  }
  void take(const btCollisionObject* o, float fraction, const btVector3& n) {
    if (fraction >= m_closestHitFraction) return;
    m_closestHitFraction = fraction;
    m_collisionObject = o;
    collider = PhysicsCore::colliderOf(o, -1);
    normal = n;
  }
};

// One wheel's ray against the ground index: the solids near it, each culled by its bounds and
// then tested as the broadphase would have (boxes exactly in needsCollision, other shapes by
// Bullet's own single-object ray test).
void castGround(const PhysicsCore::GroundIndex& g, GroundRay& ray) {
  btVector3 lo = ray.from, hi = ray.from;
  lo.setMin(ray.to);
  hi.setMax(ray.to);
  const btTransform fromT(btQuaternion::getIdentity(), ray.from);
  const btTransform toT(btQuaternion::getIdentity(), ray.to);
  g.visit(lo.z(), hi.z(),
          [&](const btCollisionObject* o) { PhysicsCore::rayTestIndexed(o, fromT, toT, lo, hi, ray); });
}

float effectiveMass(const btRigidBody& rb, const btVector3& rel, const btVector3& d) {
  const btVector3 rxd = rel.cross(d);
  const float lin = rb.getInvMass() * (d * rb.getLinearFactor()).dot(d);
  const btVector3 ang = (rb.getInvInertiaTensorWorld() * rxd) * rb.getAngularFactor();
  const float k = lin + ang.dot(rxd);
  return k > 1e-9f ? 1.0f / k : 0.0f;
}

}  // namespace

void PhysicsCore::rebuildGround() {
  ground.dirty = false;
  ground.objects.clear();
  for (Collider* c : colliders) {
    const auto& I = *c->impl_;
    if (I.inWorld && I.entry.kind == PhysEntry::Static) ground.objects.push_back(I.object.get());
  }
  ground.build(scratchCells);
}

void PhysicsCore::wheelRays() {
  if (ground.dirty) rebuildGround();
  for (RigidBody* b : bodies) b->impl_->groundedWheels = b->impl_->wheelCount = 0;
  for (WheelCollider* w : wheels) {
    auto& W = *w->impl_;
    if (W.bindDirty) {
      W.body = findBody(w->transform());
      W.bindDirty = false;
    }
    if (W.body && W.body->impl_->inWorld) W.body->impl_->wheelCount += 1;
    const Transform& t = w->transform();
    const Vec3 up = W.body ? W.body->transform().up() : t.up();
    W.up = up;
    const Vec3 from = t.transformPoint(w->center);
    const float length = std::max(w->suspensionDistance, 0.0f) + std::max(w->radius, 0.0f);
    // The ray starts a suspension length above the wheel: a wheel pressed into the ground by a
    // hard landing still finds it (a ray starting inside a box sees nothing) and is pushed out.
    const float lift = length;
    const btVector3 a = toBt(from + up * lift), z = toBt(from - up * length);
    GroundRay ray(this, w->gameObject()->layer());
    ray.from = a;
    ray.to = z;
    castGround(ground, ray);
    w->grounded_ = ray.collider != nullptr;
    if (!w->grounded_) {
      w->hit_ = WheelHit{};
      continue;
    }
    W.hitDistance = ray.m_closestHitFraction * (length + lift) - lift;  // < 0: pressed in
    w->hit_.point = from - up * W.hitDistance;
    w->hit_.normal = normalized(toVec(ray.normal));
    w->hit_.collider = ray.collider;
    if (W.body && W.body->impl_->inWorld) W.body->impl_->groundedWheels += 1;
  }
}

void PhysicsCore::wheelForces(float dt) {
  for (WheelCollider* w : wheels) {
    auto& W = *w->impl_;
    RigidBody* b = W.body;
    if (!b || !b->impl_->inWorld || b->isKinematic()) {
      if (b && w->grounded_) w->rpm_ = 0;
      continue;
    }
    btRigidBody& rb = *b->impl_->rb;
    const float radius = std::max(w->radius, 1e-3f);
    if (!w->grounded_) {
      // In the air the wheel keeps turning as it last did; the motor has nothing to push on.
      continue;
    }
    const float shared = 1.0f / static_cast<float>(std::max(b->impl_->groundedWheels, 1));
    const btVector3 up = toBt(W.up);
    const btVector3 n = toBt(w->hit_.normal);
    const btVector3 contact = toBt(w->hit_.point);
    const btVector3 rel = contact - rb.getWorldTransform().getOrigin();
    const btVector3 vp = rb.getVelocityInLocalPoint(rel);

    // Suspension.
    const float length = std::max(w->suspensionDistance, 0.0f) + radius;
    const float x = std::max(length - W.hitDistance, 0.0f);
    const float xRate = -vp.dot(up);  // > 0 while compressing
    const float mUp = effectiveMass(rb, rel, up) * shared;
    float damp = w->suspensionDamper * xRate;
    const float dampCap = mUp * std::abs(xRate) / dt;
    damp = std::clamp(damp, -dampCap, dampCap);
    const float travel = std::max(w->suspensionDistance, 0.0f);
    const float x0 = travel * clamp01(w->targetPosition);
    const float weight = b->useGravity() ? b->mass() * std::max(-dot(gravity, W.up), 0.0f) /
                                               static_cast<float>(std::max(b->impl_->wheelCount, 1))
                                         : 0.0f;
    const float load = std::max(0.0f, weight + w->suspensionSpring * (x - x0) + damp);

    // Rolling and side directions on the ground plane.
    const Quat steer = angleAxis(w->steerAngle, W.up);
    btVector3 fwd = toBt(steer * (b->transform().forward()));
    fwd -= n * fwd.dot(n);
    if (fwd.length2() < 1e-8f) continue;
    fwd.normalize();
    const btVector3 side = n.cross(fwd).normalized();

    const float vLong = vp.dot(fwd);
    const float vLat = vp.dot(side);
    const float mLong = effectiveMass(rb, rel, fwd) * shared;
    const float mLat = effectiveMass(rb, rel, side) * shared;

    const float drive = w->motorTorque / radius;
    const float brake = std::abs(w->brakeTorque) / radius;
    const float stop = -vLong * mLong / dt;  // what would hold the wheel still this step
    float fLong = drive + std::clamp(stop - drive, -brake, brake);
    const float gripLong = std::max(w->forwardFriction, 0.0f) * load;
    fLong = std::clamp(fLong, -gripLong, gripLong);
    const float gripLat = std::max(w->sidewaysFriction, 0.0f) * load;
    const float fLat = std::clamp(-vLat * mLat / dt, -gripLat, gripLat);

    rb.applyForce(up * load + fwd * fLong + side * fLat, rel);

    w->rpm_ = vLong / (2 * kPi * radius) * 60.0f;
    const float speed = std::max(std::abs(vLong), 1.0f);
    w->hit_.forwardSlip = gripLong > 0 ? fLong / gripLong : 0;
    w->hit_.sidewaysSlip = vLat / speed;
  }
}

}  // namespace eng
