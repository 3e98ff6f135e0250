#include "game/world/brokenCrate.h"

#include "engine/physics/physics.h"
#include "engine/random.h"

namespace {
// Each component an independent whole number from 1 to 6.
eng::Vec3 randomPush() {
  auto r = [] { return static_cast<float>(eng::Random::range(1, 7)); };
  float x = r(), y = r(), z = r();
  return {x, y, z};
}
}  // namespace

void brokenCrate::start() {
  auto* body = getComponent<eng::RigidBody>();
  if (!body) return;
  body->setVelocity(randomPush());
  body->addForce(randomPush());
}
