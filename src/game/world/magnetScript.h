// The magnet pickup: collected, it makes every coin within reach fly to the bike for 15 s.
// Like the other pickups it jumps ahead (here a fixed 500 units) when passed or collected.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <array>

namespace eng {
struct AudioClip;
}

class magnetScript : public eng::Component {
 public:
  ENG_COMPONENT(magnetScript)
  magnetScript();

  static constexpr float kStep = 500;     // units ahead it recycles
  static constexpr float kSeconds = 15;   // how long coins are pulled

  // Coins fly to the bike (read by every coin). Defined and registered in the source file.
  static bool magnetOn;

  std::array<float, 4> xAxisLanes{};
  eng::Ref<eng::GameObject> magnetEffect;  // shown while the magnet works
  eng::Ref<eng::GameObject> player;        // the rider model once started
  eng::Ref<eng::GameObject> icon;          // the floating model, turned as it hovers
  const eng::AudioClip* audioSound = nullptr;
  bool once = true;

  void reset();

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void recycle();
};
