// The rules of each career level, as data: one entry per level 1..16 in the "levels" list of
// data/levels.json, loaded and checked once per process. Components ask for their level's entry
// (`levels::rules(level)`) instead of comparing level numbers.
//
// Adding a per-level value:
//   1. add the field to `LevelRules` below, with a one-line comment and its neutral value;
//   2. describe it in "levelFields" of data/levels.json and give it a value in "levelDefaults"
//      (the levels that differ override it in their own entry);
//   3. read and range-check it in `parseLevelRules` (levelRules.cpp) with the reader helpers, so
//      a bad value stops the game naming the file, the level and the field;
//   4. add it to the table test (tests/track/level_table_test.cpp).
#pragma once

#include "game/profile/profile.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

constexpr int kFirstLevel = 1;
constexpr int kLevelCount = profile::kLevelCount;  // the career's levels, 1..16

// The goal tested at the finish line.
enum class Mission {
  none,         // reaching the finish clears the level
  destroyJeep,  // the armoured jeep must be destroyed before the finish
  carHunt,      // `missionCount` target cars must be destroyed before the finish
};

// What the rivals steer around.
enum class RivalDodge {
  hurdles,     // objects tagged "newLevelHurdle"
  smallMines,  // objects tagged "smallMine"
  mines,       // objects tagged "Mine"
  ramps,       // they line up with the nearest ramp instead of dodging
  none,        // they ride straight
};

// The level's own enemies and targets.
struct Enemies {
  bool gangsters = false;   // armed gangsters at the roadside
  bool jeep = false;        // the armoured jeep with its rocket launcher
  bool targetCars = false;  // the cars of the car hunt (the guns aim at them)
  bool helicopter = false;  // the helicopter with homing missiles
  bool bombStrike = false;  // bombs dropped on the road ahead near the end
};

// Which contacts throw a rival off its bike near the player (elsewhere they push it on).
struct RivalFalls {
  bool obstacles = false;    // hurdles, cars and flying barriers
  bool projectiles = false;  // hurdles, cars, crossroad cars, rockets and barriers
  bool mines = false;        // mines and small mines, which blast
  bool triggers = false;     // the triggers of hurdles, cars and barriers
};

// How far ahead a pickup is put back once passed: the first entry whose text the pickup's name
// contains gives the distance; the others keep `kDefaultPickupDistance`.
struct PickupDistance {
  std::string nameContains;
  float distance = 0;
};
constexpr float kDefaultPickupDistance = 2000;

struct LevelRules {
  int level = 0;                  // 1..16; 0 for the neutral entry of an unknown level
  std::string name;               // shown on level selection
  std::string objective;          // the goal as level selection words it
  float finishZ = 0;              // z of the finish marker
  float selectionStripX = 0;      // anchored x of the level strip when this level is selected

  // Track.
  int roadVariant = -1;           // index into "roadVariants"; -1 builds none
  int hurdleSet = -1;             // index into "hurdleSets"; -1 builds none
  float slotSpacing = 0;          // distance between hurdle slots; 0: the set keeps its places
  int slotCount = 0;              // slots the hurdles are dealt onto (besides the fixed pieces')
  bool swapFixedPieces = false;   // fixed pieces 0 and 2 trade places along the road

  // Rider and race.
  bool shielded = false;          // the shield is raised at start and its button shown
  bool ragdoll = true;            // a thrown rider becomes a ragdoll (else stays on the bike)
  bool mineBlasts = false;        // mines blow up with sound, shake and a burst
  bool rocketBlast = false;       // a rocket that hits the rider blows up with sound
  Mission mission = Mission::none;
  int missionCount = 0;           // jeep hit points or cars to destroy; 0 without a mission
  bool missileOffer = false;      // a failed race offers the missile launcher for cash

  Enemies enemies;

  // Pickups and traffic.
  std::vector<PickupDistance> pickupDistances;
  bool missilePickup = false;     // the missile pickup lies on the road
  bool laneChanges = false;       // lane cars change lanes every 20 s
  int laneCars = 0;               // lane cars parked along the road
  float laneCarsFrom = 0;         // z of the first lane car
  float laneCarSpacing = 0;       // z between consecutive lane cars
  int crossroads = 0;             // crossroad groups dealt onto the junctions (at most 16)
  bool crossroadBrakes = false;   // crossroad cars brake for the rider (screech and smoke)
  int coinRows = 0;               // rows of coins recycled ahead (0 to 2)

  // Rivals.
  RivalDodge rivalDodge = RivalDodge::hurdles;
  RivalFalls rivalFalls;
  float rivalMaxHeight = 2;       // above this y a rival is put back on the road
  float rivalGetUpDelay = 4;      // s from a fall to being parked behind the player
  float rivalReturnDelay = 3;     // s a knocked-out rival stays parked before it rides again

  // Cameras and enemies' tuning.
  float cameraSwitchTime = 6;     // s the knock-out side view lasts
  float heliMissileSpeed = 0;     // speed of the helicopter's missiles; 0 keeps their own
  float heliFollowOffTime = 0;    // s after launch when a missile stops homing; 0 keeps its own
  int gangsterCount = 0;          // gangsters standing in the lanes (with `enemies.gangsters`)
  float gangstersFrom = 0;        // z of the first gangster
  float gangsterSpacing = 0;      // z between consecutive gangsters

  // Distance a pickup named `name` is put back ahead.
  float pickupDistance(std::string_view name) const;
  bool isMission() const { return mission != Mission::none; }
  bool hasHurdleLayout() const { return slotCount > 0; }
};

struct LevelTable {
  std::array<LevelRules, kLevelCount> entries;
};

// Parses the "levelDefaults" and "levels" sections of the level data. `file` names the source in
// errors ("data/levels.json: level 7: \"finishZ\" ..."). False with the reason in `error`.
bool parseLevelRules(std::string_view json, std::string_view file, LevelTable& out,
                     std::string& error);

// Installs the table every component reads (the loader calls this once per process).
void install(LevelTable table);
bool installed();

// The rules of `level`; the neutral entry (no content, no mission) for a number outside 1..16 or
// before a table is installed (logged once).
const LevelRules& rules(int level);

// The text the data file uses for a mission kind and a dodge target.
std::string_view missionName(Mission m);
std::string_view dodgeName(RivalDodge d);

}  // namespace levels
