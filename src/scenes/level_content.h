// The career road's content as data (data/levels.json): the fixed pieces, the road variants
// with their scenery and ramp roads, and the hurdle sets. Loaded once per process.
#pragma once

#include "engine/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace scenes {

struct TrackPiece {
  std::string kind;  // "block", "cone", "mine", "ramp", ... (see "kinds" in the file)
  float x = 0, y = 0, z = 0;
};

// Scenery repeated along the road: one object of `kind` at each x, every `step` from `from`
// to `to`.
struct PropRow {
  std::string kind;
  std::vector<float> xs;
  float from = 0, to = 0, step = 0;
};

struct RoadVariant {
  std::string name;
  eng::Color verge, kerb;
  std::vector<PropRow> rows;
  std::vector<TrackPiece> onRoad;  // props and debris at given places
  bool rampRoad = false;
  float rampRoadZ = 0;             // origin of the ramp road's slots
  std::vector<TrackPiece> ramps;   // its ramps (x only; z is dealt)
};

struct HurdleSet {
  std::string name;
  float z = 0;                     // origin of the set along the road
  std::vector<TrackPiece> hurdles; // x, y, and z relative to the origin
};

struct LevelContent {
  std::vector<TrackPiece> fixedPieces;
  std::vector<RoadVariant> roadVariants;
  std::vector<HurdleSet> hurdleSets;
};

// Kinds the track builder knows, for validation.
bool isHurdleKind(std::string_view kind);
bool isSceneryKind(std::string_view kind);

// The path of a data file: $MOTOMELEE_DATA/NAME, then <exe dir>/../data/NAME, then the installed
// <exe dir>/../share/motomelee/NAME, then data/NAME in
// any folder above the executable, then the source tree's data/ when built with MM_SOURCE_DIR.
// Empty when none exists.
std::string findDataFile(std::string_view name);

// Parses and checks level content; false with a one-line reason.
bool parseLevelContent(std::string_view json, LevelContent& out, std::string& error);
bool loadLevelContent(const std::string& path, LevelContent& out, std::string& error);

// The content of data/levels.json, loaded on first use; nullptr (and a log line) when the file
// is missing or invalid.
const LevelContent* levelContent();

}  // namespace scenes
