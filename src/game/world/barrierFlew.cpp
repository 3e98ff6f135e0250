#include "game/world/barrierFlew.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/trackBodies.h"

namespace {
constexpr eng::Vec3 kLaunch{0, 0, 150};
constexpr float kHideAfter = 3;
}  // namespace

barrierFlew::barrierFlew() {
  defineOp("hide", [this] { hide(); });
}

void barrierFlew::start() {
  forceonce = true;
  if (!player)
    if (eng::GameObject* bike = gameObject()->engine().findWithTag("Player")) player = &bike->transform();
  if (!player) return;
  eng::GameObject* bike = player->gameObject();
  auto* turns = bike->getComponent<heavyBikeTurns>();
  eng::GameObject* rider = track::riderModel(bike);
  if (!rider) return;
  if (rider->name.find("Fat") != std::string::npos) {
    levelID = 0;
    harleyBikescript = turns && turns->harleyBikescript ? turns->harleyBikescript
                                                        : rider->getComponent<turnLevelcontrols>();
  } else if (rider->name.find("Player") != std::string::npos) {
    levelID = 1;
    heavyBikeScript = turns && turns->heavyBikeScript ? turns->heavyBikeScript
                                                      : rider->getComponent<heavyBikeTurnControls>();
  }
}

void barrierFlew::update() {
  if (!forceonce || !player) return;
  if (eng::distance(transform().position(), player->position()) >= kReach) return;
  forceonce = false;
  eng::RigidBody* body = track::freeBody(gameObject());
  gameObject()->tag = "barrel";
  body->setVelocity(kLaunch);
  body->addForce(kLaunch);
  if (levelID == 1 && heavyBikeScript) {
    heavyBikeScript->colliding();
  } else if (levelID == 0 && harleyBikescript && harleyBikescript->hasOp("colliding")) {
    harleyBikescript->callOp("colliding");
  }
  invoke("hide", kHideAfter);
}

void barrierFlew::hide() { gameObject()->setActive(false); }
