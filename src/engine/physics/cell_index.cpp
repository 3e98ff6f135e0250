// Cells along the road for the queries that Bullet's broadphase made expensive: a wheel's ray
// and a game ray are a metre or two long, and the broadphase trees, spanned by road slabs a
// hundred metres wide, had them visit some sixty nodes each.
#include "engine/physics/core.h"

namespace eng {

void PhysicsCore::CellIndex::build(std::vector<uint32_t>& fill) {
  items.clear();
  wide.clear();
  float lo = 0, hi = 0;
  bool any = false;
  for (const btCollisionObject* o : objects) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) continue;
    lo = any ? std::min(lo, p->m_aabbMin.z()) : p->m_aabbMin.z();
    hi = any ? std::max(hi, p->m_aabbMax.z()) : p->m_aabbMax.z();
    any = true;
  }
  z0 = lo;
  cell = std::max(4.0f, (hi - lo) / static_cast<float>(kMaxCells));
  const uint32_t cells = any ? std::min(kMaxCells, static_cast<uint32_t>((hi - lo) / cell) + 1) : 0;
  start.assign(cells + 1, 0);
  if (cells == 0) return;
  auto cellOf = [&](float z) {
    const float f = (z - z0) / cell;
    return f <= 0 ? 0u : std::min(cells - 1, static_cast<uint32_t>(f));
  };
  // Counting pass, then each object into every cell its bounds cover.
  for (const btCollisionObject* o : objects) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) continue;
    const uint32_t a = cellOf(p->m_aabbMin.z()), b = cellOf(p->m_aabbMax.z());
    if (b - a >= kWideCells) continue;
    for (uint32_t i = a; i <= b; ++i) start[i + 1] += 1;
  }
  for (uint32_t i = 0; i < cells; ++i) start[i + 1] += start[i];
  items.resize(start[cells]);
  fill.assign(start.begin(), start.end() - 1);
  for (const btCollisionObject* o : objects) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) continue;
    const uint32_t a = cellOf(p->m_aabbMin.z()), b = cellOf(p->m_aabbMax.z());
    if (b - a >= kWideCells) {
      wide.push_back(o);
      continue;
    }
    for (uint32_t i = a; i <= b; ++i) items[fill[i]++] = o;
  }
}

void PhysicsCore::rebuildRays() {
  rays.dirty = false;
  for (Collider* c : rays.roaming) c->impl_->roaming = false;
  rays.roaming.clear();
  rays.settled.objects.clear();
  for (Collider* c : colliders) {
    const auto& I = *c->impl_;
    if (I.inWorld) rays.settled.objects.push_back(I.object.get());
  }
  rays.settled.build(scratchCells);
}

void PhysicsCore::castRay(const btVector3& from, const btVector3& to,
                          btCollisionWorld::RayResultCallback& cb) {
  if (rays.dirty) rebuildRays();
  const uint32_t stamp = ++rays.stamp;
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btTransform fromT(btQuaternion::getIdentity(), from);
  const btTransform toT(btQuaternion::getIdentity(), to);
  auto test = [&](const btCollisionObject* o) {
    auto* e = static_cast<PhysEntry*>(o->getUserPointer());
    if (!e || e->rayStamp == stamp) return;
    e->rayStamp = stamp;
    rayTestIndexed(o, fromT, toT, lo, hi, cb);
  };
  for (RigidBody* b : rays.bodies) test(b->impl_->rb.get());
  for (Collider* c : rays.roaming) test(c->impl_->object.get());
  rays.settled.visit(lo.z(), hi.z(), test);
}

}  // namespace eng
