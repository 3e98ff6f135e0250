/*
 * Turns the text of the level data file into checked road content and level rules. The text is
 * parsed into a JSON document, and a reader pulls out typed values while remembering the first
 * thing that is wrong. A second check compares the content with the level rules parsed from the
 * same text. Results are built in local objects and moved to the caller only when everything has
 * passed, so a failure leaves the caller's data as it was. The process-wide load runs once and
 * keeps its outcome, good or bad, for later callers.
 */
#include "scenes/level_content.h"

#include "engine/log.h"
#include "game/levels/levelRules.h"
#include "platform/data_files.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <optional>

namespace scenes {

namespace {

using nlohmann::json;

// Bounds of what the data may place. The road is built from z -1000 to 900; rows of scenery must
// lie along it, and no coordinate may be so large that the physics loses the object.
constexpr double kMaxCoordinate = 10000;
// Also bounds a piece's y. The message for a row's x values spells out 50 by hand, so it has to
// change together with this.
constexpr double kMaxX = 50;
// These two are repeated as -1100 and 1000 in the messages for rows and ramp roads.
constexpr double kRowMinZ = -1100, kRowMaxZ = 1000;
constexpr double kMaxRowObjects = 1000;  // per row, over all its x values
constexpr size_t kMaxListLength = 500;   // pieces, rows, variants or sets in one list

// The array size must match the number of names. A size too large would leave empty entries at the
// end, and an empty kind would then pass as known.
constexpr std::array<std::string_view, 13> kHurdleKinds{
    "block", "drums", "sawhorse", "crate", "wreck", "cone", "barrier",
    "mine", "smallMine", "ramp", "debris", "tumbleweed", "signpost"};
constexpr std::array<std::string_view, 10> kSceneryKinds{
    "cactus", "dune", "pillar", "boulder", "palm", "hut", "pole", "billboard", "fence", "signpost"};

// Reading helpers that say where a value is missing or of the wrong type.
struct Reader {
  // Keeps the first failure only. After it the helpers return zeros and empty values, so later
  // complaints could be mere consequences of the first.
  std::string error;
  bool ok() const { return error.empty(); }
  void fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
  }
  // A finite number within [-limit, limit].
  float number(const json& j, const char* key, const std::string& where, std::optional<float> def = {},
               double limit = kMaxCoordinate) {
    auto it = j.find(key);
    if (it == j.end()) {
      // A default is returned as it is, without the limit check. It covers a missing key only: a
      // key that is present with the wrong type still fails.
      if (def) return *def;
      fail(where, std::string("missing \"") + key + "\"");
      return 0;
    }
    if (!it->is_number()) {
      fail(where, std::string("\"") + key + "\" is not a number");
      return 0;
    }
    const double d = it->get<double>();
    // Tested as a double, before the narrowing to float. The message prints the limit as an int,
    // so limits should be whole numbers.
    if (!std::isfinite(d) || std::fabs(d) > limit) {
      fail(where, std::string("\"") + key + "\" must lie between -" + std::to_string(int(limit)) +
                      " and " + std::to_string(int(limit)));
      return 0;
    }
    return static_cast<float>(d);
  }
  std::string text(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    // An empty string counts as present here; where the value is a kind, the list of known kinds
    // turns it away.
    if (it == j.end() || !it->is_string()) {
      fail(where, std::string("missing text \"") + key + "\"");
      return {};
    }
    return it->get<std::string>();
  }
  const json* array(const json& j, const char* key, const std::string& where, bool required = true) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) fail(where, std::string("missing list \"") + key + "\"");
      return nullptr;
    }
    if (!it->is_array()) {
      fail(where, std::string("\"") + key + "\" is not a list");
      return nullptr;
    }
    // Checked before a caller walks the list, so an oversized list is refused as a whole and not
    // cut short.
    if (it->size() > kMaxListLength) {
      fail(where, std::string("\"") + key + "\" holds more than " + std::to_string(kMaxListLength));
      return nullptr;
    }
    // Points into the parsed document, so it is good only while that document lives. A null return
    // means either a failure or an optional list that is absent.
    return &*it;
  }
  eng::Color color(const json& j, const char* key, const std::string& where) {
    const json* a = array(j, key, where);
    if (!a) return {};
    // The size is tested first because reading past the end of a const JSON array is undefined.
    if (a->size() != 3 || !(*a)[0].is_number() || !(*a)[1].is_number() || !(*a)[2].is_number()) {
      fail(where, std::string("\"") + key + "\" must be three numbers");
      return {};
    }
    for (const json& c : *a)
      if (!std::isfinite(c.get<double>()) || c.get<double>() < 0 || c.get<double>() > 1) {
        fail(where, std::string("\"") + key + "\" components must lie between 0 and 1");
        return {};
      }
    // Alpha is not read from the data; it is fixed at 1.
    return {(*a)[0].get<float>(), (*a)[1].get<float>(), (*a)[2].get<float>(), 1};
  }
  TrackPiece piece(const json& j, const std::string& where, bool needZ, bool kindOptional = false) {
    TrackPiece p;
    if (!j.is_object()) {
      fail(where, "not an object");
      return p;
    }
    // With kindOptional a missing kind means a ramp, but a kind that is given must still be text
    // and known.
    p.kind = kindOptional && !j.contains("kind") ? "ramp" : text(j, "kind", where);
    if (ok() && !isHurdleKind(p.kind)) fail(where, "unknown kind \"" + p.kind + "\"");
    // x is required, y falls back to 0, and both stay within 50 either way. z has the wider
    // default limit of 10000; when needZ is false a missing z becomes 0.
    p.x = number(j, "x", where, {}, kMaxX);
    p.y = number(j, "y", where, 0.0f, kMaxX);
    p.z = needZ ? number(j, "z", where) : number(j, "z", where, 0.0f);
    return p;
  }
};

}  // namespace

