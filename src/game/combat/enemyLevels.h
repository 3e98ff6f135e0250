// Which level enemies each career level brings, and how they are set. One row per level, 1 to
// 16; the enemies and their scene builder ask for their level's row and never compare level
// numbers themselves.
#pragma once

#include <array>
#include <cstddef>

namespace combat {

struct EnemyLevel {
  int gangsters = 0;          // roadside gangsters with axes (0: none)
  float gangstersFrom = 0;    // z of the first gangster
  float gangsterStep = 0;     // z between gangsters
  bool jeep = false;          // the armoured jeep with its rocket launcher
  bool jeepIsGoal = false;    // the finish clears the level only once the jeep is destroyed
  int huntCars = 0;           // target cars of the car hunt parked along the lanes (0: no hunt)
  float huntFrom = 0;         // z of the first target car
  float huntStep = 0;         // z between target cars
  bool helicopter = false;    // the helicopter with homing missiles
  float heliMissileSpeed = 0; // units per second of its missiles
  float heliMissileHoming = 0;  // s its missiles turn after the player before flying straight
  bool bombStrike = false;    // bombs dropped onto the road ahead
};

inline constexpr std::array<EnemyLevel, 16> kEnemyLevels{{
    {}, {}, {}, {}, {},                                     // 1-5: the rivals only
    {8, -640, 75},                                          // 6: gangsters at the roadside
    {0, 0, 0, true},                                        // 7: the armoured jeep
    {0, 0, 0, true, true},                                  // 8: destroy the jeep
    {}, {}, {}, {},                                         // 9-12
    {0, 0, 0, false, false, 14, -640, 85},                  // 13: hunt 10 of 14 cars
    {0, 0, 0, false, false, 20, -660, 64},                  // 14: hunt 15 of 20 cars
    {0, 0, 0, false, false, 0, 0, 0, true, 40, 0.75f},      // 15: the helicopter
    {0, 0, 0, false, false, 0, 0, 0, true, 80, 0.35f, true},  // 16: helicopter and bombs
}};

// The row of `level`; levels outside 1..16 get a row with no enemies.
inline const EnemyLevel& enemyLevel(int level) {
  static constexpr EnemyLevel none{};
  return level >= 1 && level <= 16 ? kEnemyLevels[static_cast<std::size_t>(level - 1)] : none;
}

}  // namespace combat
