/*
 * Turns track objects into loose physics bodies, and answers whose tag a contact carries and which
 * object stands for the rider. The helpers keep no state of their own apart from one reused
 * scratch list.
 */
#include "game/world/trackBodies.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "game/rider/heavyBikeTurns.h"

#include <vector>

namespace track {

eng::RigidBody* freeBody(eng::GameObject* obj) {
  auto* body = obj->getComponent<eng::RigidBody>();
  if (!body) body = obj->addComponent<eng::RigidBody>();
  body->setKinematic(false);
  body->setUseGravity(true);
  body->setConstraints(eng::kFreezeNone);
  // Shared by all calls, so it must be cleared before each fill, or colliders of an earlier object
  // would be changed again.
  static std::vector<eng::Collider*> colliders;  // kept between calls: no allocation mid-race
  colliders.clear();
  obj->getComponents(colliders);
  for (eng::Collider* c : colliders)
    if (c->isTrigger()) c->setTrigger(false);
  body->wakeUp();
  return body;
}

bool taggedAs(const eng::Collider& c, std::string_view tag) {
  if (c.gameObject()->tag == tag) return true;
  const eng::RigidBody* body = c.attachedRigidbody();
  return body && body->gameObject()->tag == tag;
}

// Tries the object, then the body, then the collider, checking each pointer for null; the last
// step reuses the collider overload.
bool taggedAs(const eng::Collision& c, std::string_view tag) {
  if (c.gameObject && c.gameObject->tag == tag) return true;
  if (c.rigidbody && c.rigidbody->gameObject()->tag == tag) return true;
  return c.collider && taggedAs(*c.collider, tag);
}

eng::GameObject* riderModel(eng::GameObject* bike) {
  if (!bike) return nullptr;
  if (auto* turns = bike->getComponent<heavyBikeTurns>())
    if (eng::GameObject* rider = turns->player.get()) return rider;
  return bike;
}

}  // namespace track
