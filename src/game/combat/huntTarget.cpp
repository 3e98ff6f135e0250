/*
 * Drives a hunted car away from the approaching player and turns it into a wreck when it is hit.
 * The two halves meet in missileHit: wreckHuntedCar sets it, and update reads it to keep the wreck
 * standing.
 */
#include "game/combat/huntTarget.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/combat/enemyRider.h"
#include "game/combat/weaponAI.h"
#include "game/race/endlessmodeGraphics.h"

void huntTarget::start() {
  hitCounter = 0;
  missileHit = false;
  startMoving = false;
  if (!player) player = combat::playerBike();
  if (!finishLine) finishLine = gameObject()->engine().findWithTag("Finish");
}

void huntTarget::update() {
  const eng::GameObject* p = player.get();
  if (!p) return;
  const float z = transform().position().z;
  const float dz = z - p->transform().position().z;
  const eng::GameObject* f = finishLine.get();
  const bool roomLeft = !f || f->transform().position().z - z > kFinishGap;
  // Worked out anew each frame, so the car also halts when the player drops over 40 units back or
  // gets a unit past it. With the finish at z 500 it stops from 498 on.
  startMoving = !missileHit && roomLeft && dz <= kWakeDistance && dz > -1;
  if (startMoving && endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle)
    transform().setPosition(transform().position() + eng::Vec3{0, 0, kSpeed * eng::Time::deltaTime()});
}

namespace combat {

huntedCar* huntedCarOf(eng::GameObject* col) {
  eng::Transform* car = col ? col->transform().parent() : nullptr;
  eng::Transform* group = car ? car->parent() : nullptr;
  return group ? findTarget<huntedCar>(group->gameObject()) : nullptr;
}

bool wreckHuntedCar(eng::GameObject* col) {
  huntedCar* mover = huntedCarOf(col);
  // The flag check keeps a second hit from lowering the count twice.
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
