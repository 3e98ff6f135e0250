#include "scenes/level_content.h"

#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace scenes {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::array<std::string_view, 13> kHurdleKinds{
    "block", "drums", "sawhorse", "crate", "wreck", "cone", "barrier",
    "mine", "smallMine", "ramp", "debris", "tumbleweed", "signpost"};
constexpr std::array<std::string_view, 10> kSceneryKinds{
    "cactus", "dune", "pillar", "boulder", "palm", "hut", "pole", "billboard", "fence", "signpost"};

// Reading helpers that say where a value is missing or of the wrong type.
struct Reader {
  std::string error;
  bool ok() const { return error.empty(); }
  void fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
  }
  float number(const json& j, const char* key, const std::string& where, std::optional<float> def = {}) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (def) return *def;
      fail(where, std::string("missing \"") + key + "\"");
      return 0;
    }
    if (!it->is_number()) {
      fail(where, std::string("\"") + key + "\" is not a number");
      return 0;
    }
    return it->get<float>();
  }
  std::string text(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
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
    return &*it;
  }
  eng::Color color(const json& j, const char* key, const std::string& where) {
    const json* a = array(j, key, where);
    if (!a) return {};
    if (a->size() != 3 || !(*a)[0].is_number() || !(*a)[1].is_number() || !(*a)[2].is_number()) {
      fail(where, std::string("\"") + key + "\" must be three numbers");
      return {};
    }
    return {(*a)[0].get<float>(), (*a)[1].get<float>(), (*a)[2].get<float>(), 1};
  }
  TrackPiece piece(const json& j, const std::string& where, bool needZ, bool kindOptional = false) {
    TrackPiece p;
    if (!j.is_object()) {
      fail(where, "not an object");
      return p;
    }
    p.kind = kindOptional && !j.contains("kind") ? "ramp" : text(j, "kind", where);
    if (ok() && !isHurdleKind(p.kind)) fail(where, "unknown kind \"" + p.kind + "\"");
    p.x = number(j, "x", where);
    p.y = number(j, "y", where, 0.0f);
    p.z = needZ ? number(j, "z", where) : number(j, "z", where, 0.0f);
    return p;
  }
};

std::string exeDir() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.parent_path().string();
}

}  // namespace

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

std::string findDataFile(std::string_view name) {
  std::error_code ec;
  auto exists = [&](const fs::path& p) { return fs::is_regular_file(p, ec); };
  if (const char* env = std::getenv("MOTOMELEE_DATA"); env && *env) {
    fs::path p = fs::path(env) / name;
    if (exists(p)) return p.string();
  }
  if (std::string dir = exeDir(); !dir.empty()) {
    fs::path p = fs::path(dir) / ".." / "data" / name;
    if (exists(p)) return fs::weakly_canonical(p, ec).string();
    // Installed: PREFIX/bin/motomelee beside PREFIX/share/motomelee/.
    if (fs::path q = fs::path(dir) / ".." / "share" / "motomelee" / name; exists(q))
      return fs::weakly_canonical(q, ec).string();
    for (fs::path d = fs::path(dir); !d.empty() && d != d.root_path(); d = d.parent_path()) {
      fs::path q = d / "data" / name;
      if (exists(q)) return q.string();
    }
  }
#ifdef MM_SOURCE_DIR
  if (fs::path p = fs::path(MM_SOURCE_DIR) / "data" / name; exists(p)) return p.string();
#endif
  return {};
}

bool parseLevelContent(std::string_view text, LevelContent& out, std::string& error) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "level content is not a JSON object";
    return false;
  }
  Reader r;
  LevelContent c;
  if (const json* fixed = r.array(doc, "fixedPieces", "level content")) {
    for (size_t i = 0; i < fixed->size(); ++i)
      c.fixedPieces.push_back(r.piece((*fixed)[i], "fixedPieces[" + std::to_string(i) + "]", true));
    if (r.ok() && c.fixedPieces.size() != 5) r.fail("fixedPieces", "there must be five fixed pieces");
  }
  if (const json* roads = r.array(doc, "roadVariants", "level content")) {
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
              if (!x.is_number()) r.fail(w, "\"x\" must hold numbers");
              else pr.xs.push_back(x.get<float>());
            }
          pr.from = r.number(row, "from", w);
          pr.to = r.number(row, "to", w);
          pr.step = r.number(row, "step", w);
          if (r.ok() && pr.step < 1) r.fail(w, "\"step\" must be at least 1");
          rv.rows.push_back(std::move(pr));
        }
      }
      if (const json* props = r.array(v, "onRoad", where, false))
        for (size_t k = 0; k < props->size(); ++k)
          rv.onRoad.push_back(r.piece((*props)[k], where + ".onRoad[" + std::to_string(k) + "]", true));
      if (auto it = v.find("rampRoad"); it != v.end()) {
        std::string w = where + ".rampRoad";
        rv.rampRoad = true;
        rv.rampRoadZ = r.number(*it, "z", w);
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
  if (!r.ok()) {
    error = r.error;
    return false;
  }
  out = std::move(c);
  return true;
}

bool loadLevelContent(const std::string& path, LevelContent& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!parseLevelContent(ss.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

const LevelContent* levelContent() {
  static LevelContent content;
  static int state = 0;  // 0 not tried, 1 loaded, -1 failed
  if (state == 0) {
    std::string path = findDataFile("levels.json");
    std::string error;
    if (path.empty()) {
      error = "data/levels.json not found (set MOTOMELEE_DATA to the game's data folder)";
    } else if (loadLevelContent(path, content, error)) {
      state = 1;
    }
    if (state != 1) {
      eng::logLine("track: " + error);
      state = -1;
    }
  }
  return state == 1 ? &content : nullptr;
}

}  // namespace scenes
