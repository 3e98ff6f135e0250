// The physics world: registration, binding colliders to bodies, syncing moved transforms,
// the step and its trigger and contact events.
#include "engine/physics/core.h"

#include "engine/log.h"
#include "engine/observer.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

PhysicsWorld* g_currentWorld = nullptr;
const PhysicsCore* g_steppingCore = nullptr;  // for Bullet's global shape-pair hooks

// Solid contacts count while the shapes are within this distance (m); triggers need overlap.
constexpr float kTouchDistance = 0.005f;

// A free body slower than this (m/s, rad/s) for two seconds falls asleep until something wakes
// it: a settled fragment or prop then costs no contact or solver work.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.15f;
constexpr float kSleepAfter = 0.5f;  // s at rest
constexpr float kLeafLookAhead = 2.0f;  // broadphase leaf stretch ahead of a mover, in half sizes
// Bounds of a changed collider are grown by this much (m) before waking what they meet.
constexpr float kWakeMargin = 0.05f;

int layerOf(const Collider* c) { return c->gameObject()->layer(); }

// Compound children of one body can sit on different layers: Bullet asks per child pair.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1 || !g_steppingCore) return true;  // a compound itself: its children are asked next
  return g_steppingCore->layersCollide(layerOf(c0), layerOf(c1));
}

// Friction and bounciness per collider (Bullet keeps one per collision object): the average
// of the two materials.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  const auto* c0 = static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer());
  const auto* c1 = static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer());
  if (c0 && c1) {
    cp.m_combinedFriction = 0.5f * (c0->material().dynamicFriction + c1->material().dynamicFriction);
    cp.m_combinedRestitution = 0.5f * (c0->material().bounciness + c1->material().bounciness);
  }
  return true;
}

bool samePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  const btMatrix3x3& m = a.getBasis();
  const btMatrix3x3& n = b.getBasis();
  for (int i = 0; i < 3; ++i)
    if ((m[i] - n[i]).length2() > 1e-10f) return false;
  return true;
}

}  // namespace

btTransform RigidBody::Impl::bodyPose(const Transform& t) const {
  const Quat q = t.rotation();
  return poseOf(t.position() + q * comOffset, q);
}

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsCore::PhysicsCore() {
  // A body below the sleeping thresholds sleeps after this long at rest (Bullet waits 2 s):
  // knocked-over props and crate fragments settle on the road in the middle of a race, and
  // every second they spend awake is solved at every step.
  gDeactivationTime = kSleepAfter;
  for (uint32_t& r : rows) r = ~0u;
  filter.core = this;
  islands.bodies = &bodies;
  islands.movers.reserve(64);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(toBt(gravity));
  // Static colliders never move on their own: their bounds are refreshed when their transform is.
  world.setForceUpdateAllAabbs(false);
  // A moving object's broadphase leaf is stretched ahead of it by twice its half size, so the
  // bikes, rivals and traffic at road speed re-insert their leaves (and look for new pairs in
  // both trees) every few steps instead of at every one.
  broadphase.m_prediction = kLeafLookAhead;
  gCompoundChildShapePairCallback = childPairAllowed;
  gCompoundCompoundChildShapePairCallback = childPairAllowed;
  gContactAddedCallback = contactAdded;
  g_steppingCore = this;
  points.reserve(256);
  current.reserve(128);
  pending.reserve(256);
  scratchColliders.reserve(256);
  pendingBodies.reserve(64);
  syncQueue.reserve(256);
  staleLeaves.reserve(64);
  Transform::physicsQueue().reserve(256);
  previous.reserve(128);
  events.reserve(128);
  scratchCollision.contacts.reserve(8);
  // The cell indexes are remade in the middle of a race: room for a long level up front.
  for (CellIndex* c : {static_cast<CellIndex*>(&ground), &rays.settled}) {
    c->start.reserve(CellIndex::kMaxCells + 1);
    c->items.reserve(4096);
    c->objects.reserve(1024);
    c->wide.reserve(64);
  }
  scratchCells.reserve(CellIndex::kMaxCells + 1);
  rays.roaming.reserve(RayIndex::kMostRoaming + 1);
  rays.bodies.reserve(128);
}

PhysicsCore::~PhysicsCore() {
  // Whatever is still registered leaves Bullet before the world goes.
  for (Collider* c : colliders) {
    auto& I = *c->impl_;
    if (I.inWorld) world.removeCollisionObject(I.object.get());
    I.inWorld = false;
    I.isPart = false;
    I.body = nullptr;
    I.registered = false;
    I.world = nullptr;
  }
  for (RigidBody* b : bodies) {
    auto& B = *b->impl_;
    if (B.inWorld) world.removeRigidBody(B.rb.get());
    B.inWorld = false;
    B.parts.clear();
    B.registered = false;
    B.world = nullptr;
  }
  for (WheelCollider* w : wheels) {
    w->impl_->registered = false;
    w->impl_->world = nullptr;
    w->impl_->body = nullptr;
  }
  if (g_steppingCore == this) g_steppingCore = nullptr;
}

bool PhysicsCore::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                      btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* a = static_cast<const PhysEntry*>(o0->getUserPointer());
  const auto* b = static_cast<const PhysEntry*>(o1->getUserPointer());
  if (!a || !b) return false;
  if (a->body && a->body == b->body) return false;  // parts and triggers of one body
  if (!a->body && !b->body) return false;           // static against static
  if ((a->kind == PhysEntry::Body && !a->hasSolid) || (b->kind == PhysEntry::Body && !b->hasSolid))
    return false;
  const bool trigger = a->kind == PhysEntry::Trigger || b->kind == PhysEntry::Trigger;
  if (!trigger && !a->dynamic && !b->dynamic) return false;  // kinematic against static/kinematic
  for (uint32_t bits = a->layerBits; bits; bits &= bits - 1)
    if (core->rows[__builtin_ctz(bits)] & b->layerBits) return true;
  return false;
}

void PhysicsCore::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    logLine("Physics: layer collision " + std::to_string(a) + "/" + std::to_string(b) +
            " is outside 0..31");
    return;
  }
  const uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    rows[a] &= ~bb;
    rows[b] &= ~ba;
  } else {
    rows[a] |= bb;
    rows[b] |= ba;
  }
  filterDirty = true;
}

void PhysicsCore::setGravity(Vec3 g) {
  gravity = g;
  world.setGravity(toBt(g));  // also every body that uses gravity
  wakeAll();
}

