// The countdown ring of the revival canvas: fills over 3 s of real time (slow motion does not
// stretch it); when full the revival is over and the revive offer opens.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class fillingSprite : public eng::Component {
 public:
  ENG_COMPONENT(fillingSprite)
  fillingSprite();

  static constexpr float kRingSeconds = 3;

  // Real-time clock bookkeeping.
  static inline float deltaTime = 0;
  static inline float _lastframetime = 0;

  eng::Ref<eng::Text> Helmets;            // "<helmets>X"
  float adder = 0;                        // fill fraction 0..1
  bool reset = false;                     // restart the ring on the next frame

  // Re-arms the ring for the next revival.
  void revivalStart();

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  eng::Image* image_ = nullptr;
  int shownHelmets_ = -1000;
};
