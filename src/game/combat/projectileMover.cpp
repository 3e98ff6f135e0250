/*
 * Integrates velocity and gravity each frame, and switches its object off once its age since
 * onEnable reaches the lifetime.
 */
#include "game/combat/projectileMover.h"

#include "engine/engine.h"
#include "engine/time.h"

void projectileMover::onEnable() { age_ = 0; }

void projectileMover::update() {
  const float dt = eng::Time::deltaTime();
  velocity.y -= gravity * dt;
  transform().setPosition(transform().position() + velocity * dt);
  age_ += dt;
  if (age_ >= lifetime) gameObject()->setActive(false);
}
