// A level button of the level strip: while its unlock offer shows along the foot of the tile,
// the "LEVEL" caption stands on the offer and the ring with its number sits smaller above it,
// so the caption is not hidden under the offer; without the offer they take their own places.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng {
class RectTransform;
class Text;
}

class levelTileLayout : public eng::Component {
 public:
  ENG_COMPONENT(levelTileLayout)
  eng::Ref<eng::GameObject> offer;
  eng::Ref<eng::RectTransform> caption, ring, number;

  struct Place {
    eng::Vec2 caption, ring, ringSize, number;
    int numberSize;
  };
  Place plain{}, offered{};

  void lateUpdate() override;

 private:
  int shown_ = -1;  // which layout is placed: 0 plain, 1 offered
};