// An exact, case-sensitive match. "signpost" stands in both lists, so it is allowed as a hurdle
// and as scenery.
bool isHurdleKind(std::string_view kind) {
  for (auto k : kHurdleKinds)
    if (k == kind) return true;
  return false;
}

bool isSceneryKind(std::string_view kind) {
  for (auto k : kSceneryKinds)
    if (k == kind) return true;
  return false;
}

bool parseLevelContent(std::string_view text, LevelContent& out, std::string& error) {
  // With exceptions off, broken text comes back as a discarded value, which the next test catches
  // along with a top level that is not an object. Comments in the data are accepted.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "level content is not a JSON object";
    return false;
  }
  Reader r;
  LevelContent c;
  // A missing or bad list is recorded in the reader and parsing goes on; the verdict falls at the
  // end, where ok() is asked.
  if (const json* fixed = r.array(doc, "fixedPieces", "level content")) {
    for (size_t i = 0; i < fixed->size(); ++i)
      c.fixedPieces.push_back(r.piece((*fixed)[i], "fixedPieces[" + std::to_string(i) + "]", true));
    if (r.ok() && c.fixedPieces.size() != 5) r.fail("fixedPieces", "there must be five fixed pieces");
  }
  if (const json* roads = r.array(doc, "roadVariants", "level content")) {
    // Stops at the first entry with a failure, since nothing after it could change the error.
    for (size_t i = 0; i < roads->size() && r.ok(); ++i) {
      const json& v = (*roads)[i];
      std::string where = "roadVariants[" + std::to_string(i) + "]";
      RoadVariant rv;
      rv.name = r.text(v, "name", where);
      rv.verge = r.color(v, "verge", where);
      rv.kerb = r.color(v, "kerb", where);
      if (const json* rows = r.array(v, "rows", where, false)) {
        for (size_t k = 0; k < rows->size() && r.ok(); ++k) {
          const json& row = (*rows)[k];
          std::string w = where + ".rows[" + std::to_string(k) + "]";
          PropRow pr;
          pr.kind = r.text(row, "kind", w);
          if (r.ok() && !isSceneryKind(pr.kind)) r.fail(w, "unknown scenery \"" + pr.kind + "\"");
          if (const json* xs = r.array(row, "x", w))
            for (const json& x : *xs) {
              // The type is tested before the value is read as a number, because get would throw
              // on text or an object.
              if (!x.is_number() || !std::isfinite(x.get<double>()) || std::fabs(x.get<double>()) > kMaxX)
                r.fail(w, "\"x\" must hold numbers between -50 and 50");
              else pr.xs.push_back(x.get<float>());
            }
          // A row runs along the built road, so its length and its object count stay bounded.
          pr.from = r.number(row, "from", w);
          pr.to = r.number(row, "to", w);
          pr.step = r.number(row, "step", w);
          if (r.ok() && (pr.from < kRowMinZ || pr.to > kRowMaxZ || pr.from > pr.to))
            r.fail(w, "\"from\" and \"to\" must lie along the road, from -1100 to 1000, from <= to");
          // Must come before the object count below: once this fails, ok() is false and the
          // division by step is skipped, so a step of 0 never reaches it.
          if (r.ok() && pr.step < 1) r.fail(w, "\"step\" must be at least 1");
          // For example, -1000 to 900 with step 10 and two x values makes 190 * 2 = 380 and
          // passes; with step 1 it makes 3800 and fails.
          if (r.ok() && (double(pr.to) - pr.from) / pr.step * double(pr.xs.size()) > kMaxRowObjects)
            r.fail(w, "makes more than 1000 objects; raise \"step\"");
          rv.rows.push_back(std::move(pr));
        }
      }
      if (const json* props = r.array(v, "onRoad", where, false))
        for (size_t k = 0; k < props->size(); ++k)
          rv.onRoad.push_back(r.piece((*props)[k], where + ".onRoad[" + std::to_string(k) + "]", true));
      // The key's presence alone marks a ramp road. If its value is not an object, find yields
      // nothing and the error is a missing "z".
      if (auto it = v.find("rampRoad"); it != v.end()) {
        std::string w = where + ".rampRoad";
        rv.rampRoad = true;
        rv.rampRoadZ = r.number(*it, "z", w);
        if (r.ok() && (rv.rampRoadZ < kRowMinZ || rv.rampRoadZ > kRowMaxZ))
          r.fail(w, "\"z\" must lie along the road, from -1100 to 1000");
        if (const json* ramps = r.array(*it, "ramps", w))
          for (size_t k = 0; k < ramps->size(); ++k)
            rv.ramps.push_back(r.piece((*ramps)[k], w + ".ramps[" + std::to_string(k) + "]", false, true));
      }
      c.roadVariants.push_back(std::move(rv));
    }
    if (r.ok() && c.roadVariants.size() < 4) r.fail("roadVariants", "there must be at least four");
  }
  if (const json* sets = r.array(doc, "hurdleSets", "level content")) {
    for (size_t i = 0; i < sets->size() && r.ok(); ++i) {
      const json& s = (*sets)[i];
      std::string where = "hurdleSets[" + std::to_string(i) + "]";
      HurdleSet hs;
      hs.name = r.text(s, "name", where);
      hs.z = r.number(s, "z", where);
      if (const json* hurdles = r.array(s, "hurdles", where))
        for (size_t k = 0; k < hurdles->size(); ++k)
          hs.hurdles.push_back(r.piece((*hurdles)[k], where + ".hurdles[" + std::to_string(k) + "]", false));
      c.hurdleSets.push_back(std::move(hs));
    }
    if (r.ok() && c.hurdleSets.size() < 12) r.fail("hurdleSets", "there must be at least twelve");
  }
  // Everything that failed above ends here, with out not yet touched.
  if (!r.ok()) {
    error = r.error;
    return false;
  }
  out = std::move(c);
  return true;
}