void PhysicsCore::wakeAround(btVector3 lo, btVector3 hi) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // Kinematic bodies go only where they are put: nothing around them moves them.
      auto* rb = btRigidBody::upcast(o);
      if (rb && !rb->isStaticOrKinematicObject() && !rb->isActive()) rb->activate(true);
      return true;
    }
  } waker;
  const btVector3 m(kWakeMargin, kWakeMargin, kWakeMargin);
  broadphase.aabbTest(lo - m, hi + m, waker);
}

void PhysicsCore::wakeAround(const btCollisionObject* o) {
  if (const btBroadphaseProxy* p = o->getBroadphaseHandle()) wakeAround(p->m_aabbMin, p->m_aabbMax);
}

void PhysicsCore::wakeAll() {
  for (RigidBody* b : bodies)
    if (b->impl_->inWorld) b->impl_->rb->activate(true);
}

void PhysicsCore::testThisStep(Collider* c) {
  auto& I = *c->impl_;
  if (!I.inWorld || I.awake) return;
  I.awake = true;
  I.object->forceActivationState(ACTIVE_TAG);
  awakeStandalone.push_back(c);
}

void PhysicsCore::followWrittenBodies() {
  // The write-back clears the moved flag of the body's transform, so sync would never move a
  // standalone collider that shares it (a trigger on a knocked-over prop): move those here.
  // Children keep their moved flag and sync later.
  for (RigidBody* b : bodies) {
    if (!b->impl_->wroteBack) continue;
    for (Collider* c : b->transform().physicsColliders()) {
      auto& I = *c->impl_;
      if (I.world != this || !I.registered || I.isPart || !I.inWorld || I.body != b) continue;
      Transform& t = b->transform();
      const Quat q = t.rotation();
      I.object->setWorldTransform(poseOf(t.position() + q * I.shapeOffset, q));
      world.updateSingleAabb(I.object.get());
      roams(c);
      testThisStep(c);
    }
  }
}

void PhysicsCore::settleStandalone() {
  for (Collider* c : awakeStandalone) {
    auto& I = *c->impl_;
    I.awake = false;
    if (I.inWorld) I.object->forceActivationState(ISLAND_SLEEPING);
  }
  awakeStandalone.clear();
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsCore::addCollider(Collider* c) {
  auto& I = *c->impl_;
  if (I.registered) return;
  I.world = this;
  I.registered = true;
  I.id = nextColliderId++;
  I.index = colliders.size();
  colliders.push_back(c);
  colliderTransforms.push_back(&c->transform());
  c->transform().addPhysicsCollider(c);
  I.bindDirty = true;
  if (!I.queued) {
    I.queued = true;
    pending.push_back(c);
  }
}

void PhysicsCore::removeCollider(Collider* c) {
  auto& I = *c->impl_;
  if (!I.registered) return;
  detach(c);
  colliderTransforms[I.index] = colliderTransforms.back();
  colliderTransforms.pop_back();
  swapRemove(colliders, I.index);
  c->transform().removePhysicsCollider(c);
  I.registered = false;
  if (I.queued) {
    pending.erase(std::remove(pending.begin(), pending.end(), c), pending.end());
    I.queued = false;
  }
  forgetPairsOf(I.id);
}

void PhysicsCore::colliderChanged(Collider* c, bool shape) {
  auto& I = *c->impl_;
  if (shape) I.shapeDirty = true;
  I.bindDirty = true;
  if (I.registered && !I.queued) {
    I.queued = true;
    pending.push_back(c);
  }
}

void PhysicsCore::markSubtree(GameObject* root) {
  scratchColliders.clear();
  root->getComponentsInChildren<Collider>(scratchColliders, true);
  for (Collider* c : scratchColliders)
    if (c->impl_->registered) colliderChanged(c, false);
  scratchColliders.clear();
  scratchWheels.clear();
  root->getComponentsInChildren<WheelCollider>(scratchWheels, true);
  for (WheelCollider* w : scratchWheels) w->impl_->bindDirty = true;
  scratchWheels.clear();
}

void PhysicsCore::addBody(RigidBody* b) {
  auto& B = *b->impl_;
  if (B.registered) return;
  B.world = this;
  B.registered = true;
  B.index = bodies.size();
  bodies.push_back(b);
  b->transform().setPhysicsBody(b);
  bodyChanged(b);
  markSubtree(b->gameObject());
}

void PhysicsCore::removeBody(RigidBody* b) {
  auto& B = *b->impl_;
  if (!B.registered) return;
  removeBodyFromWorld(b);
  for (Collider* c : B.parts) {
    auto& I = *c->impl_;
    I.isPart = false;
    I.body = nullptr;
    I.childIndex = -1;
    colliderChanged(c, false);
  }
  B.parts.clear();
  for (Collider* c : colliders)  // triggers attached to this body
    if (c->impl_->body == b) {
      detach(c);
      colliderChanged(c, false);
    }
  for (WheelCollider* w : wheels)
    if (w->impl_->body == b) {
      w->impl_->body = nullptr;
      w->impl_->bindDirty = true;
    }
  swapRemove(bodies, B.index);
  if (b->transform().physicsBody() == b) b->transform().setPhysicsBody(nullptr);
  B.registered = false;
  pendingBodies.erase(std::remove(pendingBodies.begin(), pendingBodies.end(), b),
                      pendingBodies.end());
}

void PhysicsCore::bodyChanged(RigidBody* b) {
  auto& B = *b->impl_;
  B.rebuild = true;
  if (B.registered && std::find(pendingBodies.begin(), pendingBodies.end(), b) == pendingBodies.end())
    pendingBodies.push_back(b);
}

void PhysicsCore::bodyFlagsChanged(RigidBody* b) {
  if (b->impl_->inWorld) applyBodyFlags(b);
}

void PhysicsCore::addWheel(WheelCollider* w) {
  auto& W = *w->impl_;
  if (W.registered) return;
  W.world = this;
  W.registered = true;
  W.bindDirty = true;
  W.index = wheels.size();
  wheels.push_back(w);
}

void PhysicsCore::removeWheel(WheelCollider* w) {
  auto& W = *w->impl_;
  if (!W.registered) return;
  swapRemove(wheels, W.index);
  W.registered = false;
  W.body = nullptr;
  w->grounded_ = false;
}

// ---------------------------------------------------------------------------------------------
// Binding colliders: static, trigger, or a part of the body above them

RigidBody* PhysicsCore::findBody(const Transform& from) const {
  for (const Transform* t = &from; t; t = t->parent())
    if (auto* b = t->gameObject()->getComponent<RigidBody>(); b && b->impl_->registered) return b;
  return nullptr;
}

void PhysicsCore::buildShape(Collider* c) {
  auto& I = *c->impl_;
  I.shape = makeShape(*c, I.shapeOffset, I.builtScale);
  I.shapeDirty = false;
  I.boundsValid = false;
}

std::unique_ptr<btCollisionShape> PhysicsCore::makeShape(const Collider& collider, Vec3& offset,
                                                         Vec3& scale) {
  Collider* c = const_cast<Collider*>(&collider);  // the shape's user pointer
  const Vec3 sc = c->transform().lossyScale();
  const Vec3 s = glm::abs(sc);
  const float maxS = std::max(s.x, std::max(s.y, s.z));
  Vec3 center{0, 0, 0};
  std::unique_ptr<btCollisionShape> shape;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) {
    center = box->center();
    const Vec3 h = glm::max(glm::abs(box->size()) * s * 0.5f, Vec3(1e-3f));
    shape = std::make_unique<btBoxShape>(toBt(h));
  } else if (auto* sph = dynamic_cast<SphereCollider*>(c)) {
    center = sph->center();
    shape = std::make_unique<btSphereShape>(std::max(std::abs(sph->radius()) * maxS, 1e-3f));
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
    center = cap->center();
    const int axis = cap->direction();
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(std::abs(cap->radius()) * across, 1e-3f);
    const float h = std::abs(cap->height()) * s[axis];
    const float cyl = std::max(0.0f, h - 2 * r);  // our height includes both caps
    if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    else shape = std::make_unique<btCapsuleShape>(r, cyl);
  } else if (auto* cvx = dynamic_cast<ConvexCollider*>(c)) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (Vec3 p : cvx->points()) hull->addPoint(toBt(p * sc), false);
    if (cvx->points().empty()) {
      logLine("ConvexCollider on '" + c->gameObject()->name + "' has no points");
      hull->addPoint(btVector3(0, 0, 0), false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);  // hulls grow by their margin: keep ramps close to their points
    shape = std::move(hull);
  } else {
    shape = std::make_unique<btSphereShape>(0.5f * maxS);
  }
  shape->setUserPointer(c);
  offset = center * sc;
  scale = sc;
  return shape;
}

