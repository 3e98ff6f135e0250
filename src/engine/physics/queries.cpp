// Ray casts, sphere casts and overlap tests against the live engine's world.
#include "engine/physics/core.h"

#include "engine/log.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace eng {

// Answers ray, sphere sweep and sphere overlap questions about the colliders of the running
// physics world. The static Physics calls forward to the current world's core; without a world the
// queries find nothing. The core makes the direction a unit vector, brings moved transforms up to
// date unless told not to, then runs a callback object that filters by layer and gathers the hits.
// For rays that callback also works out simple shapes itself, inside Bullet's broadphase filter.
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

namespace {

constexpr float kLongestRay = 1e5f;  // "infinite" rays stop here

// The unsigned cast makes the shift bring in zeros. With mask 5 (layers 0 and 2), layer 2 gives 5
// >> 2 = 1 and passes; layer 1 gives 5 >> 1 = 2, whose low bit is 0, and fails.
bool onMask(const Collider* c, int mask) {
  return (static_cast<uint32_t>(mask) >> c->gameObject()->layer()) & 1u;
}

RigidBody* bodyOf(Collider* c) { return c->attachedRigidbody(); }

void fillHit(RaycastHit& h, Collider* c, Vec3 point, Vec3 normal, float distance) {
  h.collider = c;
  h.rigidbody = bodyOf(c);
  h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
  h.point = point;
  h.normal = normalized(normal);
  h.distance = distance;
}

// Every collider in the world may be hit (triggers too); the layer mask is tested per collider,
// since the parts of one body can sit on different layers.
struct RayQuery : btCollisionWorld::RayResultCallback {
  int mask;
  Vec3 from, dir;
  float length;
  // Null means nearest hit only, kept in best; otherwise each accepted hit is appended here and
  // best stays unused.
  std::vector<RaycastHit>* all = nullptr;
  RaycastHit best;
  bool any = false;
  RayQuery(int m, Vec3 f, Vec3 d, float l) : mask(m), from(f), dir(d), length(l) {}
  // Boxes (the road, walls, props, most triggers), spheres (coins) and capsules (riders), alone
  // or as the parts of a body, are tested here exactly, and Bullet is told to skip them;
  // anything else (hulls, bodies with a hull part) goes through Bullet's own test.
  static bool exactShape(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
  }
  // Callers must check exactShape first, because the default branch casts whatever is left to a
  // capsule. On a miss f and n mean nothing.
  static bool rayShape(const btCollisionShape* s, const btTransform& pose, const btVector3& a,
                       const btVector3& b, float& f, btVector3& n) {
    switch (s->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: return PhysicsCore::rayBoxAt(pose, static_cast<const btBoxShape*>(s), a, b, f, n);
      case SPHERE_SHAPE_PROXYTYPE:
        return PhysicsCore::raySphereAt(pose.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius(), a, b, f, n);
      default: return PhysicsCore::rayCapsuleAt(pose, static_cast<const btCapsuleShape*>(s), a, b, f, n);
    }
  }
  // Filter and narrow test in one: exact shapes are tested and recorded here, and returning false
  // keeps Bullet from testing them again. True leaves the object to Bullet, whose results arrive
  // through addSingleResult.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* e = static_cast<const PhysEntry*>(o->getUserPointer());
    // layerBits holds the layers as last placed and is the cheap test; seenNow runs only when it
    // fails. Passing merely admits the object: the deciding layer is read afresh per collider in
    // onMask.
    if (!e || !(e->layerBits & static_cast<uint32_t>(mask) || seenNow(o))) return false;
    const btCollisionShape* s = o->getCollisionShape();
    const btVector3 a = toBt(from), b = toBt(from + dir * length);
    float f;
    btVector3 n;
    auto* self = const_cast<RayQuery*>(this);
    if (!s->isCompound()) {
      if (!exactShape(s->getShapeType())) return true;
      if (rayShape(s, o->getWorldTransform(), a, b, f, n)) self->take(o, -1, f, n);
      return false;
    }
    const auto* cs = static_cast<const btCompoundShape*>(s);
    const int parts = cs->getNumChildShapes();
    // This must be settled before any part is recorded: with one inexact part Bullet tests the
    // whole body, and parts already taken would show up twice in a raycastAll.
    for (int i = 0; i < parts; ++i)
      if (!exactShape(cs->getChildShape(i)->getShapeType())) return true;
    for (int i = 0; i < parts; ++i) {
      const auto* c = static_cast<const Collider*>(cs->getChildShape(i)->getUserPointer());
      if (!c || !onMask(c, mask)) continue;
      if (rayShape(cs->getChildShape(i), o->getWorldTransform() * cs->getChildTransform(i), a, b, f, n))
        self->take(o, i, f, n);
    }
    return false;
  }
  // An object placed on no layer of the mask may still hold a collider moved onto one since
  // (the step places layer changes; until then a ray sees the layer the collider has now).
  bool seenNow(const btCollisionObject* o) const {
    const btCollisionShape* s = o->getCollisionShape();
    if (!s->isCompound()) {
      const auto* c = static_cast<const Collider*>(s->getUserPointer());
      return c && onMask(c, mask);
    }
    const auto* cs = static_cast<const btCompoundShape*>(s);
    for (int i = 0; i < cs->getNumChildShapes(); ++i) {
      const auto* c = static_cast<const Collider*>(cs->getChildShape(i)->getUserPointer());
      if (c && onMask(c, mask)) return true;
    }
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound Bullet puts the child's index in m_triangleIndex. Without shape info -1 goes
    // on, which colliderOf ignores for a plain shape.
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    take(r.m_collisionObject, part, r.m_hitFraction, n);
    return m_closestHitFraction;
  }
  void take(const btCollisionObject* o, int part, float fraction, const btVector3& n) {
    Collider* c = PhysicsCore::colliderOf(o, part);
    if (!c || !onMask(c, mask)) return;
    if (!all && fraction >= m_closestHitFraction) return;
    const float d = fraction * length;
    RaycastHit h;
    fillHit(h, c, from + dir * d, toVec(n), d);
    any = true;
    if (all) {
      all->push_back(h);  // and keep looking along the whole ray
      return;
    }
    best = h;
    // Later, farther hits now fail the test above, and Bullet can cut its ray short. Collecting
    // all hits leaves the fraction alone, so nothing behind the first hit is lost.
    m_closestHitFraction = fraction;
    m_collisionObject = o;
  }
};

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  int mask;
  float length;
  RaycastHit best;
  bool any = false;
  SweepQuery(int m, float l) : mask(m), length(l) {}
  // Admits whatever carries a user pointer, without looking at layers: those are tested per
  // collider, once the part that was hit is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer() != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsCore::colliderOf(r.m_hitCollisionObject, part);
    if (!c || !onMask(c, mask) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name m_hitPointLocal is in world space here. The distance is how far the
    // sphere's centre travelled: a 0.5 m sphere swept 10 m at a wall 4 m ahead stops at a fraction
    // near 0.35, giving 3.5 m.
    fillHit(best, c, toVec(r.m_hitPointLocal), toVec(n), r.m_hitFraction * length);
    any = true;
    m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  int mask;
  const btCollisionObject* probe;
  std::vector<Collider*>* out;
  OverlapQuery(int m, const btCollisionObject* p, std::vector<Collider*>* o) : mask(m), probe(p), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer() != nullptr;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
    // One collider can yield several contact points, hence the search. It covers the whole list,
    // so a collider the caller already had in out is not added again either.
    if (c && onMask(c, mask) && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

// Changes both arguments in place: a direction of (0, 0, 4) with a distance of 10 becomes (0, 0,
// 1) and reaches 10 m, not 40. The negated comparisons turn away NaN as well as zero.
bool prepareRay(Vec3& dir, float& maxDistance) {
  const float len = magnitude(dir);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  dir /= len;
  // An infinite distance has to be cut before it is multiplied by dir, since 0 times infinity is
  // NaN and would spoil the end point.
  if (!(maxDistance < kLongestRay)) maxDistance = kLongestRay;
  return true;
}

PhysicsCore* liveCore() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? &w->core() : nullptr;
}

}  // namespace