bool loadLevelContent(const std::string& path, LevelContent& out, std::string& error) {
  auto text = platform::readTextFile(path, error);
  if (!text) return false;
  // The parser does not know where its text came from, so the path is put in front here.
  if (!parseLevelContent(*text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::optional<std::string> checkLevelData(const LevelContent& content, const levels::LevelTable& table,
                                          std::string_view file) {
  // Returns at the first level that does not fit. A set of six hurdles needs a slotCount of at
  // least 6; the slot test applies only to levels with a hurdle layout.
  for (const levels::LevelRules& e : table.entries) {
    const std::string where = std::string(file) + ": level " + std::to_string(e.level) + ": ";
    if (e.roadVariant >= static_cast<int>(content.roadVariants.size()))
      return where + "\"roadVariant\" " + std::to_string(e.roadVariant) + " names no road variant";
    if (e.hurdleSet >= static_cast<int>(content.hurdleSets.size()))
      return where + "\"hurdleSet\" " + std::to_string(e.hurdleSet) + " names no hurdle set";
    const size_t hurdles = content.hurdleSets[static_cast<size_t>(e.hurdleSet)].hurdles.size();
    if (e.hasHurdleLayout() && hurdles > static_cast<size_t>(e.slotCount))
      return where + "\"slotCount\" " + std::to_string(e.slotCount) + " is fewer than the " +
             std::to_string(hurdles) + " hurdles of set " + std::to_string(e.hurdleSet);
  }
  return std::nullopt;
}

bool parseLevelData(std::string_view text, std::string_view file, LevelContent& content,
                    levels::LevelTable& table, std::string& error) {
  LevelContent c;
  levels::LevelTable t;
  std::string why;
  // The content parser's message lacks the file name, so it is collected in why and prefixed. The
  // rules parser is given the file and writes to error directly.
  if (!parseLevelContent(text, c, why)) {
    error = std::string(file) + ": " + why;
    return false;
  }
  if (!levels::parseLevelRules(text, file, t, error)) return false;
  if (auto bad = checkLevelData(c, t, file)) {
    error = *bad;
    return false;
  }
  content = std::move(c);
  table = std::move(t);
  return true;
}

namespace {
LevelContent g_content;
int g_state = 0;  // 0 not tried, 1 loaded, -1 failed
std::string g_error;
}  // namespace

bool loadLevelData(std::string& error) {
  if (g_state != 0) {
    error = g_error;
    return g_state == 1;
  }
  // Marked as failed before any work, so each path that leaves early already has the right state
  // and is not tried again.
  g_state = -1;
  const std::string path = platform::findDataFile("levels.json");
  if (path.empty()) {
    g_error = "data/levels.json not found beside the game (set MOTOMELEE_DATA to its data folder)";
  } else if (auto text = platform::readTextFile(path, g_error)) {
    LevelContent content;
    levels::LevelTable table;
    if (parseLevelData(*text, path, content, table, g_error)) {
      // The content and the rules go in together, after both were parsed and checked against each
      // other; the state turns to 1 only then.
      g_content = std::move(content);
      levels::install(std::move(table));
      g_state = 1;
    }
  }
  error = g_error;
  return g_state == 1;
}

const LevelContent* levelContent() {
  std::string error;
  // Read before loading, which changes the state. A failure is therefore logged once, and not at
  // all when an earlier direct load has already reported it to its caller.
  const bool first = g_state == 0;
  if (loadLevelData(error)) return &g_content;
  if (first) eng::logLine("levels: " + error);
  return nullptr;
}

}  // namespace scenes