void PhysicsCore::detach(Collider* c) {
  auto& I = *c->impl_;
  if (I.isPart && I.body) {
    auto& parts = I.body->impl_->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), c), parts.end());
    bodyChanged(I.body);
  }
  I.isPart = false;
  I.childIndex = -1;
  if (I.inWorld) {
    wakeAround(I.object.get());  // what rested on it must fall
    forgetStaleLeaf(I.object.get());
    world.removeCollisionObject(I.object.get());
    I.inWorld = false;
    groundChanged(c);
    rays.dirty = true;
    if (I.roaming) {
      rays.roaming.erase(std::find(rays.roaming.begin(), rays.roaming.end(), c));
      I.roaming = false;
    }
  }
  if (I.awake) {
    awakeStandalone.erase(std::find(awakeStandalone.begin(), awakeStandalone.end(), c));
    I.awake = false;
  }
  I.body = nullptr;
}

void PhysicsCore::placeStandalone(Collider* c) {
  auto& I = *c->impl_;
  if (!I.object) I.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = I.object.get();
  o->setCollisionShape(I.shape.get());
  const bool trigger = c->isTrigger();
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  I.layer = layerOf(c);
  I.entry.kind = trigger ? PhysEntry::Trigger : PhysEntry::Static;
  I.entry.body = I.body;
  I.entry.dynamic = false;
  I.entry.hasSolid = true;
  I.entry.layerBits = 1u << I.layer;
  o->setUserPointer(&I.entry);
  const Transform& t = c->transform();
  const Quat q = t.rotation();
  o->setWorldTransform(poseOf(t.position() + q * I.shapeOffset, q));
  world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  I.inWorld = true;
  groundChanged(c);
  rays.dirty = true;
  // Tested in the next step against everything it overlaps, sleeping bodies included; then it
  // sleeps until it is moved (a trigger riding on a body is moved with it).
  testThisStep(c);
}

void PhysicsCore::rebind(Collider* c) {
  auto& I = *c->impl_;
  if (!I.registered) return;
  const bool rescaled =
      I.shape && glm::any(glm::greaterThan(glm::abs(c->transform().lossyScale() - I.builtScale), Vec3(1e-5f)));
  if (I.shapeDirty || !I.shape || rescaled) {
    detach(c);
    buildShape(c);
  }
  RigidBody* body = findBody(c->transform());
  const bool part = body && !c->isTrigger();
  const bool placed = I.isPart || I.inWorld;
  if (placed && I.isPart == part && I.body == body) {
    I.bindDirty = false;
    return;
  }
  detach(c);
  I.body = body;
  if (part) {
    body->impl_->parts.push_back(c);
    I.isPart = true;
    I.layer = layerOf(c);
    bodyChanged(body);
  } else {
    placeStandalone(c);
  }
  I.bindDirty = false;
}

void PhysicsCore::removeBodyFromWorld(RigidBody* b) {
  auto& B = *b->impl_;
  if (!B.inWorld) return;
  if (!b->isKinematic()) {
    B.linVel = toVec(B.rb->getLinearVelocity());
    B.angVel = toVec(B.rb->getAngularVelocity());
  }
  wakeAround(B.rb.get());
  forgetStaleLeaf(B.rb.get());
  world.removeRigidBody(B.rb.get());
  B.inWorld = false;
  if (auto it = std::find(rays.bodies.begin(), rays.bodies.end(), b); it != rays.bodies.end()) rays.bodies.erase(it);
}

void PhysicsCore::applyBodyFlags(RigidBody* b) {
  auto& B = *b->impl_;
  btRigidBody* rb = B.rb.get();
  const uint32_t k = b->constraints();
  rb->setLinearFactor(btVector3((k & kFreezePositionX) ? 0 : 1, (k & kFreezePositionY) ? 0 : 1,
                                (k & kFreezePositionZ) ? 0 : 1));
  rb->setAngularFactor(btVector3((k & kFreezeRotationX) ? 0 : 1, (k & kFreezeRotationY) ? 0 : 1,
                                 (k & kFreezeRotationZ) ? 0 : 1));
  if (b->useGravity()) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(toBt(gravity));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  if (!b->isKinematic()) rb->activate(true);  // a free body must feel the change
}

