// The race camera's view switcher. Other components ask for a view by setting the shared
// number `counter` and calling changeCamView(). The slow-motion power-up, the knock-out
// close-up and the screen tints come with the full camera rig in their own step.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
class Image;
}
class camFollow;
class heavyBikeTurns;

class PhycamViews : public eng::Component {
 public:
  ENG_COMPONENT(PhycamViews)
  PhycamViews();

  static inline PhycamViews* instance = nullptr;
  static inline int counter = 2;              // requested view number
  static inline bool slowingDown = false;     // slow motion is running
  static inline bool slowBundleOpened = false;  // the slow-motion charge offer is open
  static inline int startedValue = 0;         // "timers" when the race started
  static inline float updatedValue = 0;       // gauge step

  eng::Ref<eng::GameObject> player;   // camera anchor on the player's bike
  eng::Ref<eng::GameObject> healthBar;
  eng::Ref<eng::Image> timerFG;       // the slow-motion gauge's fill (0-1); clock pickups grow it  // HUD health bar, hidden in the side views
  heavyBikeTurns* parentBike = nullptr;
  camFollow* script = nullptr;
  bool crash = false, isdead = false, levelClear = false;
  int levelID = 1;  // 1 heavy bike, 0 harley
  float cameraSwitchTime = 6;

  // Applies the view in `counter` (see the view table in the source).
  void changeCamView();

  void awake() override;
  void start() override;
  void onDestroy() override;
};
