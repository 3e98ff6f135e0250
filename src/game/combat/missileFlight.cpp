/*
 * Moves a launched missile along +z each frame and ends its flight on reaching a hunted car or its
 * range, with one static flag shared by all copies.
 */
#include "game/combat/missileFlight.h"

#include "engine/engine.h"
#include "engine/time.h"
#include "game/combat/weaponAI.h"
#include "game/combat/weaponLevels.h"

#include <vector>

void missileFlight::launch(weaponAI* owner) {
  owner_ = owner;
  travelled_ = 0;
  _enabled = true;
}

void missileFlight::update() {
  if (!_enabled) return;
  const float step = speed * eng::Time::deltaTime();
  eng::Vec3 p = transform().position();
  p.z += step;
  transform().setPosition(p);
  travelled_ += step;
  weaponAI* w = owner_.get();
  // The owner may be gone by now; the missile then still flies on and bursts at its range.
  if (w && combat::weaponLevel(w->levelID).missileFlies) {
    if (eng::GameObject* car = w->GetCars()) {
      const eng::Vec3 d = car->transform().position() - p;
      if (d.x * d.x + d.z * d.z <= hitRadius * hitRadius) {
        w->explodeCar(car, "missile");
        burst();
        return;
      }
    }
  }
  if (travelled_ >= range) burst();
}

void missileFlight::burst() {
  _enabled = false;
  gameObject()->setActive(false);
}
