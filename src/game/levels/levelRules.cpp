/*
 * Turns the level data's JSON text into a checked table and serves each level's rules from it.
 * parseLevelRules checks the shape of the document, lays each entry over "levelDefaults" and
 * passes the merged object to readEntry, which pulls out typed, range-checked values through an
 * EntryReader. The reader keeps the first fault and hands back usable fallbacks, so reading runs
 * on and the parser tests for an error once per entry. A finished table is moved by install into
 * process-wide storage, where rules() finds it by level number. If nothing is installed yet,
 * rules() tries one load itself and otherwise answers with a neutral entry.
 */
#include "game/levels/levelRules.h"

#include "engine/log.h"
#include "platform/data_files.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace levels {

namespace {

using nlohmann::json;

// Limits of the road frame: the road is built from z -1000 to 900 and a race starts at -900.
constexpr double kMinRaceZ = -900;
constexpr double kMaxRaceZ = 900;

// Every field an entry may hold. A name outside this list is a typo and refused.
constexpr std::string_view kFields[] = {
    "level", "name", "objective", "finishZ", "selectionStripX", "roadVariant", "hurdleSet",
    "slotSpacing", "slotCount", "swapFixedPieces", "shielded", "ragdoll", "mineBlasts",
    "rocketBlast", "mission", "missionCount", "missileOffer", "enemies", "pickupDistances",
    "missilePickup", "laneChanges", "laneCars", "laneCarsFrom", "laneCarSpacing", "crossroads",
    "crossroadBrakes", "coinRows", "rivalDodge", "rivalFalls",
    "rivalMaxHeight", "rivalGetUpDelay", "rivalReturnDelay", "cameraSwitchTime",
    "heliMissileSpeed", "heliFollowOffTime", "gangsterCount", "gangstersFrom", "gangsterSpacing"};

// An exact, case-sensitive match. parseLevelRules applies it to the defaults and to the entries,
// so a misspelt override is refused instead of quietly leaving the default in force.
bool knownField(std::string_view k) {
  for (std::string_view f : kFields)
    if (f == k) return true;
  return false;
}

// The first pair is also what `choice` returns after a fault, and missionName reads the same table
// the other way round, so a new mission needs its row here.
constexpr std::pair<Mission, std::string_view> kMissions[] = {
    {Mission::none, "none"}, {Mission::destroyJeep, "destroyJeep"}, {Mission::carHunt, "carHunt"}};
constexpr std::pair<RivalDodge, std::string_view> kDodges[] = {
    {RivalDodge::hurdles, "hurdles"}, {RivalDodge::smallMines, "smallMines"},
    {RivalDodge::mines, "mines"}, {RivalDodge::ramps, "ramps"}, {RivalDodge::none, "none"}};

// Reads one level's fields; the first fault is kept, named by file, level and field.
struct EntryReader {
  // Held by reference, so the JSON value has to outlive the reader.
  const json& j;
  std::string where;  // "data/levels.json: level 7"
  std::string error;

