#include "scenes/lens_clearance.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "scenes/hud_clearance.h"

#include <cmath>

namespace scenes {

void lensClearance::start() {
  std::vector<eng::MeshRenderer*> all;
  gameObject()->getComponentsInChildren(all, true);
  renderers_.reserve(all.size());
  turnedOff_.reserve(all.size());
  // A health board keeps its own rule (it is hidden near the camera already).
  for (eng::MeshRenderer* r : all)
    if (!r->gameObject()->getComponentInParent<rivalHealthBoard>()) renderers_.emplace_back(r);
}

bool lensClearance::holds(const eng::Vec3& world) const {
  const eng::Vec3 p = transform().inverseTransformPoint(world) - centre;
  return std::fabs(p.x) < halfSize.x + margin && std::fabs(p.y) < halfSize.y + margin &&
         std::fabs(p.z) < halfSize.z + margin;
}

bool lensClearance::overhead(const eng::Vec3& world) const {
  const eng::Vec3 mid = transform().transformPoint(centre);
  const float dx = mid.x - world.x, dz = mid.z - world.z;
  const float bottom = mid.y - halfSize.y;
  return bottom >= world.y - margin && dx * dx + dz * dz < airborneReach * airborneReach;
}

void lensClearance::lateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const eng::Vec3 lens = cam->transform().position();
  const bool inside = holds(lens) || overhead(lens);
  if (inside == hidden_) return;
  hidden_ = inside;
  if (inside) {
    // Only what is shown now goes off, and only that comes back: what the game itself turned
    // off (a holstered weapon, a health board) stays as the game left it.
    turnedOff_.clear();
    for (const eng::Ref<eng::MeshRenderer>& ref : renderers_)
      if (eng::MeshRenderer* r = ref.get(); r && r->enabled()) {
        r->setEnabled(false);
        turnedOff_.push_back(ref);
      }
  } else {
    for (const eng::Ref<eng::MeshRenderer>& ref : turnedOff_)
      if (eng::MeshRenderer* r = ref.get()) r->setEnabled(true);
    turnedOff_.clear();
  }
}

}  // namespace scenes
