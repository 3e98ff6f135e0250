#include "game/combat/projectilePool.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace combat {

void ProjectilePool::configure(std::string prefab, int size) {
  if (prefab == prefab_ && size == size_) return;
  for (auto& r : items_)
    if (eng::GameObject* o = r.get()) o->engine().destroy(o);
  items_.clear();
  prefab_ = std::move(prefab);
  size_ = size;
  filled_ = false;
  next_ = 0;
}

bool ProjectilePool::fill(eng::Engine& e) {
  if (filled_) return !items_.empty();
  filled_ = true;
  if (prefab_.empty() || size_ <= 0) return false;
  if (!e.hasPrefab(prefab_)) {
    eng::logLine("pool: no prefab named '" + prefab_ + "'; nothing of it will be fired");
    return false;
  }
  items_.reserve(static_cast<size_t>(size_));
  priming_ = true;
  {
    // One build for all of them: they wake together when it ends, all on at once, so the
    // physics world makes room for every one of them here.
    eng::Engine::BuildScope scope(e);
    for (int i = 0; i < size_; ++i) {
      eng::GameObject* o = e.instantiate(prefab_, {0, -100, 0}, eng::Quat{});
      if (!o) break;
      items_.emplace_back(o);
    }
  }
  for (auto& r : items_)
    if (eng::GameObject* o = r.get()) o->setActive(false);
  priming_ = false;
  return !items_.empty();
}

eng::GameObject* ProjectilePool::take(eng::Engine& e, eng::Vec3 at, eng::Quat rot) {
  if (!filled_) fill(e);
  const size_t n = items_.size();
  if (n == 0) return nullptr;
  eng::GameObject* pick = nullptr;
  size_t k = next_ % n;
  for (size_t i = 0; i < n && !pick; ++i, k = (k + 1) % n) {
    eng::GameObject* o = items_[k].get();
    if (o && !o->activeSelf()) pick = o;
  }
  if (!pick) {  // all out: the oldest, the next in turn, starts over
    for (size_t i = 0; i < n && !pick; ++i, k = (k + 1) % n) pick = items_[k].get();
    if (!pick) return nullptr;  // every copy was destroyed with its scene
    pick->setActive(false);
  }
  next_ = k;
  pick->transform().setPositionAndRotation(at, rot);
  pick->setActive(true);
  return pick;
}

int ProjectilePool::out() const {
  int count = 0;
  for (const auto& r : items_)
    if (const eng::GameObject* o = r.get(); o && o->activeSelf()) ++count;
  return count;
}

bool ProjectilePool::owns(const eng::GameObject* o) const {
  for (const auto& r : items_)
    if (r == o) return true;
  return false;
}

void ProjectilePool::prime(eng::GameObject* o) {
  if (!o || o->activeSelf()) return;
  priming_ = true;
  o->setActive(true);
  o->setActive(false);
  priming_ = false;
}

void ProjectilePool::putAway(eng::GameObject* o) {
  if (o) o->setActive(false);
}

}  // namespace combat