  bool ok() const { return error.empty(); }
  // Later faults are dropped: reading goes on after the first one, and what follows may be no more
  // than its consequence.
  void fail(std::string_view field, const std::string& what) {
    if (error.empty()) error = where + ": \"" + std::string(field) + "\" " + what;
  }
  const json* find(std::string_view field) {
    auto it = j.find(field);
    if (it == j.end()) {
      fail(field, "is missing");
      return nullptr;
    }
    return &*it;
  }
  // A finite number within [lo, hi].
  double number(std::string_view field, double lo, double hi) {
    const json* v = find(field);
    if (!v) return lo;
    if (!v->is_number()) {
      fail(field, "is not a number");
      return lo;
    }
    double d = v->get<double>();
    // NaN compares false with both limits, so it needs the isfinite test. After a fault the lower
    // limit is returned, which lets readEntry carry on with a usable number.
    if (!std::isfinite(d) || d < lo || d > hi) {
      fail(field, "must lie between " + trim(lo) + " and " + trim(hi));
      return lo;
    }
    return d;
  }
  float real(std::string_view field, double lo, double hi) {
    return static_cast<float>(number(field, lo, hi));
  }
  int whole(std::string_view field, int lo, int hi) {
    const json* v = find(field);
    if (!v) return lo;
    // The JSON library stores 3.0 as a floating-point number, so it is refused here while 3 is
    // accepted.
    if (!v->is_number_integer()) {
      fail(field, "is not a whole number");
      return lo;
    }
    // Taken as 64 bits so that 5000000000 is seen to be out of range before the cast to int could
    // cut it down.
    long long n = v->get<long long>();
    if (n < lo || n > hi) {
      fail(field, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
      return lo;
    }
    return static_cast<int>(n);
  }
  bool flag(std::string_view field) {
    const json* v = find(field);
    if (!v) return false;
    if (!v->is_boolean()) {
      fail(field, "is not true or false");
      return false;
    }
    return v->get<bool>();
  }
  std::string text(std::string_view field, size_t maxLength) {
    const json* v = find(field);
    if (!v) return {};
    if (!v->is_string()) {
      fail(field, "is not a text");
      return {};
    }
    std::string s = v->get<std::string>();
    // size() counts bytes, so a UTF-8 letter outside ASCII uses up more than one. The text is
    // still returned; the recorded error is what stops the load.
    if (s.size() > maxLength) fail(field, "is longer than " + std::to_string(maxLength));
    return s;
  }
  template <class E, size_t N>
  E choice(std::string_view field, const std::pair<E, std::string_view> (&options)[N]) {
    std::string s = text(field, 32);
    for (const auto& [value, name] : options)
      if (name == s) return value;
    // If `text` has failed, s is empty and matches no option. The first error stands then, and
    // there is no need to build the list of names.
    if (ok()) {
      std::string list;
      for (const auto& o : options) list += (list.empty() ? "" : ", ") + std::string(o.second);
      fail(field, "must be one of " + list + " (not \"" + s + "\")");
    }
    return options[0].first;
  }
  // A list of names, each switching on one flag.
  void names(std::string_view field, std::initializer_list<std::pair<std::string_view, bool*>> flags) {
    const json* v = find(field);
    if (!v) return;
    if (!v->is_array()) {
      fail(field, "is not a list");
      return;
    }
    // Flags are switched on here but not off, so a name left out keeps the value its struct
    // started with, and an empty list is valid. Repeating a name changes nothing.
    for (const json& item : *v) {
      bool matched = false;
      if (item.is_string())
        for (const auto& [name, target] : flags)
          if (item.get<std::string>() == name) *target = matched = true;
      if (!matched) {
        std::string list;
        for (const auto& f : flags) list += (list.empty() ? "" : ", ") + std::string(f.first);
        fail(field, "holds " + item.dump() + "; names are " + list);
        return;
      }
    }
  }
  static std::string trim(double d) {
    // to_string writes six decimals. 0.5 arrives as "0.500000" and ends as "0.5"; 900 arrives as
    // "900.000000", loses zeros back to the point and then the point, so its own zeros stay.
    std::string s = std::to_string(d);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

// Reads on after a fault instead of returning early. The checks that compare fields ask r.ok()
// first, since after a fault a value may be a fallback and not what the file says.
LevelRules readEntry(EntryReader& r) {
  LevelRules e;
  e.level = r.whole("level", kFirstLevel, kLevelCount);
  e.name = r.text("name", 40);
  e.objective = r.text("objective", 120);
  // The lowest finish is -900 + 100 = -800, which leaves at least 100 of road after the start.
  e.finishZ = r.real("finishZ", kMinRaceZ + 100, kMaxRaceZ);
  e.selectionStripX = r.real("selectionStripX", -20000, 0);

  e.roadVariant = r.whole("roadVariant", 0, 63);
  e.hurdleSet = r.whole("hurdleSet", 0, 63);
  e.slotSpacing = r.real("slotSpacing", 0, 500);
  e.slotCount = r.whole("slotCount", 0, 200);
  // A count of 12 with a spacing of 0 is refused, and so is a spacing of 40 with a count of 0.
  // hasHurdleLayout tests the count alone, and this pairing lets it speak for the spacing too.
  if (r.ok() && (e.slotCount > 0) != (e.slotSpacing > 0))
    r.fail("slotSpacing", "and \"slotCount\" must both be 0 (no layout) or both above 0");
  // Closes the gap between 0, which means no layout, and 5; the plain range check above lets such
  // spacings through.
  if (r.ok() && e.slotSpacing > 0 && e.slotSpacing < 5) r.fail("slotSpacing", "must be at least 5");
  e.swapFixedPieces = r.flag("swapFixedPieces");

  e.shielded = r.flag("shielded");
  e.ragdoll = r.flag("ragdoll");
  e.mineBlasts = r.flag("mineBlasts");
  e.rocketBlast = r.flag("rocketBlast");
  e.mission = r.choice("mission", kMissions);
  e.missionCount = r.whole("missionCount", 0, 1000);
  // "carHunt" with a count of 0 fails here, and so does "none" with a count of 5.
  if (r.ok() && e.isMission() != (e.missionCount > 0))
    r.fail("missionCount", "must be above 0 exactly on a mission level");
  e.missileOffer = r.flag("missileOffer");
  r.names("enemies", {{"gangsters", &e.enemies.gangsters},
                      {"jeep", &e.enemies.jeep},
                      {"targetCars", &e.enemies.targetCars},
                      {"helicopter", &e.enemies.helicopter},
                      {"bombStrike", &e.enemies.bombStrike}});
  if (r.ok() && e.mission == Mission::destroyJeep && !e.enemies.jeep)
    r.fail("enemies", "must hold \"jeep\" on a jeep mission");
  if (r.ok() && e.mission == Mission::carHunt && !e.enemies.targetCars)
    r.fail("enemies", "must hold \"targetCars\" on a car hunt");

  if (const json* list = r.find("pickupDistances")) {
    if (!list->is_array() || list->size() > 16) {
      r.fail("pickupDistances", "must be a list of at most 16 [name part, distance] pairs");
    } else {
      for (const json& p : *list) {
        // The tests run left to right, so shape and type are settled before the get calls that
        // depend on them. An empty name part is refused because any pickup name contains it: it
        // would match first and hide the pairs after it.
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || p[0].get<std::string>().empty() ||
            !p[1].is_number() || !std::isfinite(p[1].get<double>()) || p[1].get<double>() < 1 ||
            p[1].get<double>() > 10000) {
          r.fail("pickupDistances", "holds " + p.dump() + "; each entry is [name part, distance 1..10000]");
          break;
        }
        e.pickupDistances.push_back({p[0].get<std::string>(), p[1].get<float>()});
      }
    }
  }
  e.missilePickup = r.flag("missilePickup");
  e.laneChanges = r.flag("laneChanges");
  e.laneCars = r.whole("laneCars", 0, 50);
  e.laneCarsFrom = r.real("laneCarsFrom", kMinRaceZ, kMaxRaceZ);
  e.laneCarSpacing = r.real("laneCarSpacing", 0, 1000);
  e.crossroads = r.whole("crossroads", 0, 16);
  e.crossroadBrakes = r.flag("crossroadBrakes");
  e.coinRows = r.whole("coinRows", 0, 2);

  e.rivalDodge = r.choice("rivalDodge", kDodges);
  r.names("rivalFalls", {{"obstacles", &e.rivalFalls.obstacles},
                         {"projectiles", &e.rivalFalls.projectiles},
                         {"mines", &e.rivalFalls.mines},
                         {"triggers", &e.rivalFalls.triggers}});
  e.rivalMaxHeight = r.real("rivalMaxHeight", 0.5, 50);
  e.rivalGetUpDelay = r.real("rivalGetUpDelay", 0, 60);
  e.rivalReturnDelay = r.real("rivalReturnDelay", 0, 60);

  e.cameraSwitchTime = r.real("cameraSwitchTime", 0, 60);
  e.heliMissileSpeed = r.real("heliMissileSpeed", 0, 500);
  e.heliFollowOffTime = r.real("heliFollowOffTime", 0, 60);
  e.gangsterCount = r.whole("gangsterCount", 0, 40);
  e.gangstersFrom = r.real("gangstersFrom", kMinRaceZ, kMaxRaceZ);
  e.gangsterSpacing = r.real("gangsterSpacing", 0, 1000);
  return e;
}

LevelTable& table() {
  // Built on the first call, so its use does not depend on the order in which source files
  // initialize their statics.
  static LevelTable t;
  return t;
}
bool g_installed = false;

}  // namespace

float LevelRules::pickupDistance(std::string_view pickupName) const {
  // A substring search in file order where the first hit wins. With "ab" listed before "abc", a
  // pickup named "abc1" gets the distance of "ab", so the longer text has to come first.
  for (const PickupDistance& p : pickupDistances)
    if (pickupName.find(p.nameContains) != std::string_view::npos) return p.distance;
  return kDefaultPickupDistance;
}

std::string_view missionName(Mission m) {
  for (const auto& [value, name] : kMissions)
    if (value == m) return name;
  return "none";
}

std::string_view dodgeName(RivalDodge d) {
  for (const auto& [value, name] : kDodges)
    if (value == d) return name;
  return "hurdles";
}

bool parseLevelRules(std::string_view text, std::string_view file, LevelTable& out,
                     std::string& error) {
  const std::string where(file);
  // With exceptions off, malformed text comes back as a discarded value, which the next test turns
  // into an ordinary error. Comments in the data are accepted.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = where + ": not a JSON object";
    return false;
  }
  auto defaults = doc.find("levelDefaults");
  if (defaults == doc.end() || !defaults->is_object()) {
    error = where + ": \"levelDefaults\" is missing or not an object";
    return false;
  }
  for (const auto& [k, v] : defaults->items())
    if (!knownField(k)) {
      error = where + ": levelDefaults: unknown field \"" + k + "\"";
      return false;
    }
  auto list = doc.find("levels");
  if (list == doc.end() || !list->is_array()) {
    error = where + ": \"levels\" is missing or not a list";
    return false;
  }
  // The table has exactly this many places, so the check also keeps t.entries[i] below in bounds.
  if (list->size() != kLevelCount) {
    error = where + ": \"levels\" must hold " + std::to_string(kLevelCount) + " entries, not " +
            std::to_string(list->size());
    return false;
  }
  // Filled on the side and moved to `out` at the end, so a failed parse leaves the caller's table
  // as it was.
  LevelTable t;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const int expected = static_cast<int>(i) + kFirstLevel;
    EntryReader r{entry, where + ": level " + std::to_string(expected), {}};
    if (!entry.is_object()) {
      error = r.where + ": not an object";
      return false;
    }
    for (const auto& [k, v] : entry.items())
      if (!knownField(k)) {
        error = r.where + ": unknown field \"" + k + "\"";
        return false;
      }
    json merged = *defaults;
    // update replaces whole top-level fields. An entry whose "enemies" is ["jeep"] gets the jeep
    // alone, not the defaults' list with the jeep added.
    merged.update(entry);
    EntryReader m{merged, r.where, {}};
    LevelRules rules = readEntry(m);
    // rules() looks entries up by position, so position and number must agree: a third entry that
    // calls itself level 4 stops the load.
    if (m.ok() && rules.level != expected)
      m.fail("level", "is " + std::to_string(rules.level) + "; the entries go 1 to 16 in order");
    if (!m.ok()) {
      error = m.error;
      return false;
    }
    t.entries[i] = std::move(rules);
  }
  out = std::move(t);
  return true;
}

