#include "game/world/Hit.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/world/trackBodies.h"

#include <cmath>

namespace {
constexpr float kBoostReach = 7;  // while boosting the bike sweeps props aside from this far
constexpr float kReach = 5;
constexpr float kLine = 0.3f;     // otherwise only props on the rider's line
constexpr float kHideAfter = 3;
}  // namespace

Hit::Hit() {
  defineOp("hide", [this] { hide(); });
}

void Hit::start() {
  once = true;
  eng::GameObject* bike = player ? player->gameObject() : gameObject()->engine().findWithTag("Player");
  if (eng::GameObject* rider = track::riderModel(bike)) player = &rider->transform();
}

void Hit::update() {
  if (!once || !player) return;
  eng::Vec3 prop = transform().position();
  eng::Vec3 rider = player->position();
  float d = eng::distance(prop, rider);
  if (heavyBikeTurns::boostbool) {
    if (d < kBoostReach) knockOver();
  } else if (d < kReach && std::fabs(prop.x - rider.x) < kLine) {
    knockOver();
  }
}

void Hit::onTriggerEnter(eng::Collider& other) {
  if (track::taggedAs(other, "Player")) knockOver();
}

void Hit::onCollisionEnter(const eng::Collision& c) {
  if (track::taggedAs(c, "Player")) knockOver();
}

void Hit::knockOver() {
  if (!once) return;
  once = false;
  track::freeBody(gameObject());
  invoke("hide", kHideAfter);
}

void Hit::hide() { gameObject()->setActive(false); }
