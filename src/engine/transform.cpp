/*
 * Setters write local values and mark the subtree stale; world values are worked out on the next
 * read, ancestors first. Two flags run side by side: dirty_ is about the cache and is cleared by
 * reading, moved_ is for the physics and is cleared by clearMoved. Transforms with a collider or
 * body also join one static queue shared by all transforms, and stay marked as queued until
 * leftPhysicsQueue. Re-parenting uses the same path, after converting the world pose into the new
 * parent's terms.
 */
#include "engine/transform.h"

#include "engine/game_object.h"

#include <algorithm>

namespace eng {

Transform::~Transform() {
  // The queue holds bare pointers, so a dying transform takes itself off; the flag spares the
  // search when it never joined.
  if (physicsQueued_) physicsQueue_.erase(std::remove(physicsQueue_.begin(), physicsQueue_.end(), this),
                                          physicsQueue_.end());
}

void Transform::addPhysicsCollider(Collider* c) {
  physicsColliders_.push_back(c);
  // A new transform starts out moved but without physics users, so queueForPhysics passes it over.
  // The first collider is what makes it eligible, and this catches up on the missed move.
  if (moved_) queueForPhysics();
}

void Transform::removePhysicsCollider(Collider* c) {
  physicsColliders_.erase(std::remove(physicsColliders_.begin(), physicsColliders_.end(), c),
                          physicsColliders_.end());
}

void Transform::setPhysicsBody(RigidBody* b) {
  physicsBody_ = b;
  if (b && moved_) queueForPhysics();
}

void Transform::markDirty() {
  // Comes before the early return: a transform whose cache is still stale may have had its moved
  // flag cleared since, and has to report this move too.
  moved_ = true;
  queueForPhysics();
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) {
    if (!c->dirty_) {
      c->markDirty();
      continue;
    }
    c->moved_ = true;  // what markDirty does to a dirty one, without the call
    c->queueForPhysics();
  }
}

namespace {

// translate · rotate · scale written out: the two products only multiply by ones and add
// zeros, so these are the values they give, at a fraction of the work.
Mat4 localMatrix(Vec3 p, Quat q, Vec3 s) {
  Mat4 m = glm::mat4_cast(q);
  // Scaling the columns of the rotation matrix gives rotation · scale, so a point is scaled along
  // its own axes first and turned afterwards.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

// a · b for matrices whose last row is 0 0 0 1 (every local and world matrix here), summed in
// the order of the general product, which adds only zeros beyond these terms.
Mat4 affineProduct(const Mat4& a, const Mat4& b) {
  Mat4 r;
  // The first three columns of b have a w of 0, so a's translation enters only the last column
  // below.
  for (int j = 0; j < 3; ++j) r[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
  r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  return r;
}

}  // namespace

void Transform::updateCache() const {
  if (!dirty_) return;
  const Mat4 local = localMatrix(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Recurses up to the nearest fresh ancestor, so a later read of a sibling reuses the parent's
    // work.
    parent_->updateCache();
    world_ = affineProduct(parent_->world_, local);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // A per-axis product that ignores turns. Under a parent scaled (2, 1, 1), a child turned 90
    // degrees about z is stretched along its own y in world_, yet this still gives (2, 1, 1).
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  // The counter is shared by all transforms, so each recomputation gets a number that no other
  // pose has had, and a version kept from earlier cannot match by accident.
  poseVersion_ = ++poseVersions_;
  dirty_ = false;
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  // Setting the same parent again ends here, so the child keeps its place among its siblings.
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  // Read before detaching, while the old parent still counts towards the world pose.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasRoot = parent_ == nullptr;
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      parent_->updateCache();
      const Quat inv = glm::inverse(parent_->worldRotation_);
      localRotation_ = inv * wr;
      localPosition_ = parent_->inverseTransformPoint(wp);
      const Vec3 ps = parent_->worldScale_;
      // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. An axis on which the
      // parent has scale 0 cannot be divided and takes the world value.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                     ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  dirty_ = false;  // force propagation below
  markDirty();
  // Last, so enable and disable callbacks see (and may change) the new pose.
  if (owner_) owner_->onParentChanged(wasRoot);
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Follows the first child that matches at each level and does not go back: with two children named
// "a", "a/b" looks for "b" in the first one only.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" finds the same as "a/b".
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_ && c->owner_->name == part) {
        next = c;
        break;
      }
    cur = next;
  }
  // Still standing on this transform means that the path had no names in it, which counts as not
  // found.
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::findDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_ && c->owner_->name == name) return c;
    if (Transform* t = c->findDeep(name)) return t;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at the transform itself, so each one counts as its own child.
bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}
void Transform::changeLocalPosition(Vec3 p) {
  if (p != localPosition_) setLocalPosition(p);
}
void Transform::changeLocalRotation(Quat q) {
  // Normalised before comparing, so that the value tested is the one that would be stored.
  q = glm::normalize(q);
  if (q == localRotation_) return;
  localRotation_ = q;
  markDirty();
}
void Transform::changeLocalScale(Vec3 s) {
  if (s != localScale_) setLocalScale(s);
}
Vec3 Transform::localEulerAngles() const { return eng::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 d) { setLocalRotation(euler(d)); }

void Transform::setPosition(Vec3 p) {
  if (parent_) {
    localPosition_ = parent_->inverseTransformPoint(p);
  } else {
    localPosition_ = p;
  }
  markDirty();
}
void Transform::setRotation(Quat q) {
  q = glm::normalize(q);
  // World rotation is parent · local, so the local one is the parent's inverse times the wanted
  // rotation.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  markDirty();
}
Vec3 Transform::eulerAngles() const { return eng::eulerAngles(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(euler(d)); }
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::translate(Vec3 d, Space space) {
  // Only the rotation is applied, not the scale: a step of length 1 covers one world unit under
  // scaled parents too.
  if (space == Space::Self) d = rotation() * d;
  setPosition(position() + d);
}
void Transform::rotate(Vec3 e, Space space) {
  const Quat q = euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}
void Transform::rotate(Vec3 axis, float degrees, Space space) {
  const Quat q = angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}
void Transform::lookAt(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  // At less than a millionth of a unit from the target there is no usable direction, and the
  // rotation stays as it was.
  if (sqrMagnitude(d) > 1e-12f) setRotation(lookRotation(d, up));
}

Vec3 Transform::transformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  // The matrix is affine: undo its translation, then invert its 3x3 part alone.
  const Mat4& m = localToWorld();
  return glm::inverse(glm::mat3(m)) * (p - Vec3(m[3]));
}
Vec3 Transform::transformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

}  // namespace eng