// rules() hands out references into this table, so installing again changes what their holders
// read.
void install(LevelTable t) {
  table() = std::move(t);
  g_installed = true;
}

bool installed() { return g_installed; }

// The game loads and checks the table before its first scene; a component that asks earlier (a
// test building a scene by hand) gets it read here, once.
bool loadOnFirstUse() {
  // Set before the attempt, so a failed load is neither repeated nor logged again on later
  // lookups.
  static bool tried = false;
  if (tried) return g_installed;
  tried = true;
  std::string error;
  const std::string path = platform::findDataFile("levels.json");
  if (path.empty()) {
    error = "data/levels.json not found";
  } else if (auto text = platform::readTextFile(path, error)) {
    LevelTable t;
    if (parseLevelRules(*text, path, t, error)) install(std::move(t));
  }
  if (!g_installed) eng::logLine("levels: " + error + "; levels play without their rules");
  return g_installed;
}

// The reference stays valid for the life of the process, as both the neutral entry and the table
// are static. Callers can tell the neutral entry by its level of 0.
const LevelRules& rules(int level) {
  static const LevelRules neutral;
  if (!g_installed && !loadOnFirstUse()) return neutral;
  if (level < kFirstLevel || level > kLevelCount) return neutral;
  // Level 1 sits at index 0 and level 16 at index 15.
  return table().entries[static_cast<size_t>(level - kFirstLevel)];
}

}  // namespace levels
