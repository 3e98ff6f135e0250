// The Bullet side of the physics: private to src/engine/physics (the only code that includes
// Bullet). Components keep their Bullet objects in their Impl; the world (PhysicsCore) keeps
// the lists of what is registered, resolves which body a collider belongs to, and runs the step.
#pragma once

#include "engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform poseOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// What the pair filter and the event collection know about one Bullet collision object.
struct PhysEntry {
  enum Kind : uint8_t { Static, Trigger, Body } kind = Static;
  RigidBody* body = nullptr;  // the body itself, or the body a trigger is attached to
  bool dynamic = false;       // a non-kinematic body
  bool hasSolid = true;       // a body without solid colliders collides with nothing
  uint32_t layerBits = 0;     // layers of the colliders in this object
  uint32_t rayStamp = 0;      // the last ray query that tested it (RayIndex)
  bool leafStale = false;     // moved without its broadphase leaf (PhysicsCore::staleLeaves)
};

struct Collider::Impl {
  PhysicsCore* world = nullptr;
  uint64_t id = 0;       // registration order: makes event order independent of addresses
  size_t index = 0;      // position in the world's collider list
  bool registered = false;
  bool bindDirty = true;   // which body it belongs to must be worked out again
  bool shapeDirty = true;  // a dimension, the scale or the trigger flag changed
  bool queued = false;     // in the world's pending list

  std::unique_ptr<btCollisionShape> shape;  // user pointer = the Collider
  Vec3 builtScale{1, 1, 1};
  Vec3 shapeOffset{0, 0, 0};  // the centre, scaled, in the object's rotated frame

  // Standalone (static or trigger): its own collision object.
  std::unique_ptr<btCollisionObject> object;
  PhysEntry entry;
  bool inWorld = false;
  bool awake = false;  // in the world's list of standalone objects tested this step
  bool roaming = false;  // moved since the ray index was made (tested by every ray)
  int layer = 0;

  // Part of a body's compound.
  RigidBody* body = nullptr;  // the body it belongs to (also for a trigger: attached body)
  bool isPart = false;
  int childIndex = -1;
  btTransform localInBody;  // the shape's pose relative to the body's transform

  // The world bounds last asked for, while its transform has not moved since (poseVersion).
  bool boundsValid = false;
  uint64_t boundsPose = 0;
  btVector3 boundsLo, boundsHi;
};

struct RigidBody::Impl {
  PhysicsCore* world = nullptr;
  size_t index = 0;
  bool registered = false;
  bool rebuild = true;  // the compound, mass or flags must be remade

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without solid colliders
  std::unique_ptr<btRigidBody> rb;
  bool inWorld = false;
  bool wroteBack = false;  // the step just wrote its pose to its transform
  PhysEntry entry;
  std::vector<Collider*> parts;
  Vec3 comOffset{0, 0, 0};  // centre of mass in the transform's rotated frame, scaled

  // Kept while the body is not in the world, and carried over rebuilds.
  Vec3 linVel{0, 0, 0};
  Vec3 angVel{0, 0, 0};
  Vec3 preVel{0, 0, 0};  // before the last step's solver: what a contact report calls impact

  // Forces waiting for the next step.
  Vec3 force{0, 0, 0};
  Vec3 torque{0, 0, 0};
  Vec3 angularAccel{0, 0, 0};
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0, 0, 0};
  Quat moveRot{1, 0, 0, 0};

  // Pose before the step, for the position and rotation freezes.
  Vec3 prePos{0, 0, 0};
  Quat preRot{1, 0, 0, 0};
  int groundedWheels = 0;
  int wheelCount = 0;

  btTransform bodyPose(const Transform& t) const;  // Bullet pose (at the centre of mass)
};

struct WheelCollider::Impl {
  PhysicsCore* world = nullptr;
  size_t index = 0;
  bool registered = false;
  bool bindDirty = true;
  RigidBody* body = nullptr;
  // Ray result of this step.
  float hitDistance = 0;
  Vec3 up{0, 1, 0};
};

// Puts Bullet's heap on pooled free lists (bullet_pool.cpp); called before any Bullet object.
void installBulletPool();

struct PhysicsCore {
  PhysicsCore();
  ~PhysicsCore();

  // First member, so the pool is in place before the Bullet members below are built.
  struct PoolInstall {
    PoolInstall() { installBulletPool(); }
  } poolInstall;

