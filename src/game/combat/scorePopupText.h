// A short text that floats up from a point of the road and fades ("+100" over a beaten rival).
// Drawn in the GUI pass at the point's place on the screen; gone after `lifetime`.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "game/rider/peerLinks.h"

#include <string>
#include <string_view>

class scorePopupText : public eng::Component, public PopupLabel {
 public:
  ENG_COMPONENT(scorePopupText)

  std::string text;
  eng::Color color = eng::Color::white();
  int fontSize = 40;       // px on a 720-pixel-high screen, scaled with the screen
  float lifetime = 1.0f;   // s of game time
  float rise = 0.8f;       // units per second upwards

  void showLabel(std::string_view t, eng::Color c) override {
    text.assign(t);
    color = c;
  }
  void putAwayWhenDone() override { putAway_ = true; }

  void onEnable() override { age_ = 0; }
  void update() override;
  void onGui() override;

 private:
  float age_ = 0;
  bool putAway_ = false;  // switched off when done (to be shown again) rather than destroyed
};
