// The player's missile once launched: flies straight down the road and bursts after its range.
// On the car-hunt levels it wrecks the first hunted car it reaches.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

class weaponAI;

class missileFlight : public eng::Component {
 public:
  ENG_COMPONENT(missileFlight)

  static inline bool _enabled = false;  // a missile of the player's is in the air

  float speed = 45;        // units per second
  float range = 60;        // units before it bursts
  float hitRadius = 1.5f;  // how close a hunted car must be to be wrecked

  // Starts a flight from where the missile stands now.
  void launch(weaponAI* owner);

  void update() override;

 private:
  void burst();
  eng::Ref<weaponAI> owner_;
  float travelled_ = 0;
};