void PhysicsCore::rebuildBody(RigidBody* b) {
  auto& B = *b->impl_;
  removeBodyFromWorld(b);
  const Transform& t = b->transform();
  const btTransform bodyT = poseOf(t.position(), t.rotation());
  const btTransform inv = bodyT.inverse();
  const size_t n = B.parts.size();

  // Parts in the body's frame, and their share of the mass by volume.
  float totalVolume = 0;
  for (Collider* c : B.parts) {
    auto& I = *c->impl_;
    if (!I.shape || I.shapeDirty) buildShape(c);
    const Transform& ct = c->transform();
    const Quat q = ct.rotation();
    I.localInBody = inv * poseOf(ct.position() + q * I.shapeOffset, q);
    btVector3 lo, hi;
    I.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    totalVolume += std::max(e.x() * e.y() * e.z(), 1e-9f);
  }
  const float mass = b->mass();
  auto shareOf = [&](Collider* c) {
    btVector3 lo, hi;
    c->impl_->shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    return mass * std::max(e.x() * e.y() * e.z(), 1e-9f) / totalVolume;
  };

  // Centre of mass: as set, else the mass-weighted centre of the parts.
  if (b->centerOfMassSet_) {
    B.comOffset = b->centerOfMass_ * t.lossyScale();
  } else {
    btVector3 sum(0, 0, 0);
    for (Collider* c : B.parts) sum += c->impl_->localInBody.getOrigin() * shareOf(c);
    B.comOffset = n ? toVec(sum / mass) : Vec3(0, 0, 0);
  }
  const btVector3 com = toBt(B.comOffset);

  // Inertia about the centre of mass (parallel axes), principal values taken on the body axes.
  btVector3 inertia(0, 0, 0);
  B.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) {
    Collider* c = B.parts[i];
    auto& I = *c->impl_;
    I.childIndex = static_cast<int>(i);
    btTransform child = I.localInBody;
    child.setOrigin(child.getOrigin() - com);
    B.compound->addChildShape(child, I.shape.get());
    const float m = shareOf(c);
    btVector3 li;
    I.shape->calculateLocalInertia(m, li);
    const btMatrix3x3& R = child.getBasis();
    const btMatrix3x3 Ic = R.scaled(li) * R.transpose();
    const btVector3 d = child.getOrigin();
    inertia += btVector3(Ic[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                         Ic[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                         Ic[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
  }
  if (n == 0) inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a 0.5-radius ball
  const float minI = 1e-4f * mass;
  inertia.setMax(btVector3(minI, minI, minI));

  btCollisionShape* shape = B.compound.get();
  if (n == 0) {
    if (!B.placeholder) B.placeholder = std::make_unique<btSphereShape>(0.01f);
    shape = B.placeholder.get();
  }
  const bool kinematic = b->isKinematic();
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape,
                                                kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_startWorldTransform = B.bodyPose(t);
  info.m_linearDamping = 0;  // drag is applied by us, in its own formula
  info.m_angularDamping = 0;
  info.m_friction = 0.6f;
  B.rb = std::make_unique<btRigidBody>(info);
  btRigidBody* rb = B.rb.get();
  int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Bullet marks a massless body static: a kinematic one must not be, or Bullet never lets it
  // sleep once it has been woken.
  if (kinematic)
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  rb->setCollisionFlags(flags);
  B.entry.kind = PhysEntry::Body;
  B.entry.body = b;
  B.entry.dynamic = !kinematic;
  B.entry.hasSolid = n > 0;
  B.entry.layerBits = 0;
  for (Collider* c : B.parts) B.entry.layerBits |= 1u << c->impl_->layer;
  rb->setUserPointer(&B.entry);
  // Bodies sleep once they rest; removing or moving what they rest on wakes them (wakeAround),
  // as do forces, velocities and moves of their own.
  rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  world.addRigidBody(rb);
  // Awake for its first step, so that its pairs are tested; a kinematic body then sleeps after
  // every step it is not moved in (see the step).
  rb->forceActivationState(ACTIVE_TAG);
  applyBodyFlags(b);
  if (!kinematic) {
    rb->setLinearVelocity(toBt(B.linVel) * rb->getLinearFactor());
    rb->setAngularVelocity(toBt(B.angVel) * rb->getAngularFactor());
  }
  B.inWorld = true;
  B.rebuild = false;
  if (B.entry.hasSolid) rays.bodies.push_back(b);  // a body without solid parts is never hit
}

// ---------------------------------------------------------------------------------------------
// Moving colliders to their transforms

void PhysicsCore::flushPending() {
  if (ObserverScope::active()) return;  // an observer's query changes nothing
  if (!pending.empty() || !pendingBodies.empty()) {
    scratchColliders.swap(pending);
    for (Collider* c : scratchColliders) {
      c->impl_->queued = false;
      if (c->impl_->registered && (c->impl_->bindDirty || c->impl_->shapeDirty)) rebind(c);
    }
    scratchColliders.clear();
    for (size_t i = 0; i < pendingBodies.size(); ++i) {
      RigidBody* b = pendingBodies[i];
      if (b->impl_->registered && b->impl_->rebuild) rebuildBody(b);
    }
    pendingBodies.clear();
  }
}

void PhysicsCore::sync(bool checkLayers) {
  if (ObserverScope::active()) return;  // an observer's query changes nothing
  flushPending();
  std::vector<Transform*>& queue = Transform::physicsQueue();
  if (!filterDirty && queue.empty()) return;
  if (filterDirty) {
    filterDirty = false;
    for (Collider* c : colliders)
      if (c->impl_->inWorld) {
        world.refreshBroadphaseProxy(c->impl_->object.get());
        testThisStep(c);
      }
    for (RigidBody* b : bodies)
      if (b->impl_->inWorld) world.refreshBroadphaseProxy(b->impl_->rb.get());
    wakeAll();  // pairs that now collide must be looked at
  }

  // The transforms that moved (or changed layer) since the last sync; what is left for later
  // goes back on the queue: a collider being rebuilt for a new scale, a layer change that waits
  // for the step, or a transform of another world.
  syncQueue.swap(queue);
  queue.clear();
  for (Transform* tp : syncQueue) {
    Transform& t = *tp;
    if (!t.moved()) continue;
    RigidBody* b = t.physicsBody();
    if (!b || b->impl_->world != this || !b->impl_->registered) continue;
    auto& B = *b->impl_;
    if (!B.inWorld) continue;
    // Moved directly: a teleport. Dynamic bodies keep their velocity; kinematic ones get none.
    const btTransform pose = B.bodyPose(t);
    B.rb->setWorldTransform(pose);
    B.rb->setInterpolationWorldTransform(pose);
    B.rb->activate(true);
    moveBounds(B.rb.get());  // its leaf follows in the step, which moves it again anyway
  }

  bool rescaled = false;
  for (Transform* tp : syncQueue) {
    Transform& t = *tp;
    const bool moved = t.moved();
    bool later = false, rebuilt = false;
    for (Collider* c : t.physicsColliders()) {
      if (!c->impl_->registered) continue;
      if (c->impl_->world != this) {
        later = true;  // another world's: it syncs there
        continue;
      }
      if (!moved && !checkLayers) {
        later = true;  // a layer change without a move waits for the step
        continue;
      }
      if (!syncCollider(c, t, moved)) rebuilt = true;
    }
    // Its pose was just read, so its cache is fresh (see the step's write-back); a collider
    // being rebuilt for a new scale keeps the flag and is synced again below.
    if (moved && !rebuilt) t.clearMoved();
    if (rebuilt) rescaled = true;
    if ((later || rebuilt) && t.hasPhysicsUsers())
      queue.push_back(&t);
    else
      t.leftPhysicsQueue();
  }
  syncQueue.clear();
  if (rescaled) sync(checkLayers);
}

// One registered collider of this world on transform t, which moved (or changed layer): its
// Bullet object follows. False when its shape must be rebuilt first (a new scale).
bool PhysicsCore::syncCollider(Collider* c, Transform& t, bool moved) {
  auto& I = *c->impl_;
  if (!moved) {
    if (I.inWorld && I.layer != layerOf(c)) {  // layer changed without a move
      I.layer = layerOf(c);
      I.entry.layerBits = 1u << I.layer;
      world.refreshBroadphaseProxy(I.object.get());
      testThisStep(c);
    }
    return true;
  }
  if (glm::any(glm::greaterThan(glm::abs(t.lossyScale() - I.builtScale), Vec3(1e-5f)))) {
    colliderChanged(c, true);
    return false;
  }
  const Quat q = t.rotation();
  const btTransform pose = poseOf(t.position() + q * I.shapeOffset, q);
  if (I.isPart) {
    auto& B = *I.body->impl_;
    const int layer = layerOf(c);
    if (layer != I.layer) {
      I.layer = layer;
      B.entry.layerBits = 0;
      for (Collider* p : B.parts) B.entry.layerBits |= 1u << p->impl_->layer;
      if (B.inWorld) {
        world.refreshBroadphaseProxy(B.rb.get());
        B.rb->activate(true);  // its remade pairs must be tested
      }
    }
    const Transform& bt = I.body->transform();
    const btTransform local = poseOf(bt.position(), bt.rotation()).inverse() * pose;
    if (!samePose(local, I.localInBody) && B.inWorld && I.childIndex >= 0 && B.entry.hasSolid) {
      I.localInBody = local;
      btTransform child = local;
      child.setOrigin(child.getOrigin() - toBt(B.comOffset));
      B.compound->updateChildTransform(I.childIndex, child, true);
      world.updateSingleAabb(B.rb.get());
      B.rb->activate(true);  // its shape changed: a sleeping body must notice
    }
  } else if (I.inWorld) {
    if (I.layer != layerOf(c)) {
      I.layer = layerOf(c);
      I.entry.layerBits = 1u << I.layer;
      world.refreshBroadphaseProxy(I.object.get());
    }
    // Tested in the next step against what it overlaps, sleepers included. A solid one wakes
    // the sleepers where it was and where it is now (what rested on it must fall, what it
    // pushes into must move); a trigger pushes nothing, and its pairs with sleepers are
    // tested anyway while it is awake.
    testThisStep(c);
    roams(c);
    if (c->isTrigger()) {
      I.object->setWorldTransform(pose);
      moveBounds(I.object.get());
      return true;
    }
    const btBroadphaseProxy* proxy = I.object->getBroadphaseHandle();
    const btVector3 oldLo = proxy->m_aabbMin, oldHi = proxy->m_aabbMax;
    I.object->setWorldTransform(pose);
    world.updateSingleAabb(I.object.get());
    groundChanged(c);
    btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
    lo.setMin(oldLo);
    hi.setMax(oldHi);
    wakeAround(lo, hi);
  }
  return true;
}

void PhysicsCore::moveBounds(btCollisionObject* o) {
  btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  if (!proxy) return;
  // What updateSingleAabb works out for a standalone object.
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  proxy->m_aabbMin = lo - margin;
  proxy->m_aabbMax = hi + margin;
  auto* e = static_cast<PhysEntry*>(o->getUserPointer());
  if (!e) {
    world.updateSingleAabb(o);
    return;
  }
  if (e->leafStale) return;
  e->leafStale = true;
  staleLeaves.push_back(o);
}

void PhysicsCore::forgetStaleLeaf(btCollisionObject* o) {
  auto* e = static_cast<PhysEntry*>(o->getUserPointer());
  if (!e || !e->leafStale) return;
  e->leafStale = false;
  staleLeaves.erase(std::find(staleLeaves.begin(), staleLeaves.end(), o));
}

void PhysicsCore::flushStaleLeaves(bool beforeStep) {
  if (ObserverScope::active()) return;  // an observer's query changes nothing (as in sync)
  for (btCollisionObject* o : staleLeaves) {
    static_cast<PhysEntry*>(o->getUserPointer())->leafStale = false;
    // The step updates the leaf of every awake object itself (from its pose and, for a body,
    // where it is headed).
    if (beforeStep && o->isActive()) continue;
    world.updateSingleAabb(o);
  }
  staleLeaves.clear();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsCore::DynamicsWorld::saveKinematicState(btScalar dt) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
  }
}

void PhysicsCore::DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->isStaticOrKinematicObject() || !b->isActive()) continue;
    if (b->getLinearDamping() != 0 || b->getAngularDamping() != 0) b->applyDamping(dt);
    b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
  }
}

