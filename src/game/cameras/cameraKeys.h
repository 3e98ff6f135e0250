// Keys of the race camera for a keyboard: slow motion (the HUD button's key) and the cockpit
// panels. On a phone there are no such keys and this does nothing.
#pragma once

#include "engine/component.h"
#include "engine/input.h"
#include "engine/object.h"

class PhycamViews;

class cameraKeys : public eng::Component {
 public:
  ENG_COMPONENT(cameraKeys)

  static constexpr eng::Key kSlowMotionKey = eng::Key::T;
  static constexpr eng::Key kCockpitKey = eng::Key::C;

  PhycamViews* views = nullptr;
  // The slow-motion button: its key works only while the button is on the screen.
  eng::Ref<eng::GameObject> slowMotionButton;

  void update() override;
};

// The needle of the cockpit's tilt panel: follows the sideways tilt the steering reads.
class cockpitTilt : public eng::Component {
 public:
  ENG_COMPONENT(cockpitTilt)

  eng::Ref<eng::GameObject> needle;  // a UI object moved across its parent
  float travel = 0.45f;              // needle offset at full tilt, as a fraction of the width

  void update() override;
};
