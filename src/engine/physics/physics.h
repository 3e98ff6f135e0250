// Rigid bodies, colliders, wheels, triggers, contacts and ray casts.
//
// Components here are engine components: they join the physics world when their object is
// active and they are enabled, and leave it otherwise. The world is stepped once per engine
// physics step. Moving a transform directly moves its collider before the next step or ray
// cast. Trigger and contact callbacks (Component::onTrigger*, onCollision*) reach the
// components of both objects when at least one has a rigid body; they are collected during the
// step and dispatched after it, each pair once.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class RigidBody;
class Collider;
class PhysicsWorld;
struct PhysicsCore;  // the Bullet side of a world (physics/core.h)

// Layer masks: bit n set = layer n is hit.
constexpr int kAllLayers = ~0;
inline constexpr int layerBit(int layer) { return 1 << layer; }

enum class ForceMode : uint8_t {
  Force,           // continuous: dv = F * dt / m
  Acceleration,    // dv = a * dt
  Impulse,         // dv = F / m
  VelocityChange,  // dv = F
};

// Per-axis freezes of a body.
enum Constraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
};

struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
};

// What a contact callback is told: the *other* side of the contact.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object (the one with the collider)
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;    // the other body, if any
  Transform* transform = nullptr;    // the other body's transform, else the collider's
  Vec3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the transform of the collider's body, else the collider's own
  RigidBody* rigidbody = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  GameObject* gameObject() const;  // the collider's object
};

class RigidBody : public Component {
 public:
  ENG_COMPONENT(RigidBody)
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float kg);
  float drag() const { return drag_; }
  void setDrag(float d);  // linear damping per second, as in "velocity *= 1 / (1 + drag*dt)"
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radPerSecond);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g);
  uint32_t constraints() const { return constraints_; }
  void setConstraints(uint32_t c);
  // Centre of mass in the body's local space.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(Vec3 local);

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vec3 w);
  float speed() const { return magnitude(velocity()); }
  Vec3 position() const;
  Quat rotation() const;
  // Teleports the body (and its transform).
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  // Kinematic bodies: moves to the pose during the next step, with the implied velocity.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localF, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
  // A free body that has rested (under 0.1 m/s and 0.15 rad/s) for 2 s sleeps: it costs no
  // contact or solver work and keeps its contacts, until a force, a velocity, a move of its
  // own, or a change to what it rests on or against (moved, disabled, removed) wakes it.
  void wakeUp();
  bool isSleeping() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsCore;
  std::unique_ptr<Impl> impl_;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool kinematic_ = false;
  bool useGravity_ = true;
  uint32_t constraints_ = kFreezeNone;
  Vec3 centerOfMass_{0, 0, 0};
  bool centerOfMassSet_ = false;
};

class Collider : public Component {
 public:
  ENG_COMPONENT(Collider)
  ~Collider() override;
  // Its transform makes room for it when it is added (GameObject::addComponent), so a collider
  // made switched off joins the physics later without allocating.
  static constexpr bool kListedOnTransform = true;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool t);
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(const PhysicMaterial& m);
  // The body this collider belongs to: on its own object or a parent; nullptr for a static one.
  RigidBody* attachedRigidbody() const;
  // World-space bounds (centre and half extents).
  Vec3 boundsCenter() const;
  Vec3 boundsExtents() const;

  void onEnable() override;
  void onDisable() override;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  Collider();
  void shapeChanged();  // subclasses call this when a dimension changes
  friend class PhysicsWorld;
  friend struct PhysicsCore;
  std::unique_ptr<Impl> impl_;
  bool trigger_ = false;
  PhysicMaterial material_{};
};

class BoxCollider : public Collider {
 public:
  ENG_COMPONENT(BoxCollider)
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

