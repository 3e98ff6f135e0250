// What the weapons do differently on each career level, read from the level table: what the guns
// aim at and how many cars the car hunt asks for.
#pragma once

#include "game/levels/levelRules.h"

namespace combat {

enum class GunTarget { Rivals, Gangster, Jeep, Cars };

struct WeaponLevel {
  GunTarget target = GunTarget::Rivals;  // what a shot is resolved against before the rivals
  int carsToHit = 0;       // the car hunt's goal (0: no car counter on the HUD)
  bool missileFlies = false;  // the launched missile wrecks cars itself instead of by range
};

// The weapons' view of `level`'s rules; levels outside 1..16 get the plain one.
inline WeaponLevel weaponLevel(int level) {
  const levels::LevelRules& r = levels::rules(level);
  WeaponLevel w;
  if (r.enemies.gangsters) w.target = GunTarget::Gangster;
  else if (r.enemies.jeep) w.target = GunTarget::Jeep;
  else if (r.enemies.targetCars) w.target = GunTarget::Cars;
  w.carsToHit = r.mission == levels::Mission::carHunt ? r.missionCount : 0;
  w.missileFlies = r.enemies.targetCars;
  return w;
}

}  // namespace combat
