// The career road's content as data (data/levels.json): the fixed pieces, the road variants
// with their scenery and ramp roads, and the hurdle sets. Loaded once per process.
#pragma once

#include "engine/math.h"
#include "game/levels/levelRules.h"

#include <optional>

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

// Parses and checks level content; false with a one-line reason.
bool parseLevelContent(std::string_view json, LevelContent& out, std::string& error);
bool loadLevelContent(const std::string& path, LevelContent& out, std::string& error);

// Checks that each level's rules fit the content: its road variant and hurdle set exist and its
// slots hold the set's hurdles. The error names the file, the level and the field.
std::optional<std::string> checkLevelData(const LevelContent& content, const levels::LevelTable& table,
                                          std::string_view file);

// Reads the whole level data from its text: the content, the level rules and the checks between
// them. `file` names the source in errors. False with the reason (naming the file, entry and
// field), and nothing written.
bool parseLevelData(std::string_view text, std::string_view file, LevelContent& content,
                    levels::LevelTable& table, std::string& error);

// Loads data/levels.json once per process: the content and the level rules, which it installs
// for `levels::rules`. False with the reason (naming the file, entry and field); later calls give
// the first outcome again.
bool loadLevelData(std::string& error);

// The content of data/levels.json (loading it on first use); nullptr when missing or invalid.
const LevelContent* levelContent();

}  // namespace scenes
