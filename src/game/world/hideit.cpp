#include "game/world/hideit.h"

#include "engine/engine.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/trackBodies.h"

hideit::hideit() {
  defineOp("hide", [this] { hide(); });
}

void hideit::start() {
  if (eng::GameObject* rider = track::riderModel(gameObject()->engine().findWithTag("Player")))
    player = &rider->transform();
}

void hideit::update() {
  if (!player || heavyBikeTurnControls::levelClear || turnLevelcontrols::levelClear) return;
  float dz = transform().position().z - player->position().z;
  if (dz > -10 && dz <= -5 && scoreOnce) {
    scoreOnce = false;
    invoke("hide", 1);
  }
}

void hideit::hide() { gameObject()->setActive(false); }
