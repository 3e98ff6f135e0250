// The on-screen punch and kick buttons of the play HUD. The rider reads raw touches in its own
// rectangles, so these widgets only show where they are: they copy the rider's rectangles
// (which follow the screen size) and never take a touch themselves.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

class bikeRider;

class attackButtons : public eng::Component {
 public:
  ENG_COMPONENT(attackButtons)

  bikeRider* rider = nullptr;  // whose touch rectangles are shown (the riding one)
  eng::Ref<eng::GameObject> punchButton, kickButton;

  // Whether the rider takes punches and kicks now, with the race in "Idle" (the heavy rider:
  // alive, before the finish and after the opening camera move; the harley's fat rider: from
  // the start of the race on while he is on the bike).
  bool attacksOpen() const;

  void start() override;
  void update() override;

 private:
  void setShown(bool on);
  void place(eng::GameObject* button, const eng::Rect& guiRect) const;

  bool shown_ = true;
  eng::Rect placedPunch_{}, placedKick_{};
  int placedW_ = -1, placedH_ = -1;
};
