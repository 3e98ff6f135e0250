/*
 * Gathers the player's state for the enemies out of static flags and the two rider controllers, so
 * that callers carry only a rider number. That number comes from enemyLevelID; riderState,
 * refreshCopies and riderScore use it to choose between the harley's turnLevelcontrols and the
 * heavy bike's heavyBikeTurnControls, and take a number other than 3 as the heavy bike. Each call
 * reads or searches afresh, so a result holds only for the moment it was asked.
 */
#include "game/combat/enemyRider.h"

#include "engine/engine.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/handleArrow.h"
#include "platform/services.h"

#include <string>

namespace combat {

int enemyLevelID(const heavyBikeTurns* bike) {
  const eng::GameObject* rider = bike ? bike->player.get() : nullptr;
  return rider && rider->name.find("Fatguy") != std::string::npos ? 3 : 2;
}

RiderState riderState(const heavyBikeTurns* bike, int levelID) {
  RiderState s;
  s.dead = heavyBikeTurns::isdead;
  // The crash belongs to one controller instance and reads false without it, while the level flags
  // are static and valid even with no bike.
  if (levelID == 3) {
    s.crashed = bike && bike->harleyBikescript && bike->harleyBikescript->crash;
    s.levelClear = turnLevelcontrols::levelClear;
    s.timeover = turnLevelcontrols::timeover;
  } else {
    s.crashed = bike && bike->heavyBikeScript && bike->heavyBikeScript->crash;
    s.levelClear = heavyBikeTurnControls::levelClear;
    s.timeover = heavyBikeTurnControls::timeover;
  }
  return s;
}

RiderState riderCopies::refreshCopies(const heavyBikeTurns* bike, int levelID) {
  const RiderState s = riderState(bike, levelID);
  playerCrashed = s.crashed;
  playerDead = s.dead;
  levelClear = s.levelClear;
  gameOver = s.timeover;
  return s;
}

bool raceRunning() {
  return handleArrow::start && endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle;
}

eng::GameObject* playerBike() {
  eng::Engine* e = eng::Engine::currentOrNull();
  return e ? e->findWithTag("Player") : nullptr;
}

heavyBikeTurns* playerBikeScript() {
  eng::GameObject* b = playerBike();
  return b ? b->getComponent<heavyBikeTurns>() : nullptr;
}

int& riderScore(int levelID) {
  return levelID == 3 ? turnLevelcontrols::score : heavyBikeTurnControls::score;
}

eng::Vec3 aimPoint(const eng::GameObject* bike) {
  return bike->transform().position() + eng::Vec3{0, 0.6f, 0};
}

bool partOfPlayer(const eng::GameObject* o) {
  if (!o) return false;
  // The tag is read on the topmost ancestor only, so a hit on a wheel or the rider counts as a hit
  // on the bike.
  const eng::Transform* t = &o->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject()->tag == "Player";
}

bool soundOff() { return platform::prefs().getInt("SoundOff") != 0; }

}  // namespace combat
