// Companion of the bike root: puts the active rider's wheel collider where the bike's
// geometry expects it.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class global_var : public eng::Component {
 public:
  ENG_COMPONENT(global_var)

  eng::Ref<eng::GameObject> wheelCollider;  // the transform to place

  void start() override;
};
