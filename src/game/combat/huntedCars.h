// The hunted cars of the car hunt: the lane cars of a hunt level, whose collider is tagged
// "newLevelHurdle" and whose root carries the hunted-car interface (its mover). The player's
// guns and missile wreck them through these two calls.
//
//   car root (mover: huntedCar)
//     [0] the intact car   -> its collider (tag "newLevelHurdle", layer 14)
//     [1] the wreck        (shown when the car is blown up)
#pragma once

#include "game/combat/combatTargets.h"

namespace combat {
// The hunted car a collider belongs to (on its car's parent, the root); nullptr when none.
huntedCar* huntedCarOf(eng::GameObject* col);
// Blows up the hunted car of collider `col`: one car off the hunt's count, its wreck shown and
// the intact car hidden. False (and nothing done) when col is not a hunted car's or the car is
// wrecked already.
bool wreckHuntedCar(eng::GameObject* col);
}  // namespace combat