PhysicsCore::DynamicsWorld::DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                                          btCollisionConfiguration* c, Islands* islands)
    : btDiscreteDynamicsWorld(d, b, s, c) {
  // Bullet made its own manager; ours (a member of the core, built first) takes its place.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = islands;
  m_ownsIslandManager = false;
}

void PhysicsCore::Islands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  movers.clear();
  for (const RigidBody* b : *bodies) {
    const auto& B = *b->impl_;
    if (B.inWorld && !B.rb->isStaticOrKinematicObject()) movers.push_back(B.rb.get());
  }
  std::sort(movers.begin(), movers.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
    return x->getWorldArrayIndex() < y->getWorldArrayIndex();
  });
  int index = 0;
  for (btCollisionObject* o : movers) {
    o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void PhysicsCore::Islands::storeIslandActivationState(btCollisionWorld*) {
  btUnionFind& u = getUnionFind();
  int index = 0;
  for (btCollisionObject* o : movers) {
    o->setIslandTag(u.find(index));
    u.getElement(index).m_sz = o->getWorldArrayIndex();  // where buildIslands finds it
    o->setCompanionId(-1);
    ++index;
  }
}

void PhysicsCore::DynamicsWorld::createPredictiveContacts(btScalar) {
  // No body of ours asks for continuous collision (its motion threshold stays 0), so Bullet's
  // pass would only predict every awake body's motion to find none to sweep.
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

void PhysicsCore::DynamicsWorld::stepWithoutSleepers(btScalar dt) {
  allBodies.copyFromArray(m_nonStaticRigidBodies);
  int n = 0;
  for (int i = 0; i < allBodies.size(); ++i) {
    btRigidBody* b = allBodies[i];
    if (!b->isKinematicObject() || b->getActivationState() != ISLAND_SLEEPING) m_nonStaticRigidBodies[n++] = b;
  }
  m_nonStaticRigidBodies.resize(n);
  // Exactly one Bullet step of exactly dt: Bullet keeps no time of its own.
  stepSimulation(dt, 1, dt);
  m_nonStaticRigidBodies.copyFromArray(allBodies);
}

void PhysicsCore::step(float dt) {
  if (!(dt > 0)) return;
  sync(true);
  g_steppingCore = this;
  wheelRays();
  wheelForces(dt);

  for (RigidBody* b : bodies) {
    auto& B = *b->impl_;
    if (!B.inWorld) continue;
    btRigidBody* rb = B.rb.get();
    if (b->isKinematic()) {
      if (B.hasMovePos || B.hasMoveRot) {
        // The new pose now, the old one stays as the interpolation pose: Bullet derives the
        // velocity that pushes what is in the way.
        const Transform& t = b->transform();
        const Quat q = B.hasMoveRot ? B.moveRot : t.rotation();
        const Vec3 p = B.hasMovePos ? B.movePos : t.position();
        rb->setWorldTransform(poseOf(p + q * B.comOffset, q));
        rb->activate(true);
      }
      continue;
    }
    // Driven bodies and bodies given a force stay awake; sleepers are left alone.
    if (B.wheelCount > 0 || B.force != Vec3(0, 0, 0) || B.torque != Vec3(0, 0, 0) ||
        B.angularAccel != Vec3(0, 0, 0))
      rb->activate(true);
    if (!rb->isActive()) continue;
    B.prePos = toVec(rb->getWorldTransform().getOrigin());
    B.preRot = toQuat(rb->getWorldTransform().getRotation());
    btVector3 v = rb->getLinearVelocity() * rb->getLinearFactor();
    btVector3 w = rb->getAngularVelocity();
    if (B.angularAccel != Vec3(0, 0, 0)) w += toBt(B.angularAccel * dt);
    w *= rb->getAngularFactor();
    const float maxW = b->maxAngularVelocity();
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    B.preVel = toVec(v);
    if (B.force != Vec3(0, 0, 0)) rb->applyCentralForce(toBt(B.force));
    if (B.torque != Vec3(0, 0, 0)) rb->applyTorque(toBt(B.torque));
    B.force = B.torque = B.angularAccel = Vec3(0, 0, 0);
  }

  flushStaleLeaves(true);
  world.stepWithoutSleepers(dt);

  for (RigidBody* b : bodies) {
    auto& B = *b->impl_;
    B.wroteBack = false;
    if (!B.inWorld) continue;
    btRigidBody* rb = B.rb.get();
    Transform& t = b->transform();
    if (b->isKinematic()) {
      if (B.hasMovePos || B.hasMoveRot) {
        const Quat q = B.hasMoveRot ? B.moveRot : t.rotation();
        const Vec3 p = B.hasMovePos ? B.movePos : t.position();
        t.setPositionAndRotation(p, q);
        (void)t.position();
        t.clearMoved();
        B.wroteBack = true;
        B.hasMovePos = B.hasMoveRot = false;
      } else if (rb->isActive()) {
        // Not moved in this step (so its derived velocity is back to zero): it stays where it is
        // until it is moved or teleported, and asleep it costs Bullet nothing per step.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
      }
      continue;
    }
    if (!rb->isActive()) continue;  // asleep: nothing moved
    btTransform pose = rb->getWorldTransform();
    const uint32_t k = b->constraints();
    if (k & kFreezePosition) {
      btVector3 o = pose.getOrigin();
      if (k & kFreezePositionX) o.setX(B.prePos.x);
      if (k & kFreezePositionY) o.setY(B.prePos.y);
      if (k & kFreezePositionZ) o.setZ(B.prePos.z);
      pose.setOrigin(o);
    }
    if ((k & kFreezeRotation) == kFreezeRotation) pose.setRotation(toBt(B.preRot));
    if (k & (kFreezePosition | kFreezeRotation)) {
      rb->setWorldTransform(pose);
      rb->setInterpolationWorldTransform(pose);
    }
    // Drag: v *= 1 / (1 + drag dt), per step.
    btVector3 v = rb->getLinearVelocity() * rb->getLinearFactor();
    btVector3 w = rb->getAngularVelocity() * rb->getAngularFactor();
    if (b->drag() > 0) v *= 1.0f / (1.0f + b->drag() * dt);
    if (b->angularDrag() > 0) w *= 1.0f / (1.0f + b->angularDrag() * dt);
    const float maxW = b->maxAngularVelocity();
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    const Quat q = toQuat(pose.getRotation());
    t.setPositionAndRotation(toVec(pose.getOrigin()) - q * B.comOffset, q);
    (void)t.position();  // refresh the cache before clearing (see sync)
    t.clearMoved();
    B.wroteBack = true;
  }

  settleStandalone();
  followWrittenBodies();  // after settling: what it moves is tested in the next step
  collectContacts();
  dispatchEvents();
}

// ---------------------------------------------------------------------------------------------
// Contacts and triggers

bool PhysicsCore::rayBox(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                         float& fraction, btVector3& normal) {
  return rayBoxAt(o->getWorldTransform(), static_cast<const btBoxShape*>(o->getCollisionShape()), from,
                  to, fraction, normal);
}

bool PhysicsCore::rayBoxAt(const btTransform& pose, const btBoxShape* box, const btVector3& from,
                           const btVector3& to, float& fraction, btVector3& normal) {
  const btTransform inv = pose.inverse();
  const btVector3 a = inv * from;
  const btVector3 d = inv * to - a;
  const btVector3 h = box->getHalfExtentsWithMargin();
  float tmin = 0, tmax = 1;
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - a[i]) / d[i];
    float t2 = (h[i] - a[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = d[i] > 0 ? -1.0f : 1.0f;  // the face the ray enters through
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 n(0, 0, 0);
  n[axis] = side;
  normal = pose.getBasis() * n;
  fraction = tmin;
  return true;
}

bool PhysicsCore::raySphere(const btCollisionObject* o, const btVector3& from, const btVector3& to,
                            float& fraction, btVector3& normal) {
  return raySphereAt(o->getWorldTransform().getOrigin(),
                     static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius(), from, to,
                     fraction, normal);
}

bool PhysicsCore::raySphereAt(const btVector3& c, float r, const btVector3& from, const btVector3& to,
                              float& fraction, btVector3& normal) {
  const btVector3 d = to - from, m = from - c;
  const float dd = d.dot(d), b = m.dot(d), cc = m.dot(m) - r * r;
  if (!(dd > 0) || cc <= 0) return false;  // no ray, or it starts inside
  if (b > 0) return false;                  // pointing away
  const float disc = b * b - dd * cc;
  if (disc < 0) return false;
  const float t = (-b - std::sqrt(disc)) / dd;
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (from + d * t - c) / r;
  return true;
}

bool PhysicsCore::rayCapsuleAt(const btTransform& pose, const btCapsuleShape* cap, const btVector3& from,
                               const btVector3& to, float& fraction, btVector3& normal) {
  const int axis = cap->getUpAxis();
  const float r = cap->getRadius(), h = cap->getHalfHeight();
  const btTransform inv = pose.inverse();
  const btVector3 a = inv * from;
  const btVector3 d = inv * to - a;
  // Starting inside (within r of the core segment) sees nothing, as for the other shapes.
  btVector3 core(0, 0, 0);
  core[axis] = std::clamp(a[axis], -h, h);
  if ((a - core).length2() <= r * r) return false;
  float best = 2;
  btVector3 n(0, 0, 0);
  // The side: the ray across the axis against a circle of radius r, within the core's length.
  btVector3 a2 = a, d2 = d;
  a2[axis] = 0;
  d2[axis] = 0;
  const float A = d2.dot(d2), B = a2.dot(d2), C = a2.dot(a2) - r * r;
  if (A > 1e-12f && C > 0 && B < 0) {
    const float disc = B * B - A * C;
    if (disc >= 0) {
      const float t = (-B - std::sqrt(disc)) / A;
      const float along = a[axis] + t * d[axis];
      if (t >= 0 && t <= 1 && along >= -h && along <= h) {
        best = t;
        n = (a2 + d2 * t) / r;
      }
    }
  }
  // The caps: a sphere at each end (a hit on a cap inside the side's span comes after the side).
  for (const float end : {-h, h}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    float t;
    btVector3 m;
    if (raySphereAt(c, r, a, a + d, t, m) && t < best) {
      best = t;
      n = m;
    }
  }
  if (best > 1) return false;
  fraction = best;
  normal = pose.getBasis() * n;
  return true;
}

Collider* PhysicsCore::colliderOf(const btCollisionObject* o, int childIndex) {
  const btCollisionShape* s = o->getCollisionShape();
  if (s->isCompound()) {
    const auto* cs = static_cast<const btCompoundShape*>(s);
    const int n = cs->getNumChildShapes();
    if (n == 0) return nullptr;
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<Collider*>(cs->getChildShape(childIndex)->getUserPointer());
  }
  return static_cast<Collider*>(s->getUserPointer());
}

// No component that a contact of a and b reaches takes its enter or stay calls (a component
// takes them until it is found not to, the first time it is called): the pair is still
// tracked for its exit, but one point stands for all and no stay is sent.
bool PhysicsCore::quietPair(const Collider* a, const Collider* b) {
  const bool trigger = a->isTrigger() || b->isTrigger();
  const Component::Hook enter = trigger ? Component::kTriggerEnter : Component::kCollisionEnter;
  const Component::Hook stay = trigger ? Component::kTriggerStay : Component::kCollisionStay;
  auto listens = [&](const GameObject* o) {
    for (const auto& comp : o->components())
      if (comp->hasHook(enter) || comp->hasHook(stay)) return true;
    return false;
  };
  for (const Collider* c : {a, b}) {
    const auto& I = *c->impl_;
    if (listens(c->gameObject())) return false;
    if (I.registered && I.body && I.body->gameObject() != c->gameObject() && listens(I.body->gameObject()))
      return false;
  }
  return true;
}

void PhysicsCore::collectContacts() {
  points.clear();
  current.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const auto* e0 = static_cast<const PhysEntry*>(o0->getUserPointer());
    const auto* e1 = static_cast<const PhysEntry*>(o1->getUserPointer());
    if (!e0 || !e1) continue;
    const bool trigger = e0->kind == PhysEntry::Trigger || e1->kind == PhysEntry::Trigger;
    const float limit = trigger ? 0.0f : kTouchDistance;
    const Collider *lastA = nullptr, *lastB = nullptr;
    bool lastQuiet = false;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > limit) continue;
      Collider* a = colliderOf(o0, pt.m_index0);
      Collider* b = colliderOf(o1, pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a == lastA && b == lastB) {
        if (lastQuiet) continue;  // its first point stands for the pair
      } else {
        lastA = a;
        lastB = b;
        lastQuiet = quietPair(a, b);
      }
      uint64_t ia = a->impl_->id, ib = b->impl_->id;
      Vec3 normal = toVec(pt.m_normalWorldOnB);  // from b towards a
      if (ia > ib) {
        std::swap(a, b);
        std::swap(ia, ib);
        normal = -normal;
      }
      points.push_back({ia, ib, a, b, toVec(pt.getPositionWorldOnB()), normal, 0, lastQuiet});
    }
  }
  // By collider pair, keeping each pair's points in the order Bullet gave them.
  for (size_t i = 0; i < points.size(); ++i) points[i].seq = static_cast<uint32_t>(i);
  std::sort(points.begin(), points.end(), [](const PointRec& x, const PointRec& y) {
    if (x.idA != y.idA) return x.idA < y.idA;
    if (x.idB != y.idB) return x.idB < y.idB;
    return x.seq < y.seq;
  });

  events.clear();
  size_t p = 0, prev = 0;
  while (p < points.size()) {
    size_t end = p + 1;
    while (end < points.size() && points[end].idA == points[p].idA && points[end].idB == points[p].idB)
      ++end;
    const PointRec& r = points[p];
    Pair pair{r.idA, r.idB, Ref<Collider>(r.a), Ref<Collider>(r.b),
              r.a->isTrigger() || r.b->isTrigger()};
    while (prev < previous.size() && previous[prev] < pair) {
      events.push_back({previous[prev], Phase::Exit, 0, 0});
      ++prev;
    }
    Phase phase = Phase::Enter;
    if (prev < previous.size() && previous[prev].same(pair)) {
      phase = Phase::Stay;
      ++prev;
    }
    // A quiet pair (all of its points are) has nobody to tell that it goes on touching.
    bool quiet = true;
    for (size_t k = p; k < end && quiet; ++k) quiet = points[k].quiet;
    if (!(quiet && phase == Phase::Stay))
      events.push_back({pair, phase, static_cast<uint32_t>(p), static_cast<uint32_t>(end)});
    current.push_back(pair);
    p = end;
  }
  for (; prev < previous.size(); ++prev) events.push_back({previous[prev], Phase::Exit, 0, 0});
  previous.swap(current);
}

