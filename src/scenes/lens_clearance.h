// A body the race camera must never be seen from inside: a rival riding level with the lens, or
// landing from a ramp through it, is not drawn while the camera lies within its bounds, rather
// than showing its insides cut open by the near plane.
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

  void start() override;
  void lateUpdate() override;
  // Whether a world point lies within the box grown by the margin.
  bool holds(const eng::Vec3& world) const;
  bool hidden() const { return hidden_; }

 private:
  std::vector<eng::Ref<eng::MeshRenderer>> renderers_;
  std::vector<eng::Ref<eng::MeshRenderer>> turnedOff_;  // what this hid, to show again
  bool hidden_ = false;
};

}  // namespace scenes
