// A body the race camera must never be seen from inside: a rival riding level with the lens, or
// landing from a ramp through it, is not drawn while the camera lies within its bounds, rather
// than showing its insides cut open by the near plane. Nor is one flying off a ramp close over
// the lens: from right under it the bike would fill the top of the picture for a moment.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <vector>

namespace eng {
class MeshRenderer;
}

namespace scenes {

class lensClearance : public eng::Component {
 public:
  ENG_COMPONENT(lensClearance)
  // The body's box in its own frame, and how far outside it the lens already counts as in.
  eng::Vec3 centre{0, 0.65f, 0};
  eng::Vec3 halfSize{0.3f, 0.7f, 0.6f};
  float margin = 0.2f;
  // Flying at the lens's height or above, within this many units of it across the ground.
  float airborneReach = 3;

  void start() override;
  void lateUpdate() override;
  // Whether a world point lies within the box grown by the margin.
  bool holds(const eng::Vec3& world) const;
  // Whether the body flies at or above a lens at `world`, within `airborneReach` of it.
  bool overhead(const eng::Vec3& world) const;
  bool hidden() const { return hidden_; }

 private:
  std::vector<eng::Ref<eng::MeshRenderer>> renderers_;
  std::vector<eng::Ref<eng::MeshRenderer>> turnedOff_;  // what this hid, to show again
  bool hidden_ = false;
};

}  // namespace scenes