void PhysicsCore::forgetPairsOf(uint64_t id) {
  // A collider that leaves the world gets no exit: its pairs are simply dropped.
  previous.erase(std::remove_if(previous.begin(), previous.end(),
                                [id](const Pair& q) { return q.idA == id || q.idB == id; }),
                 previous.end());
}

void PhysicsCore::dispatchEvents() {
  if (events.empty()) return;
  dispatching = true;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& ev = events[i];
    if (Collider* a = ev.pair.a.get(); a && ev.pair.b.get()) deliver(a, ev.pair.b.get(), ev, true);
    if (Collider* b = ev.pair.b.get(); b && ev.pair.a.get()) deliver(b, ev.pair.a.get(), ev, false);
  }
  dispatching = false;
}

void PhysicsCore::deliver(Collider* self, Collider* other, const Event& ev, bool sideA) {
  const auto& SI = *self->impl_;
  RigidBody* selfBody = SI.registered ? SI.body : nullptr;
  const Ref<Collider> otherRef(other);
  bool collisionReady = false;  // the report is filled for the first component that wants it

  Component::Hook hook;
  if (ev.pair.trigger)
    hook = ev.phase == Phase::Enter  ? Component::kTriggerEnter
           : ev.phase == Phase::Stay ? Component::kTriggerStay
                                     : Component::kTriggerExit;
  else
    hook = ev.phase == Phase::Enter  ? Component::kCollisionEnter
           : ev.phase == Phase::Stay ? Component::kCollisionStay
                                     : Component::kCollisionExit;

  GameObject* receivers[2] = {self->gameObject(), nullptr};
  if (selfBody && selfBody->gameObject() != receivers[0]) receivers[1] = selfBody->gameObject();
  for (GameObject* r : receivers) {
    if (!r || r->destroyPending() || !r->activeInHierarchy()) continue;
    const Ref<GameObject> ref(r);
    GameObject* o = r;
    for (size_t k = 0; k < o->components().size(); ++k) {
      Component* comp = o->components()[k].get();
      // Most components override none of these: skipping them costs one test.
      if (!comp->hasHook(hook) || comp->destroyPending() || !comp->isActiveAndEnabled()) continue;
      Collider* oth = otherRef.get();
      if (!oth) return;  // destroyed by an earlier callback
      if (ev.pair.trigger) {
        switch (ev.phase) {
          case Phase::Enter: comp->onTriggerEnter(*oth); break;
          case Phase::Stay: comp->onTriggerStay(*oth); break;
          case Phase::Exit: comp->onTriggerExit(*oth); break;
        }
      } else {
        if (!collisionReady) {
          fillCollision(self, oth, ev, sideA);
          collisionReady = true;
        }
        switch (ev.phase) {
          case Phase::Enter: comp->onCollisionEnter(scratchCollision); break;
          case Phase::Stay: comp->onCollisionStay(scratchCollision); break;
          case Phase::Exit: comp->onCollisionExit(scratchCollision); break;
        }
      }
      // The callback may have destroyed or switched off this object.
      o = ref.get();
      if (!o || o->destroyPending() || !o->activeInHierarchy()) break;
    }
  }
}