  // Registration (components call these from onEnable / onDisable).
  void addCollider(Collider* c);
  void removeCollider(Collider* c);
  void colliderChanged(Collider* c, bool shape);  // dimensions or trigger flag
  void addBody(RigidBody* b);
  void removeBody(RigidBody* b);
  void bodyChanged(RigidBody* b);  // mass, kinematic, centre of mass: rebuild before the step
  void bodyFlagsChanged(RigidBody* b);  // gravity, freezes, drag: applied at once
  void addWheel(WheelCollider* w);
  void removeWheel(WheelCollider* w);

  // Moves colliders and bodies to transforms that were moved; a step also notices layer
  // changes of objects that did not move (ray casts skip that scan).
  void sync(bool checkLayers = false);
  bool syncCollider(Collider* c, Transform& t, bool moved);
  void flushPending();  // bindings, shapes and bodies made before anything reads them
  void step(float dt);

  // Queries.
  bool raycast(Vec3 origin, Vec3 dir, float maxDistance, int mask, RaycastHit* hit,
               bool syncFirst = true);
  void raycastAll(Vec3 origin, Vec3 dir, float maxDistance, int mask, std::vector<RaycastHit>& out,
                  bool syncFirst = true);
  bool sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, int mask, RaycastHit* hit);
  void overlapSphere(Vec3 center, float radius, int mask, std::vector<Collider*>& out);

  bool layersCollide(int a, int b) const { return (rows[a & 31] >> (b & 31)) & 1u; }
  void ignoreLayerCollision(int a, int b, bool ignore);
  void setGravity(Vec3 g);

  // Exact rays against a lone box or sphere object, and against a box, sphere or capsule at a
  // pose (Bullet's iterative cast is centimetres off on long boxes and costs a few thousand
  // instructions a shape): false when it misses or starts inside. `fraction` is along from..to.
  static bool raySphere(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                        float& fraction, btVector3& normal);
  static bool rayBox(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                     float& fraction, btVector3& normal);
  static bool rayBoxAt(const btTransform& pose, const btBoxShape* box, const btVector3& from,
                       const btVector3& to, float& fraction, btVector3& normal);
  static bool raySphereAt(const btVector3& center, float radius, const btVector3& from,
                          const btVector3& to, float& fraction, btVector3& normal);
  static bool rayCapsuleAt(const btTransform& pose, const btCapsuleShape* capsule, const btVector3& from,
                           const btVector3& to, float& fraction, btVector3& normal);

  // An object's broadphase bounds meet the box lo..hi (a ray's bounds): the cheap cull of the
  // indexed queries before their exact tests.
  static bool boundsMeet(const btCollisionObject* o, const btVector3& lo, const btVector3& hi) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return false;
    return p->m_aabbMin.x() <= hi.x() && p->m_aabbMax.x() >= lo.x() && p->m_aabbMin.y() <= hi.y() &&
           p->m_aabbMax.y() >= lo.y() && p->m_aabbMin.z() <= hi.z() && p->m_aabbMax.z() >= lo.z();
  }

  // A ray from `fromT` to `toT` (bounds lo..hi) against one object an index gave: none once the
  // ray has hit at its very start; the rest culled by their bounds and the callback's filter
  // before Bullet's single-object test. (A wheel's ray is too short to meet an object in two
  // cells often enough to pay for marking the ones it has tested, as a game ray does.)
  static void rayTestIndexed(const btCollisionObject* o, const btTransform& fromT, const btTransform& toT,
                             const btVector3& lo, const btVector3& hi, btCollisionWorld::RayResultCallback& cb) {
    if (cb.m_closestHitFraction == 0.0f || !boundsMeet(o, lo, hi)) return;
    auto* obj = const_cast<btCollisionObject*>(o);
    if (cb.needsCollision(obj->getBroadphaseHandle()))
      btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
  }

  // Which collider of a collision object a contact or ray part index names.
  static Collider* colliderOf(const btCollisionObject* o, int childIndex);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Bullet's world, except that bodies asleep are not damped and predicted at every step
  // (their velocities are zero, so both would leave them as they are), bodies without Bullet
  // damping (all of ours: drag is applied by us) are not damped at all, and the kinematic
  // bodies are found among the bodies rather than among every collision object (a body here
  // never becomes kinematic after it is added: it is remade).
  // Bullet's island manager numbers the moving bodies by walking every collision object twice
  // a step, and the road, the roadside and the triggers are nearly all of them. This one walks
  // the free bodies of the body list in the order of Bullet's object array, which numbers and
  // groups them exactly as Bullet's walk does. A static or kinematic object keeps the island
  // tag it was made with (none) for good: here a body never changes between free, kinematic and
  // static while it is in the world (it is remade).
  struct Islands : btSimulationIslandManager {
    const std::vector<RigidBody*>* bodies = nullptr;
    std::vector<btCollisionObject*> movers;  // this step's free bodies, in array order
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;
  };
  struct DynamicsWorld : btDiscreteDynamicsWorld {
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c, Islands* islands);
    void predictUnconstraintMotion(btScalar dt) override;
    void saveKinematicState(btScalar dt) override;
    void createPredictiveContacts(btScalar dt) override;
    // Kinematic bodies asleep (the props that stand where they were put until something knocks
    // them over: most of the level's bodies) leave Bullet's list of moving bodies for the step.
    // Only we wake a kinematic body, never Bullet, and every pass over that list (gravity,
    // prediction, integration, deactivation, forces) leaves a sleeping one as it is.
    void stepWithoutSleepers(btScalar dt);
    btAlignedObjectArray<btRigidBody*> allBodies;  // Bullet's full list while it is set aside
  };
  Islands islands;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config, &islands};
  struct PairFilter : btOverlapFilterCallback {
    const PhysicsCore* core = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  uint32_t rows[32];  // rows[a] bit b: layers a and b collide
  Vec3 gravity{0, -9.81f, 0};
  uint64_t nextColliderId = 1;

  std::vector<Collider*> colliders;
  std::vector<Transform*> colliderTransforms;  // beside `colliders`: the moved scan reads only these
  std::vector<RigidBody*> bodies;
  std::vector<WheelCollider*> wheels;
  std::vector<Collider*> pending;  // colliders whose binding or shape must be redone
  std::vector<RigidBody*> pendingBodies;
  std::vector<Collider*> scratchColliders;
  std::vector<WheelCollider*> scratchWheels;
  std::vector<Transform*> syncQueue;  // the moved transforms a sync works through
  std::vector<uint32_t> scratchCells;
  bool filterDirty = false;

  // Contacts of the step, by collider pair.
  struct PointRec {
    uint64_t idA, idB;
    Collider* a;
    Collider* b;
    Vec3 point;
    Vec3 normal;  // from b towards a
    uint32_t seq;
    bool quiet;  // nobody takes this pair's enter or stay (see quietPair)
  };
  struct Pair {
    uint64_t idA, idB;
    Ref<Collider> a, b;
    bool trigger;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool same(const Pair& o) const { return idA == o.idA && idB == o.idB; }
  };
  enum class Phase : uint8_t { Enter, Stay, Exit };
  struct Event {
    Pair pair;
    Phase phase;
    uint32_t pointBegin, pointEnd;
  };
  std::vector<PointRec> points;
  std::vector<Pair> current, previous;
  std::vector<Event> events;
  bool dispatching = false;
  Collision scratchCollision;

  void collectContacts();
  static bool quietPair(const Collider* a, const Collider* b);
  void dispatchEvents();
  void deliver(Collider* self, Collider* other, const Event& ev, bool sideA);
  // The report a contact callback gets on `self`'s side (scratchCollision).
  void fillCollision(Collider* self, Collider* other, const Event& ev, bool sideA);
  void forgetPairsOf(uint64_t colliderId);

  // Building.
  void rebind(Collider* c);
  static void buildShape(Collider* c);
  // The shape `c` describes now, with its centre offset and the scale it was made for.
  static std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Vec3& offset, Vec3& scale);
  void placeStandalone(Collider* c);
  void detach(Collider* c);
  void rebuildBody(RigidBody* b);
  void removeBodyFromWorld(RigidBody* b);
  void applyBodyFlags(RigidBody* b);
  // Resting free bodies sleep (Bullet deactivation). These wake the sleepers whose bounds
  // meet a box, or all of them, when what they rest on or against changes.
  void wakeAround(btVector3 lo, btVector3 hi);
  void wakeAround(const btCollisionObject* o);
  void wakeAll();
  // Static colliders and triggers sleep in Bullet (their pairs with other sleepers or static
  // objects are not tested, their contacts stay as they were) except for the step after they
  // are placed, moved or have their pairs remade: then they are tested like a moving body.
  void testThisStep(Collider* c);
  // Triggers on a body's own object follow the pose the step just wrote to that object.
  void followWrittenBodies();
  void settleStandalone();  // after the step: back to sleep
  std::vector<Collider*> awakeStandalone;
  RigidBody* findBody(const Transform& t) const;
  void markSubtree(GameObject* root);

  template <class T>
  static void swapRemove(std::vector<T*>& v, size_t index) {
    if (index + 1 != v.size()) {
      v[index] = v.back();
      v[index]->impl_->index = index;
    }
    v.pop_back();
  }

  // Collision objects by the z cells (along the road) their broadphase bounds cover, so that
  // a short ray tests the few objects near it instead of walking Bullet's broadphase trees
  // (cell_index.cpp). Objects longer than kWideCells cells are tested by every query.
  struct CellIndex {
    float z0 = 0, cell = 4;
    std::vector<uint32_t> start;  // cell i: items[start[i], start[i + 1])
    std::vector<const btCollisionObject*> items;
    std::vector<const btCollisionObject*> wide;
    std::vector<const btCollisionObject*> objects;  // what build() indexes: filled by the caller
    static constexpr uint32_t kMaxCells = 4096, kWideCells = 64;
    void build(std::vector<uint32_t>& scratch);
    // Calls f for the wide objects, then for those of every cell from zLo to zHi (an object in
    // several of those cells is visited once per cell).
    template <class F>
    void visit(float zLo, float zHi, F&& f) const {
      for (const btCollisionObject* o : wide) f(o);
      if (start.size() < 2) return;
      const uint32_t cells = static_cast<uint32_t>(start.size()) - 1;
      const float f0 = (zLo - z0) / cell, f1 = (zHi - z0) / cell;
      if (!(f1 >= 0)) return;
      const float last = static_cast<float>(cells - 1);
      const uint32_t a = f0 > 0 ? static_cast<uint32_t>(std::min(f0, last)) : 0u;  // also NaN
      const uint32_t b = static_cast<uint32_t>(std::min(f1, last));
      for (uint32_t i = a; i <= b; ++i)
        for (uint32_t k = start[i]; k < start[i + 1]; ++k) f(items[k]);
    }
  };

  // Wheels stand on static solid colliders only: the ground index holds those, remade before
  // the next wheel ray whenever one is placed, moved or removed.
  struct GroundIndex : CellIndex {
    bool dirty = true;
  } ground;
  void groundChanged(const Collider* c) {
    if (c->impl_->entry.kind == PhysEntry::Static) ground.dirty = true;
  }
  void rebuildGround();

  // Ray casts test the bodies in the world, the colliders that have moved since the index was
  // made ("roaming": the riders' hit boxes, a coin holder, a sign), and the settled ones of the
  // cells the ray crosses. Remade when a collider is placed or removed, or too many roam.
  struct RayIndex {
    bool dirty = true;
    CellIndex settled;
    std::vector<Collider*> roaming;
    std::vector<RigidBody*> bodies;
    uint32_t stamp = 0;  // one per query: an object met twice is tested once
    static constexpr size_t kMostRoaming = 24;
  } rays;
  void roams(Collider* c) {
    auto& I = *c->impl_;
    if (I.roaming) return;
    I.roaming = true;
    rays.roaming.push_back(c);
    if (rays.roaming.size() > RayIndex::kMostRoaming) rays.dirty = true;
  }
  void rebuildRays();
  // Bullet's rayTest over the index: the same objects are tested the same way (the callback's
  // needsCollision, then Bullet's single-object ray test), in another order.
  void castRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

  // Triggers moved between steps get their bounds at once (the rays read those) and their
  // broadphase leaf, with the pairs it finds, once: in the step (which updates the leaf of every
  // awake object) or before a query that walks the broadphase. The riders' hit boxes move a few
  // times a frame, and every leaf update looks for new pairs in both of Bullet's trees.
  std::vector<btCollisionObject*> staleLeaves;
  void moveBounds(btCollisionObject* o);
  void forgetStaleLeaf(btCollisionObject* o);
  void flushStaleLeaves(bool beforeStep);

  // Wheels.
  void wheelRays();
  void wheelForces(float dt);
};

}  // namespace eng
