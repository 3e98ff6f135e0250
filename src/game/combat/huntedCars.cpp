#include "game/combat/huntedCars.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "game/combat/weaponAI.h"

namespace combat {

huntedCar* huntedCarOf(eng::GameObject* col) {
  eng::Transform* car = col ? col->transform().parent() : nullptr;
  eng::Transform* group = car ? car->parent() : nullptr;
  return group ? findTarget<huntedCar>(group->gameObject()) : nullptr;
}

bool wreckHuntedCar(eng::GameObject* col) {
  huntedCar* mover = huntedCarOf(col);
  if (!mover || mover->missileHit) return false;
  eng::Transform* car = col->transform().parent();
  eng::GameObject* group = car->parent()->gameObject();
  if (weaponAI::noOfCarsHit > 0) --weaponAI::noOfCarsHit;
  mover->missileHit = true;
  eng::logLine(group->name + " wrecked");
  if (eng::GameObject* wreck = group->child(1)) wreck->setActive(true);
  car->gameObject()->setActive(false);
  return true;
}

}  // namespace combat
