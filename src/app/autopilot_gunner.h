// The autopilot's eye for the level enemies: it foresees where enemy fire (the jeep's rockets,
// the helicopter's missiles, the strike's bombs) will be when the bike gets there, so the
// planner steers clear of it, and it picks the moment to fire at the level's target (the
// armoured jeep, the nearest hunted car, a gangster in the way), pulling the bike into the
// target's lane meanwhile.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui.h"

#include <functional>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng
class weaponAI;
class huntedCar;

class newLevelCarMove;

namespace app {

// Where a lane car's x will be `seconds` from now, from its x now: a lit indicator says it moves
// one lane over at its own pace and stops there. (A parked car, or one holding its lane, stays.)
float laneCarXIn(const newLevelCarMove& car, float x, float seconds);

class Gunner {
 public:
  // A patch of road to keep off, as the planner sees hazards: across the road at the time the
  // bike gets there, and along it from the bike.
  struct Threat {
    float xMin, xMax, dzMin, dzMax;
  };

  // Binds to the race of `e` (after each scene load).
  void scan(eng::Engine& e);
  bool active() const { return active_; }

  // Enemy fire ahead of a bike at `bike` riding at `speed` units per second.
  void threats(eng::Vec3 bike, float speed, std::vector<Threat>& out);
  // Extra cost of riding line `x`: the target's lane is preferred while there is one.
  float laneCost(float x) const;
  // The object the planner should not steer round while it is farther than `softUntil()`
  // ahead (the car being lined up for a shot, the jeep riding ahead); nullptr when none.
  const eng::GameObject* softTarget() const { return soft_.get(); }
  // (Until the missile has left, however close: the planner would swerve it off the car.)
  float softUntil() const { return holdLine_ ? 0.0f : 18.0f; }
  // Whether to press the fire button now (refreshes the target and the preferred lane).
  bool wantsToFire(eng::Vec3 bike);
  eng::Button* fireButton() const { return fire_.get(); }
  // On a car hunt with a pistol or shotgun loadout, the missiles its pickups give are fired
  // with the keyboard's missile key (L), as a player at a keyboard would: the fire button
  // would shoot the gun.
  bool missilesByKey() const;
  // Whether to raise the shield now: enemy fire the bike cannot steer out of is about to
  // reach it, the shield is down and there are shields in stock.
  bool wantsShield(eng::Vec3 bike) const;
  eng::Button* shieldButton() const { return shield_.get(); }
  int shotsTaken() const { return shots_; }
  // The lane of the target being lined up for a shot, when there is one.
  bool targetLane(float& x) const {
    x = laneX_;
    return haveLane_;
  }
  // Whether the level still has something for the gun: the jeep, a car to hunt, gangsters.
  bool targetLeft() const;
  // Seconds until the nearest enemy fire reaches the bike's line (large when none).
  float incoming() const { return incoming_; }

 private:
  bool stockLeft() const;
  void aimAtJeep(eng::Vec3 bike, weaponAI& w, bool ready);
  void aimAtCar(eng::Vec3 bike, weaponAI& w, bool ready);
  void aimAtGangster(eng::Vec3 bike, weaponAI& w, bool ready);

  bool active_ = false;
  bool jeep_ = false, cars_ = false, gangsters_ = false, fire_from_above_ = false;
  float heliSpeed_ = 0;
  eng::Ref<eng::Button> fire_, shield_;
  float incoming_ = 1e9f;  // s until the nearest enemy fire reaches the bike's line
  eng::Ref<eng::GameObject> soft_;
  bool haveLane_ = false;
  bool holdLine_ = false;  // a missile is about to leave for the car at laneX_
  float laneX_ = 0;
  float missileReach_ = 0;  // across from laneX_ a missile still wrecks the car; 0: the gun's lanes
  bool shoot_ = false;
  int shots_ = 0;
  // The enemy fire of the race (objects tagged "rocket", also those switched off), and the
  // scene's object count when it was found.
  std::vector<eng::Ref<eng::GameObject>> rockets_;
  size_t objectsAtFind_ = static_cast<size_t>(-1);
  void findRockets(eng::Engine& e);
  // The hunted cars of the race: a collider and the mover on its car's root (which lives as
  // long as the collider does).
  struct Target {
    eng::Ref<eng::GameObject> collider;
    huntedCar* car;
  };
  std::vector<Target> cars_list_;
};

}  // namespace app
