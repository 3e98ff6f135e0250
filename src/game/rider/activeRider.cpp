/*
 * Picks which of two riders sits on the bike and lets the bike's components read that rider's
 * state without caring which it is. bindRider has to run first: it sets levelID, which routes the
 * later calls, and the controller pointer they use.
 */
#include "game/rider/activeRider.h"

#include "engine/animation.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"

void activeRider::bindRider() {
  const bool harley = bikeSelection::bikeCount == 2;
  player = harley ? fatguy : tallguy;
  if (auto* other = (harley ? tallguy : fatguy).get()) other->setActive(false);
  levelID = harley ? 0 : 1;
  eng::GameObject* p = player.get();
  if (!p) return;
  p->setActive(true);
  if (harley) {
    harleyBikescript = p->getComponent<turnLevelcontrols>();
    if (auto* anim = p->getComponent<eng::Animation>())
      if (auto* race = anim->state("race")) race->speed = 0.2f;
  } else {
    heavyBikeScript = p->getComponent<heavyBikeTurnControls>();
  }
}

bikeRider* activeRider::riderScript() const {
  if (levelID == 1) return heavyBikeScript;
  return harleyBikescript;
}

// The dead and timeover flags are static and always readable; crash belongs to the instance, so an
// unbound controller reads as not crashed.
void activeRider::refreshRiderState() {
  if (levelID == 1) {
    playerdead = heavyBikeTurnControls::isdead;
    crash = heavyBikeScript && heavyBikeScript->crash;
    timeover = heavyBikeTurnControls::timeover;
  } else {
    playerdead = turnLevelcontrols::isdead;
    crash = harleyBikescript && harleyBikescript->crash;
    timeover = turnLevelcontrols::timeover;
  }
}
