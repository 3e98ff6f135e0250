// On each fragment of a broken crate: scatters it with a random push when it first appears.
#pragma once

#include "engine/component.h"

class brokenCrate : public eng::Component {
 public:
  ENG_COMPONENT(brokenCrate)
  void start() override;
};
