/*
 * Keeps a cached list of tagged objects and searches it by distance. `nearestAhead` reads the list
 * through `get`, which rebuilds it when the scene load count has changed, so callers need no
 * refresh of their own.
 */
#include "game/rivals/taggedObjects.h"

#include "engine/engine.h"

namespace {
// Goes on below a matching object too, so nested matches are listed, parents first.
void gather(eng::GameObject* o, std::string_view tag, std::vector<eng::Ref<eng::GameObject>>& out) {
  if (o->tag == tag) out.emplace_back(o);
  for (eng::Transform* c : o->transform().children()) gather(c->gameObject(), tag, out);
}
}  // namespace

const std::vector<eng::Ref<eng::GameObject>>& TaggedObjects::get(eng::Engine& e) {
  const int64_t loads = e.scenes().loadCount();
  // `loads_` starts at -1, so the first call gathers as well.
  if (loads != loads_) {
    loads_ = loads;
    objects_.clear();
    for (eng::GameObject* r : e.roots()) gather(r, tag_, objects_);
  }
  return objects_;
}

eng::GameObject* TaggedObjects::nearestAhead(eng::Engine& e, float x, float y, float z) {
  eng::GameObject* best = nullptr;
  float bestD = 0;
  for (const eng::Ref<eng::GameObject>& ref : get(e)) {
    eng::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    const eng::Vec3 p = o->transform().position();
    if (p.z <= z) continue;
    const float d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z);
    // On a tie the object gathered first wins. Squared distances give the same order without a
    // root.
    if (!best || d < bestD) {
      best = o;
      bestD = d;
    }
  }
  return best;
}
