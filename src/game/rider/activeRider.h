// The rider of the chosen bike, as the components on the bike root bind it: both riders sit on
// the bike, the selected bike number decides which one rides. The bike (heavyBikeTurns) and the
// steering (tiltControl) each carry this binding and refresh the rider's state from it.
#pragma once

#include "engine/game_object.h"
#include "engine/object.h"

class bikeRider;
class heavyBikeTurnControls;
class turnLevelcontrols;

struct activeRider {
  eng::Ref<eng::GameObject> tallguy, fatguy;  // heavy-bike rider, harley rider (scene wiring)
  eng::Ref<eng::GameObject> player;           // the one riding
  heavyBikeTurnControls* heavyBikeScript = nullptr;
  turnLevelcontrols* harleyBikescript = nullptr;
  int levelID = 1;                            // 1 heavy bike, 0 harley
  bool playerdead = false, crash = false;     // the rider's isdead and crash, as last refreshed
  bool timeover = false;                      // the rider's timeover (the level's goal missed)

  // Shows the rider of the selected bike (bikeSelection.bikeCount 2: the harley, else the heavy
  // bike), hides the other and binds its controller. The harley rider's riding clip runs at 0.2.
  void bindRider();
  // Copies the riding controller's isdead, crash and timeover.
  void refreshRiderState();
  bool riderDown() const { return playerdead || crash; }
  // The bound controller of the riding one; nullptr before bindRider.
  bikeRider* riderScript() const;
};
