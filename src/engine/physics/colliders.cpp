// Colliders: the component side. Shapes are (re)made by the world before the next step or
// ray cast, so changing a dimension at run time takes effect there.
#include "engine/physics/core.h"

#include "engine/log.h"

#include <algorithm>

namespace eng {

Collider::Collider() : impl_(std::make_unique<Impl>()) {}

Collider::~Collider() {
  if (impl_->registered && impl_->world) impl_->world->removeCollider(this);
}

void Collider::onEnable() {
  impl_->world = &PhysicsWorld::of(gameObject()->engine()).core();
  impl_->world->addCollider(this);
}

void Collider::onDisable() {
  if (impl_->world) impl_->world->removeCollider(this);
}

void Collider::setTrigger(bool t) {
  if (t == trigger_) return;
  trigger_ = t;
  if (impl_->registered) impl_->world->colliderChanged(this, true);
}

void Collider::setMaterial(const PhysicMaterial& m) { material_ = m; }

RigidBody* Collider::attachedRigidbody() const {
  if (impl_->registered && !impl_->bindDirty) return impl_->body;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* b = t->gameObject()->getComponent<RigidBody>()) return b;
  return nullptr;
}

namespace {
// A read: it changes nothing in the world, so asking for bounds at any moment leaves the run as
// it was. A shape the world has not remade yet for a new dimension or scale is made here for the
// answer alone.
void worldBounds(const Collider& c, btVector3& lo, btVector3& hi) {
  auto& I = *c.impl();
  const Transform& t = c.transform();
  // Worked out once for as long as its transform stays where it is (its centre and then its
  // extents, or the same bounds asked for on several frames).
  const uint64_t pose = t.poseVersion();
  if (I.boundsValid && I.boundsPose == pose && !I.shapeDirty) {
    lo = I.boundsLo;
    hi = I.boundsHi;
    return;
  }
  const bool current = I.shape && !I.shapeDirty &&
                       !glm::any(glm::greaterThan(glm::abs(t.lossyScale() - I.builtScale), Vec3(1e-5f)));
  Vec3 offset = I.shapeOffset, scale;
  std::unique_ptr<btCollisionShape> made;
  if (!current) made = PhysicsCore::makeShape(c, offset, scale);
  const btCollisionShape& shape = current ? *I.shape : *made;
  const Quat q = t.rotation();
  shape.getAabb(poseOf(t.position() + q * offset, q), lo, hi);
  // Kept only for the shape the world uses (a shape made for this answer alone is not).
  I.boundsValid = current;
  if (current) {
    I.boundsLo = lo;
    I.boundsHi = hi;
    I.boundsPose = pose;
  }
}
}  // namespace

Vec3 Collider::boundsCenter() const {
  btVector3 lo, hi;
  worldBounds(*this, lo, hi);
  return toVec((lo + hi) * 0.5f);
}

Vec3 Collider::boundsExtents() const {
  btVector3 lo, hi;
  worldBounds(*this, lo, hi);
  return toVec((hi - lo) * 0.5f);
}

void Collider::shapeChanged() {
  impl_->shapeDirty = true;
  impl_->boundsValid = false;
  if (impl_->registered) impl_->world->colliderChanged(this, true);
}

void BoxCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

void SphereCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    logLine("CapsuleCollider: direction " + std::to_string(axis) + " is not 0, 1 or 2");
    axis = std::clamp(axis, 0, 2);
  }
  direction_ = axis;
  shapeChanged();
}

void ConvexCollider::setPoints(std::vector<Vec3> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

}  // namespace eng
