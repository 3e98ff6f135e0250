// What a game controller's buttons do in the game: the race's on-screen controls, pressed as a
// finger would press them. Punch and kick are screen areas the rider reads touches in, so those
// buttons hold a touch in the middle of the area for as long as they are held; the rest tap the
// button whose click is bound to the named operation. Buttons without a control on screen are
// left to the window's key mapping (B is the back key, the d-pad the arrow keys, ...). J and K
// stand for punch and kick (the weapon HUD reads its own keys).
#pragma once

#include "engine/input.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

class ControllerButtons {
 public:
  // Finger ids of the held touches; clear of the mouse (0), real fingers (1...) and the
  // autopilot (1000...).
  static constexpr int kPunchFinger = 900, kKickFinger = 901;

  explicit ControllerButtons(eng::Engine& e) : engine_(e) {}

  // Told the operation of every on-screen button a controller button taps, as it taps it (a
  // recording notes the taps: they reach the game outside its input). Optional.
  std::function<void(std::string_view operation)> onTap;

  // A button (SDL's name: "a", "x", "start", "leftshoulder", ...) went down or up. True when it
  // stood for an on-screen control; its release then belongs here too.
  bool button(std::string_view name, bool down);
  // Before each tick, after the window staged its input: adds the held touches.
  void beforeTick();

  // The screen point (pixels, origin bottom-left) a punch or kick press touches; nullopt when
  // no rider with attack buttons is in the race.
  std::optional<eng::Vec2> punchPoint() const;
  std::optional<eng::Vec2> kickPoint() const;

 private:
  struct Held {
    int finger;
    eng::Vec2 at{0, 0};
    bool down = false;
    bool releaseWanted = false;
    int64_t stepAtPress = -1;  // physics steps run when the touch was first staged
  };
  bool hold(Held& h, std::optional<eng::Vec2> at, bool down);

  eng::Engine& engine_;
  Held punch_{kPunchFinger}, kick_{kKickFinger};
  eng::TouchTracker touches_;
  std::vector<eng::Touch> scratch_;
  bool keysDown_[2] = {};  // the keys standing for buttons, as last seen
};

}  // namespace app
