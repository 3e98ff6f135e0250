// What the weapons do differently on each career level: what the guns aim at and how many cars
// the car hunt asks for. One row per level, 1 to 16.
#pragma once

#include <array>

namespace combat {

enum class GunTarget { Rivals, Gangster, Jeep, Cars };

struct WeaponLevel {
  GunTarget target = GunTarget::Rivals;  // what a shot is resolved against before the rivals
  int carsToHit = 0;       // the car hunt's goal (0: no car counter on the HUD)
  bool missileFlies = false;  // the launched missile wrecks cars itself instead of by range
};

inline constexpr std::array<WeaponLevel, 16> kWeaponLevels{{
    {}, {}, {}, {}, {},                              // 1-5: rivals only
    {GunTarget::Gangster},                           // 6: gangsters at the roadside
    {GunTarget::Jeep}, {GunTarget::Jeep},            // 7, 8: the armoured jeep
    {}, {}, {}, {},                                  // 9-12
    {GunTarget::Cars, 10, true},                     // 13: hunt 10 cars
    {GunTarget::Cars, 15, true},                     // 14: hunt 15 cars
    {}, {},                                          // 15, 16: the helicopter's levels
}};

// The row of `level`; levels outside 1..16 get the plain row.
inline const WeaponLevel& weaponLevel(int level) {
  static constexpr WeaponLevel plain{};
  return level >= 1 && level <= 16 ? kWeaponLevels[static_cast<size_t>(level - 1)] : plain;
}

}  // namespace combat
