// The level-data loader on any text: it is read or refused with a reason, and what it accepts
// holds only what the track builder can place (finite coordinates within the road, bounded
// lists and rows, every level's road variant and hurdle set present).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "scenes/level_content.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

bool finiteWithin(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

void checkPieces(const std::vector<scenes::TrackPiece>& pieces) {
  require(pieces.size() <= 500);
  for (const scenes::TrackPiece& p : pieces) {
    require(scenes::isHurdleKind(p.kind));
    require(finiteWithin(p.x, 50) && finiteWithin(p.y, 50) && finiteWithin(p.z, 10000));
  }
}

void checkAccepted(const scenes::LevelContent& c, const levels::LevelTable& t) {
  checkPieces(c.fixedPieces);
  for (const scenes::RoadVariant& v : c.roadVariants) {
    checkPieces(v.onRoad);
    checkPieces(v.ramps);
    require(finiteWithin(v.rampRoadZ, 1100));
    for (const scenes::PropRow& row : v.rows) {
      require(scenes::isSceneryKind(row.kind));
      require(row.from >= -1100 && row.to <= 1000 && row.from <= row.to && row.step >= 1);
      for (float x : row.xs) require(finiteWithin(x, 50));
      // The builder's walk along the row ends, and makes a bounded number of objects.
      double objects = 0;
      for (float z = row.from; z <= row.to && objects <= 1000; z += row.step)
        objects += static_cast<double>(row.xs.size());
      require(objects <= 1000);
    }
  }
  for (const scenes::HurdleSet& s : c.hurdleSets) {
    checkPieces(s.hurdles);
    require(finiteWithin(s.z, 10000));
  }
  for (const levels::LevelRules& e : t.entries) {
    require(e.roadVariant >= 0 && static_cast<size_t>(e.roadVariant) < c.roadVariants.size());
    require(e.hurdleSet >= 0 && static_cast<size_t>(e.hurdleSet) < c.hurdleSets.size());
    require(std::isfinite(e.finishZ) && e.finishZ >= -800 && e.finishZ <= 900);
    require(e.slotCount >= 0 && e.slotCount <= 200 && std::isfinite(e.slotSpacing));
    for (const levels::PickupDistance& p : e.pickupDistances)
      require(!p.nameContains.empty() && std::isfinite(p.distance));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::setLogToStderr(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  scenes::LevelContent content;
  levels::LevelTable table;
  std::string error;
  if (scenes::parseLevelData(text, "levels.json", content, table, error)) {
    require(error.empty());
    checkAccepted(content, table);
  } else {
    // A refusal says why, naming the file.
    require(error.rfind("levels.json", 0) == 0);
  }
  return 0;
}