void PhysicsCore::fillCollision(Collider* self, Collider* other, const Event& ev, bool sideA) {
  const auto& SI = *self->impl_;
  const auto& OI = *other->impl_;
  RigidBody* selfBody = SI.registered ? SI.body : nullptr;
  RigidBody* otherBody = OI.registered ? OI.body : other->attachedRigidbody();
  Collision& c = scratchCollision;
  c.gameObject = other->gameObject();
  c.collider = other;
  c.rigidbody = otherBody;
  c.transform = otherBody ? &otherBody->transform() : &other->transform();
  auto impact = [](RigidBody* b) {
    if (!b) return Vec3(0, 0, 0);
    return b->impl_->inWorld && !b->isKinematic() ? b->impl_->preVel : b->velocity();
  };
  c.relativeVelocity = impact(otherBody) - impact(selfBody);
  c.contacts.clear();
  for (uint32_t k = ev.pointBegin; k < ev.pointEnd; ++k) {
    const PointRec& r = points[k];
    c.contacts.push_back({r.point, sideA ? r.normal : -r.normal});
  }
}

// ---------------------------------------------------------------------------------------------
// The engine system

PhysicsWorld::PhysicsWorld() : core_(std::make_unique<PhysicsCore>()) { g_currentWorld = this; }

PhysicsWorld::~PhysicsWorld() {
  if (g_currentWorld == this) g_currentWorld = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return g_currentWorld; }

PhysicsWorld& PhysicsWorld::of(Engine& e) {
  if (auto* w = e.system<PhysicsWorld>()) return *w;
  auto w = std::make_unique<PhysicsWorld>();
  PhysicsWorld* raw = w.get();
  e.addSystem(std::move(w));
  return *raw;
}

void PhysicsWorld::physicsStep(float dt) { core_->step(dt); }
void PhysicsWorld::syncTransforms() { core_->sync(); }
size_t PhysicsWorld::bodyCount() const { return core_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return core_->colliders.size(); }
size_t PhysicsWorld::contactPairCount() const { return core_->previous.size(); }

void registerPhysicsSystem(Engine& e) { PhysicsWorld::of(e); }

}  // namespace eng
