// The player as the level enemies see him: which rider rides, whether he is down, whether the
// race is running. One place for the copies the enemies refresh every frame or shot.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace eng {
class GameObject;
}
class heavyBikeTurns;

namespace combat {

// The enemies' rider number: 2 for the heavy bike's tall rider, 3 for the harley's fat rider
// (the bike's rider object is named with "Fatguy").
int enemyLevelID(const heavyBikeTurns* bike);

struct RiderState {
  bool crashed = false;     // the rider's controller's crash (knocked down by a hit)
  bool dead = false;        // the bike's shared isdead
  bool levelClear = false;  // the rider controller's levelClear
  bool timeover = false;    // the rider controller's timeover (a mission failed at the line)
  bool down() const { return crashed || dead; }
  // Neither down nor through the level: what every enemy shot asks.
  bool fair() const { return !crashed && !dead && !levelClear && !timeover; }
};

// The state of the rider `levelID` (2 or 3) on `bike` (nullptr reads only the shared flags).
RiderState riderState(const heavyBikeTurns* bike, int levelID);

// The copies of the rider's state an enemy launcher keeps, refreshed before it fires.
struct riderCopies {
  bool playerCrashed = false, playerDead = false, levelClear = false, gameOver = false;
  // Reads the state afresh into the copies and returns it.
  RiderState refreshCopies(const heavyBikeTurns* bike, int levelID);
};

// The race is running for the enemies: the start arrow is up and the mode is "Idle".
bool raceRunning();

// The object tagged "Player" (the bike root) and its bike component; nullptr when absent.
eng::GameObject* playerBike();
heavyBikeTurns* playerBikeScript();

// The running cash balance of the rider `levelID` (2 heavy, 3 harley).
int& riderScore(int levelID);

// Where enemy fire aims at the bike: its rider's body, above the bike's root.
eng::Vec3 aimPoint(const eng::GameObject* bike);

// Whether `o` is part of the player's bike (its root is tagged "Player").
bool partOfPlayer(const eng::GameObject* o);

// Whether the stored "SoundOff" silences the game's sounds.
bool soundOff();

}  // namespace combat
