#include "game/world/roadsideLevels.h"

#include "game/world/crossroadTraffic.h"
#include "game/world/magnetScript.h"

#include <array>

namespace roadside {

namespace {

// Levels 1..16. Lane cars keep clear of the first 200 units (the opening camera move) and of
// the finish; the car-hunt levels 13 and 14 carry more cars than they ask the rider to hit.
//                 cars  from   step  lanes  cross brakes coins missile heli  distances
constexpr std::array<LevelTraffic, 16> kLevels{{
    /*  1 */ {0, 0, 0, false, 0, false, 2, false, false, {}},
    /*  2 */ {4, -620, 90, false, 0, false, 2, false, false, {}},
    /*  3 */ {5, -640, 100, false, 4, true, 2, false, false, {}},
    /*  4 */ {6, -640, 85, true, 0, false, 2, false, false, {}},
    /*  5 */ {0, 0, 0, false, 6, true, 2, false, false, {{"boost", 400}, {"life", 350}}},
    /*  6 */ {4, -600, 120, false, 0, false, 2, false, false, {{"ammo", 400}, {"life", 350}}},
    /*  7 */ {3, -640, 80, false, 0, false, 2, false, false, {{"shield", 350}, {"life", 400}}},
    /*  8 */ {6, -600, 150, false, 4, true, 2, false, false, {{"shield", 350}, {"life", 400}}},
    /*  9 */ {0, 0, 0, false, 10, true, 2, false, false, {{"Clock", 350}, {"life", 400}}},
    /* 10 */ {6, -620, 170, false, 6, false, 2, false, false, {{"Clock", 350}, {"life", 400}}},
    /* 11 */ {5, -600, 220, false, 0, false, 2, false, false, {{"shield", 350}, {"life", 400}}},
    /* 12 */ {0, 0, 0, false, 8, true, 2, false, false, {}},
    /* 13 */ {14, -660, 85, false, 0, false, 2, true, false, {{"missile", 350}}},
    /* 14 */ {20, -660, 64, true, 6, true, 2, true, false, {{"missile", 350}}},
    /* 15 */ {4, -600, 300, false, 4, true, 2, false, true, {}},
    /* 16 */ {4, -600, 300, false, 4, false, 2, false, true, {}},
}};

constexpr LevelTraffic kEmpty{};

}  // namespace

const LevelTraffic& levelTraffic(int level) {
  if (level < 1 || level > static_cast<int>(kLevels.size())) return kEmpty;
  return kLevels[static_cast<size_t>(level - 1)];
}

float pickupDistance(int level, std::string_view name) {
  for (const PickupDistance& d : levelTraffic(level).distances) {
    if (d.name.empty()) break;
    if (name.find(d.name) != std::string_view::npos) return d.distance;
  }
  return 2000;
}

void resetRaceState() {
  magnetScript::magnetOn = false;
  findTarget::startmove = false;
  findTarget::carBrake = false;
}

}  // namespace roadside
