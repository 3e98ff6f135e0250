/*
 * Finds the hunted car behind a struck collider and wrecks it once, by climbing two parents to the
 * root that carries the mover. The mover's missileHit is the lasting record that makes later hits
 * return false.
 */
#include "game/combat/huntedCars.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "game/combat/weaponAI.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace combat {

huntedCar* huntedCarOf(eng::GameObject* col) {
  eng::Transform* car = col ? col->transform().parent() : nullptr;
  eng::Transform* group = car ? car->parent() : nullptr;
  return group ? findTarget<huntedCar>(group->gameObject()) : nullptr;
}

bool wreckHuntedCar(eng::GameObject* col) {
  huntedCar* mover = huntedCarOf(col);
  if (!mover || mover->missileHit) return false;
  // Both parents are known to exist here, since huntedCarOf found the mover through them.
  eng::Transform* car = col->transform().parent();
  eng::GameObject* group = car->parent()->gameObject();
  if (weaponAI::noOfCarsHit > 0) --weaponAI::noOfCarsHit;
  mover->missileHit = true;
  // Built on the stack: a wreck in the middle of a race allocates nothing.
  char line[96];
  // 80 name characters, 8 for " wrecked" and the end mark make 89, which fits the 96.
  const int shown = static_cast<int>(std::min<size_t>(group->name.size(), 80));
  const int n = std::snprintf(line, sizeof line, "%.*s wrecked", shown, group->name.data());
  eng::logLine(std::string_view(line, static_cast<size_t>(std::clamp(n, 0, int{sizeof line} - 1))));
  if (eng::GameObject* wreck = group->child(1)) wreck->setActive(true);
  car->gameObject()->setActive(false);
  return true;
}

}  // namespace combat