 private:
  Vec3 center_{0, 0, 0};
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  ENG_COMPONENT(SphereCollider)
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  ENG_COMPONENT(CapsuleCollider)
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);  // takes effect before the next step
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void setDirection(int axis);

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// A convex hull of points in local space (wedges and ramps).
class ConvexCollider : public Collider {
 public:
  ENG_COMPONENT(ConvexCollider)
  const std::vector<Vec3>& points() const { return points_; }
  void setPoints(std::vector<Vec3> pts);

 private:
  std::vector<Vec3> points_;
};

struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Collider* collider = nullptr;
  float forwardSlip = 0;
  float sidewaysSlip = 0;
};

// A wheel on the body of its object or a parent: a suspension ray along the body's down axis
// from `center`. Ground rays see only non-trigger colliders of other bodies or static ground.
class WheelCollider : public Component {
 public:
  ENG_COMPONENT(WheelCollider)
  WheelCollider();
  ~WheelCollider() override;

  float radius = 0.35f;
  float suspensionDistance = 0.2f;  // travel (m)
  float suspensionSpring = 35000;    // N/m, about the target position
  float suspensionDamper = 4500;     // N s/m
  // Where the body's share of its weight holds the wheel: 0 fully out, 1 fully compressed.
  float targetPosition = 0.5f;
  float wheelMass = 20;
  Vec3 center{0, 0, 0};            // local to this object
  float forwardFriction = 1.0f;
  float sidewaysFriction = 1.5f;
  float steerAngle = 0;            // degrees

  float motorTorque = 0;  // N m; pushes with T / radius at the contact
  float brakeTorque = 0;  // N m; a brake above the motor torque stops the wheel
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  bool getGroundHit(WheelHit& hit) const;

  void onEnable() override;
  void onDisable() override;

  struct Impl;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsCore;
  std::unique_ptr<Impl> impl_;
  float rpm_ = 0;
  bool grounded_ = false;
  WheelHit hit_{};
};

class Physics {
 public:
  // Nearest hit along the ray within maxDistance on the layers in the mask; triggers are hit.
  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask = kAllLayers);
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask = kAllLayers);
  static void raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                         std::vector<RaycastHit>& out);
  // The same against the world as the last physics step left it: nothing that moved, appeared
  // or went since is brought in first. For what watches the game without being part of it (the
  // drawing, the autopilot), which must not change the simulation: bringing bodies in at another
  // moment changes the order the solver meets them in, so a run drawn in a window, or ridden by
  // the autopilot, would play differently from its replay.
  static bool raycastAsStepped(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                               int layerMask = kAllLayers);
  static void raycastAllAsStepped(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  std::vector<RaycastHit>& out);
  static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask = kAllLayers);
  static void overlapSphere(Vec3 center, float radius, int layerMask,
                            std::vector<Collider*>& out);
  // Whether layers a and b collide (all pairs do by default).
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool layersCollide(int a, int b);
  static Vec3 gravity();
  static void setGravity(Vec3 g);
  // Moves every collider whose transform was moved directly to match it (steps and ray casts
  // do this themselves).
  static void syncTransforms();
};

// The physics world of one Engine: stepped once per engine physics step.
//
// Each step: moved transforms are pushed to their colliders and kinematic bodies, dynamic
// bodies that were moved directly are teleported (keeping their velocity), wheel forces and
// pending forces are applied, Bullet is stepped exactly once with the step length, dynamic
// bodies' poses are written back to their transforms, and the trigger and contact events
// gathered from the step's manifolds are handed to the components of both objects.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the live engine (the newest one created); nullptr when there is none.
  static PhysicsWorld* current();
  // The world of `e`, made and registered on first use.
  static PhysicsWorld& of(Engine& e);

  void physicsStep(float dt) override;
  void syncTransforms();

  // What is in the world now (for tests, the debug overlay and benchmarks).
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t contactPairCount() const;  // touching pairs after the last step

  PhysicsCore& core() { return *core_; }

 private:
  std::unique_ptr<PhysicsCore> core_;
};

// Adds the physics world to an engine (the engine calls it when it is constructed).
void registerPhysicsSystem(Engine& e);

}  // namespace eng
