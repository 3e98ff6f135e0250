// The on-screen punch and kick buttons of the play HUD. The rider reads raw touches in its own
// rectangles, so these widgets only show where they are: they copy the rider's rectangles
// (which follow the screen size) and never take a touch themselves.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

class heavyBikeTurnControls;

class attackButtons : public eng::Component {
 public:
  ENG_COMPONENT(attackButtons)

  heavyBikeTurnControls* rider = nullptr;  // whose touch rectangles are shown
  eng::Ref<eng::GameObject> punchButton, kickButton;

  // Whether the rider takes punches and kicks now: racing in "Idle", alive, before the finish
  // and after the opening camera move.
  static bool attacksOpen();

  void start() override;
  void update() override;

 private:
  void setShown(bool on);
  void place(eng::GameObject* button, const eng::Rect& guiRect) const;

  bool shown_ = true;
  eng::Rect placedPunch_{}, placedKick_{};
  int placedW_ = -1, placedH_ = -1;
};
