/*
 * Both contact callbacks end in one launch, which works a single time per start because forceonce
 * is spent on the first matching touch.
 */
#include "game/world/hurdleflew.h"

#include "engine/physics/physics.h"
#include "game/world/trackBodies.h"

namespace {
constexpr eng::Vec3 kLaunch{0, 0, 100};  // velocity and force given on the first touch
constexpr float kHideAfter = 3;
}  // namespace

hurdleflew::hurdleflew() {
  defineOp("hide", [this] { hide(); });
}

void hurdleflew::start() { forceonce = true; }

void hurdleflew::onCollisionEnter(const eng::Collision& c) {
  if (track::taggedAs(c, "Player") || track::taggedAs(c, "PlayerAttack")) fly();
}

void hurdleflew::onTriggerEnter(eng::Collider& other) {
  if (track::taggedAs(other, "Player") || track::taggedAs(other, "PlayerAttack")) fly();
}

void hurdleflew::fly() {
  if (!forceonce) return;
  // Spent before anything else, so further contacts from the same hit neither relaunch the body
  // nor schedule a second hide.
  forceonce = false;
  eng::RigidBody* body = track::freeBody(gameObject());
  body->setVelocity(kLaunch);
  body->addForce(kLaunch);
  invoke("hide", kHideAfter);
}

void hurdleflew::hide() { gameObject()->setActive(false); }
