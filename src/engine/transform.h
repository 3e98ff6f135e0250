// Position, rotation and scale of a GameObject, and the object hierarchy.
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class Collider;
class RigidBody;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Hierarchy
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;  // nullptr when out of range
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a slash-separated path of child names ("a/b/c"); also inactive ones.
  Transform* find(std::string_view path) const;
  // Finds a descendant at any depth by name (depth first); also inactive ones.
  Transform* findDeep(std::string_view name) const;
  Transform* root();
  bool isChildOf(const Transform* ancestor) const;
  int siblingIndex() const;

  // Local values, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);
  // As the setters above, except that a value equal to the one held leaves the transform as it
  // is, not moved (an animation holding a pose writes the same values frame after frame).
  void changeLocalPosition(Vec3 p);
  void changeLocalRotation(Quat q);
  void changeLocalScale(Vec3 s);

  // World values (read inline while the cache is fresh: the usual case).
  Vec3 position() const {
    if (dirty_) updateCache();
    return Vec3(world_[3]);
  }
  void setPosition(Vec3 p);
  Quat rotation() const {
    if (dirty_) updateCache();
    return worldRotation_;
  }
  void setRotation(Quat q);
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 lossyScale() const {
    if (dirty_) updateCache();
    return worldScale_;
  }
  const Mat4& localToWorld() const {
    if (dirty_) updateCache();
    return world_;
  }
  Mat4 worldToLocal() const;

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void lookAt(Vec3 worldTarget, Vec3 worldUp = vec3::up);

  Vec3 transformPoint(Vec3 p) const;
  Vec3 inverseTransformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const;  // rotation only
  Vec3 inverseTransformDirection(Vec3 d) const;

  // Raised whenever this transform's world pose changes (directly or through a parent).
  // The physics clears it after it has moved the collider to match.
  bool moved() const { return moved_; }
  void clearMoved() { moved_ = false; }
  // A number that stays the same for as long as this transform's world pose does (its own and
  // its parents' moves change it): what is worked out from the pose can be kept against it.
  uint64_t poseVersion() const {
    updateCache();
    return poseVersion_;
  }

  // The transforms that carry colliders or bodies and have moved (or changed layer) since the
  // physics last looked at them, so that it never scans every collider to find the few that
  // moved. The physics counts its users of a transform; a transform joins once per change.
  static std::vector<Transform*>& physicsQueue() { return physicsQueue_; }
  // The registered colliders and the body of this transform's object, kept by the physics.
  const std::vector<Collider*>& physicsColliders() const { return physicsColliders_; }
  RigidBody* physicsBody() const { return physicsBody_; }
  void addPhysicsCollider(Collider* c);
  // Room for one more collider of this transform's object (added by addComponent).
  void reservePhysicsCollider() { physicsColliders_.reserve(physicsColliders_.capacity() + 1); }
  void removePhysicsCollider(Collider* c);
  void setPhysicsBody(RigidBody* b);
  bool hasPhysicsUsers() const { return physicsBody_ || !physicsColliders_.empty(); }
  void queueForPhysics() {
    if (hasPhysicsUsers() && !physicsQueued_) {
      physicsQueued_ = true;
      physicsQueue_.push_back(this);
    }
  }
  // For the physics, once it has taken the transform off the queue.
  void leftPhysicsQueue() { physicsQueued_ = false; }

 private:
  friend class GameObject;
  friend class Engine;
  void markDirty();
  void updateCache() const;
  void detachFromParent();

  static inline uint64_t poseVersions_ = 0;
  static inline std::vector<Transform*> physicsQueue_;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};

  mutable bool dirty_ = true;
  mutable uint64_t poseVersion_ = 0;
  bool moved_ = true;
  bool physicsQueued_ = false;
  std::vector<Collider*> physicsColliders_;
  RigidBody* physicsBody_ = nullptr;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
