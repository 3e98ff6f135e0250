// How a knocked-out rival's wreck is seen: it skids to a stop along the road and drops behind the
// rider, rather than rolling on upright beside the race camera through the knock-out's slow
// motion and sliding back past the lens. Only the look moves: the rival's body, colliders and
// rays ride on as the race has them until the rival is parked, so the race plays the same.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <vector>

class knockOutControl;
namespace eng {
class RigidBody;
}

namespace scenes {

class wreckView : public eng::Component {
 public:
  ENG_COMPONENT(wreckView)
  // The wreck loses its speed along the road with this time constant (seconds of game time).
  static constexpr float kSkidTime = 0.3f;
  // Nor does it fall back further than this behind its body.
  static constexpr float kMostBehind = 60;
  eng::Ref<knockOutControl> fighter;  // says when the rival is knocked out

  void start() override;
  void lateUpdate() override;
  // How far the look lies behind the body now.
  float behind() const { return behind_; }

 private:
  struct Part {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 rest;  // its local position while riding
  };
  std::vector<Part> parts_;  // the root's children that are only seen: the rider, bar, shadow
  eng::Ref<eng::RigidBody> body_;
  bool down_ = false;
  float speed_ = 0;   // the wreck's own speed along the road
  float behind_ = 0;  // how far it has fallen back
  void place();
};

}  // namespace scenes
