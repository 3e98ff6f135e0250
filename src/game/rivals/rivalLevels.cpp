#include "game/rivals/rivalLevels.h"

#include <array>

namespace {

using L = RivalLevel::Lateral;

// Level 5 is the ramp road: the rivals line up with ramps, fly high, and meet the ramp road's
// pieces as triggers. Level 6 (gangsters) has no dodging and quick returns. Levels 8-10 have
// the heavy traffic; 11 and 12 are the mine fields.
RivalLevel make(int level) {
  RivalLevel r;
  switch (level) {
    case 5:
      r.heightLimit = 7;
      r.lateral = L::RampLineUp;
      r.hurdleContacts = false;
      r.heavyContacts = true;
      r.hurdleTriggers = true;
      r.knockOutReturn = 0.5f;
      break;
    case 6:
      r.lateral = L::None;
      r.hurdleContacts = false;
      r.heavyContacts = true;
      r.hurdleTriggers = true;
      r.fallParkDelay = 0.5f;
      r.knockOutReturn = 0.5f;
      break;
    case 8: case 9: case 10:
      r.heavyContacts = true;
      break;
    case 11:
      r.dodgeTag = "smallMine";
      r.mineContacts = true;
      break;
    case 12:
      r.dodgeTag = "Mine";
      r.mineContacts = true;
      break;
    case 19:
      r.armedRivals = true;
      break;
    default:
      break;
  }
  return r;
}

const std::array<RivalLevel, 20> kTable = [] {
  std::array<RivalLevel, 20> t{};
  for (int i = 0; i < 20; ++i) t[static_cast<size_t>(i)] = make(i);
  return t;
}();

}  // namespace

const RivalLevel& rivalLevel(int level) {
  return kTable[level >= 1 && level < static_cast<int>(kTable.size()) ? static_cast<size_t>(level) : 0];
}
