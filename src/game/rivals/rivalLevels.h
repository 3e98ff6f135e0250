// How the rival bikers behave on each level, in one table (indexed by level 1..16, and 19 for
// the armed rivals' level; anything else reads as an ordinary level). Per-level behaviour adds a field here, never a
// comparison with a level number in the riders' code.
#pragma once

#include <string_view>

struct RivalLevel {
  // A rival at or above this height (flung by a ramp or a contact) is put back on the road.
  float heightLimit = 2;
  // What the rival steers around ahead of it: hurdles (or mines), ramps to line up with, or
  // nothing at all.
  enum class Lateral { Dodge, RampLineUp, None } lateral = Lateral::Dodge;
  std::string_view dodgeTag = "newLevelHurdle";  // tag of the obstacles it dodges
  // Contact rules (a contact near the player fells the rival, one away from it skips it ahead):
  bool hurdleContacts = true;   // hurdles, cars and barrels as solid contacts
  bool heavyContacts = false;   // also chowk cars and rockets, hurdles counted a second time
  bool mineContacts = false;    // mines blow the rival up
  bool hurdleTriggers = false;  // hurdles, cars and barrels as triggers (the ramp roads' pieces)
  float fallParkDelay = 4;      // s from a fall to the fallback park behind the player
  float knockOutReturn = 3;     // s from being parked after a knock-out to riding again
  bool armedRivals = false;     // the rivals carry a bat and an axe (shown holstered)
};

// The row of `level`.
const RivalLevel& rivalLevel(int level);
