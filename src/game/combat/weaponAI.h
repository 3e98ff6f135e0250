// The player's weapons (bat, axe, guns) and their supply panels, on the root of the bike.
// Only the fields other components read exist so far; the behaviour comes with the weapons in
// their own step.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
class Image;
}

class weaponAI : public eng::Component {
 public:
  ENG_COMPONENT(weaponAI)
  ~weaponAI() override;

  // Defined (and registered in the inspector) in the source file.
  static bool boostBundleOpened;  // the boost supply panel is open
  static int startedValue;        // "boosts" when the race started
  static int noOfCarsHit;         // cars still to hit on the car-hunt levels

  bool isAttacking = false;       // a weapon attack is in progress (blocks punches and stunts)
  bool ammoBundleOpened = false;  // supply panels
  bool shieldBundleOpened = false;
  eng::Ref<eng::Image> boostFG;   // the boost bar's fill (0-1); boost pickups grow it
};
