// What each career level puts on the road besides its track: lane cars, crossroad traffic,
// coin rows and the pickups' recycling distances. One entry per level, 1 to 16; components ask
// for their level's entry and never compare level numbers themselves.
#pragma once

#include <string_view>

namespace roadside {

// A pickup kind (a substring of the pickup's name) that recycles at its own distance.
struct PickupDistance {
  std::string_view name;  // "" ends the list
  float distance = 0;     // units ahead of its place when it recycles
};

struct LevelTraffic {
  int laneCars = 0;              // lane cars parked along the road
  float laneCarsFrom = 0;        // z of the first lane car
  float laneCarSpacing = 0;      // z between consecutive lane cars
  bool laneChanges = false;      // lane cars change lane every 20 s, with blinkers
  int crossroadGroups = 0;       // crossroad groups dealt onto the junctions (at most 16)
  bool crossroadBrakes = false;  // crossroad cars brake for the rider (screech and smoke)
  int coinRows = 0;              // rows of coins recycled ahead (0 to 2)
  bool missilePickup = false;    // the missile pickup rides along (the car-hunt levels)
  bool heliLevel = false;        // the helicopter level: pickups ask for the far view
  // Pickups whose names contain the given text recycle this far ahead; the rest 2000.
  PickupDistance distances[3] = {};
};

// The entry of a level; levels outside 1..16 get an empty road.
const LevelTraffic& levelTraffic(int level);

// How far ahead a pickup named `name` recycles on `level` (2000 unless the table says).
float pickupDistance(int level, std::string_view name);

// The shared race state of the traffic and the pickups, back to its defaults: at every race
// start (the scene builder) and in test fixtures.
void resetRaceState();

}  // namespace roadside