bool PhysicsCore::raycast(Vec3 origin, Vec3 dir, float maxDistance, int mask, RaycastHit* hit,
                          bool syncFirst) {
  if (!prepareRay(dir, maxDistance)) return false;
  if (syncFirst) sync();
  RayQuery q(mask, origin, dir, maxDistance);
  q.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  castRay(toBt(origin), toBt(origin + dir * maxDistance), q);
  if (q.any && hit) *hit = q.best;
  return q.any;
}

void PhysicsCore::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, int mask,
                             std::vector<RaycastHit>& out, bool syncFirst) {
  if (!prepareRay(dir, maxDistance)) return;
  if (syncFirst) sync();
  // Hits are appended and only the new ones are sorted: if out came in with 3 entries, sorting
  // starts at index 3.
  const size_t first = out.size();
  RayQuery q(mask, origin, dir, maxDistance);
  q.all = &out;
  q.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  castRay(toBt(origin), toBt(origin + dir * maxDistance), q);
  std::sort(out.begin() + static_cast<long>(first), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsCore::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, int mask,
                             RaycastHit* hit) {
  if (!prepareRay(dir, maxDistance)) return false;
  if (!(radius > 0)) return raycast(origin, dir, maxDistance, mask, hit);
  sync();
  // Must follow sync, which for teleported bodies and moved triggers updates the bounds but only
  // queues the tree leaf. Passing false refreshes awake objects too, which the flush before a step
  // skips.
  flushStaleLeaves(false);  // Bullet's sweep walks the broadphase
  btSphereShape sphere(radius);
  const btQuaternion id = btQuaternion::getIdentity();
  SweepQuery q(mask, maxDistance);
  world.convexSweepTest(&sphere, btTransform(id, toBt(origin)),
                        btTransform(id, toBt(origin + dir * maxDistance)), q);
  if (q.any && hit) *hit = q.best;
  return q.any;
}

void PhysicsCore::overlapSphere(Vec3 center, float radius, int mask, std::vector<Collider*>& out) {
  if (!(radius > 0)) return;
  sync();
  flushStaleLeaves(false);  // Bullet's contact test walks the broadphase
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapQuery q(mask, &probe, &out);
  world.contactTest(&probe, q);
}

// ---------------------------------------------------------------------------------------------
// The static facade

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsCore* c = liveCore();
  return c && c->raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
  PhysicsCore* c = liveCore();
  return c && c->raycast(origin, direction, maxDistance, layerMask, nullptr);
}

void Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                         std::vector<RaycastHit>& out) {
  if (PhysicsCore* c = liveCore()) c->raycastAll(origin, direction, maxDistance, layerMask, out);
}

bool Physics::raycastAsStepped(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                               int layerMask) {
  PhysicsCore* c = liveCore();
  // The false skips the sync, so transforms moved since the last one are not seen at their new
  // place.
  return c && c->raycast(origin, direction, maxDistance, layerMask, &hit, false);
}

void Physics::raycastAllAsStepped(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  std::vector<RaycastHit>& out) {
  if (PhysicsCore* c = liveCore()) c->raycastAll(origin, direction, maxDistance, layerMask, out, false);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
  PhysicsCore* c = liveCore();
  return c && c->sphereCast(origin, radius, direction, maxDistance, layerMask, &hit);
}

void Physics::overlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out) {
  if (PhysicsCore* c = liveCore()) c->overlapSphere(center, radius, layerMask, out);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsCore* c = liveCore()) {
    // The core changes its layer table at once but only marks the filter as dirty; existing pairs
    // are refreshed in the next sync.
    c->ignoreLayerCollision(a, b, ignore);
  } else {
    logLine("Physics::ignoreLayerCollision: no physics world is running");
  }
}

bool Physics::layersCollide(int a, int b) {
  PhysicsCore* c = liveCore();
  // With no world any two layers count as colliding, which is also how a new world starts out.
  return !c || c->layersCollide(a, b);
}

Vec3 Physics::gravity() {
  PhysicsCore* c = liveCore();
  return c ? c->gravity : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(Vec3 g) {
  // Without a world the value is dropped: a world created later starts from its own gravity.
  if (PhysicsCore* c = liveCore()) c->setGravity(g);
}

void Physics::syncTransforms() {
  if (PhysicsCore* c = liveCore()) c->sync();
}

}  // namespace eng
