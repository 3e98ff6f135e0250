// The level content file: it loads, it fits the layouts of the levels that use it, every
// stretch of road leaves the rider a way through, and the race scene's track builds from it.
#include "game/levels/levelRules.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/playerHealthBar.h"
#include "game/rider/turnLevelcontrols.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "game/world/barrierFlew.h"
#include "game/world/hideit.h"
#include "game/world/hurdleManagement.h"
#include "game/world/position_ramp.h"
#include "game/world/rampManagment.h"
#include "scenes/desert_parts.h"
#include "scenes/level_content.h"
#include "track/track_fixture.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

using scenes::LevelContent;
using track_test::TrackFixture;

const LevelContent& content() {
  const LevelContent* c = scenes::levelContent();
  if (!c) ADD_FAILURE() << "data/levels.json did not load";
  static LevelContent empty;
  return c ? *c : empty;
}

constexpr float kStart = -900;
constexpr float kClearRun = 190;  // no hazard where the rider cannot steer yet

constexpr float kBikeHalfWidth = 0.3f;
constexpr float kBarrierReach = barrierFlew::kReach;  // knocks the rider without a touch

bool blocksRoad(const std::string& kind) {
  return kind != "cone" && kind != "ramp" && kind != "debris" && kind != "tumbleweed" &&
         kind != "signpost";
}
// How far from the piece's x the bike's centre must stay.
float reach(const std::string& kind) {
  if (kind == "barrier") return kBarrierReach;
  if (kind == "drums" || kind == "sawhorse" || kind == "wreck") return 0.6f + kBikeHalfWidth;
  if (kind == "mine") return 0.33f + kBikeHalfWidth;
  if (kind == "smallMine") return 0.23f + kBikeHalfWidth;
  return 0.45f + kBikeHalfWidth;
}

TEST(LevelContent, LoadsWithEnoughVariantsSetsAndPieces) {
  const LevelContent& c = content();
  EXPECT_GE(c.roadVariants.size(), 4u);
  EXPECT_GE(c.hurdleSets.size(), 12u);
  EXPECT_EQ(c.fixedPieces.size(), 5u);
}

TEST(LevelContent, NoSetHasMoreHurdlesThanTheSlotsOfItsLevels) {
  const LevelContent& c = content();
  for (int level = 1; level <= 16; ++level) {
    const levels::LevelRules& rules = levels::rules(level);
    if (!rules.hasHurdleLayout()) continue;
    const float spacing = rules.slotSpacing;
    const int slots = rules.slotCount;
    size_t set = static_cast<size_t>(rules.hurdleSet);
    ASSERT_LT(set, c.hurdleSets.size());
    EXPECT_LE(c.hurdleSets[set].hurdles.size(), static_cast<size_t>(slots)) << "level " << level;
    // Dealt slots run from origin + spacing; the first must be past the opening run and the
    // set must reach the finish.
    float first = c.hurdleSets[set].z + spacing;
    float last = c.hurdleSets[set].z + spacing * static_cast<float>(slots + 4);
    EXPECT_GE(first, kStart + kClearRun) << "level " << level;
    EXPECT_GT(last, playerHealthBar::finishZ(level)) << "level " << level;
  }
}

TEST(LevelContent, FixedSetsLeaveAWayThroughEverywhere) {
  const LevelContent& c = content();
  // The sets kept where they stand, with the fixed pieces where those levels put them.
  std::map<size_t, std::vector<scenes::TrackPiece>> sets;
  for (int level : {7, 8, 9, 10, 15, 16}) {
    size_t s = static_cast<size_t>(levels::rules(level).hurdleSet);
    std::vector<scenes::TrackPiece> all = c.hurdleSets[s].hurdles;
    for (auto& h : all) h.z += c.hurdleSets[s].z;
    const auto& f = c.fixedPieces;
    all.push_back({f[2].kind, f[0].x, 0, -600});
    all.push_back({f[1].kind, f[1].x, 0, -300});
    all.push_back({f[0].kind, f[0].x, 0, 0});
    all.push_back({f[3].kind, f[1].x, 0, 300});
    all.push_back({f[4].kind, f[1].x, 0, -450});
    sets[s] = all;
  }
  for (auto& [s, pieces] : sets) {
    for (const auto& a : pieces) {
      if (!blocksRoad(a.kind)) continue;
      EXPECT_GE(a.z, kStart + kClearRun) << "set " << s << ": " << a.kind << " in the opening run";
      // Everything within a bike length of this piece, as blocked x intervals.
      std::vector<std::pair<float, float>> blocked;
      for (const auto& b : pieces)
        if (blocksRoad(b.kind) && std::abs(b.z - a.z) < 3)
          blocked.push_back({b.x - reach(b.kind), b.x + reach(b.kind)});
      std::sort(blocked.begin(), blocked.end());
      float x = 1.15f;
      bool through = false;
      for (auto [lo, hi] : blocked) {
        if (lo > x) { through = true; break; }
        x = std::max(x, hi);
      }
      through |= x < 4.5f;
      EXPECT_TRUE(through) << "set " << s << " is closed near z " << a.z;
    }
  }
}

struct BadContent {
  const char* json;
  const char* mentions;
};

TEST(LevelContent, BadFilesAreRefusedWithTheirPlace) {
  const std::string fixed = R"("fixedPieces": [{"kind":"ramp","x":2,"z":0},{"kind":"cone","x":2,"z":0},
      {"kind":"ramp","x":2,"z":0},{"kind":"block","x":2,"z":0},{"kind":"crate","x":2,"z":0}])";
  const BadContent cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{ not json", "not a JSON object"},
      {"{}", "fixedPieces"},
      {R"({"fixedPieces": [{"kind":"ramp","x":2,"z":0}]})", "five fixed pieces"},
      {R"({"fixedPieces": [{"kind":"bomb","x":2,"z":0}]})", "unknown kind \"bomb\""},
      {R"({"fixedPieces": [{"kind":"cone","x":"left","z":0}]})", "\"x\" is not a number"},
  };
  for (const auto& c : cases) {
    scenes::LevelContent out;
    std::string error;
    EXPECT_FALSE(scenes::parseLevelContent(c.json, out, error)) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  scenes::LevelContent out;
  std::string error;
  std::string fewRoads = "{" + fixed + R"(, "roadVariants": [], "hurdleSets": []})";
  EXPECT_FALSE(scenes::parseLevelContent(fewRoads, out, error));
  EXPECT_NE(error.find("at least four"), std::string::npos) << error;
  EXPECT_FALSE(scenes::loadLevelContent("/nonexistent/levels.json", out, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Every road variant's scenery, as built, stands clear of the road and its shoulders: its meshes'
// world bounds never reach across the shoulder line. Knockable roadside signs are meant to be
// hit and may stand on the shoulder; so may the road's own pieces.
TEST_F(TrackFixture, SceneryOfEveryRoadVariantStaysOffTheRoadAndShoulders) {
  setLevel(1);
  scenes::buildDesertTrack(engine);  // every variant exists until the first frame keeps one
  const float left = scenes::kRoadLeftEdge - scenes::kShoulderWidth;
  const float right = scenes::kRoadRightEdge + scenes::kShoulderWidth;
  eng::GameObject* track = engine.find("track");
  ASSERT_NE(track, nullptr);
  int variants = 0, checked = 0;
  for (eng::Transform* v : track->transform().children()) {
    if (!v->gameObject()->name.starts_with("road variant")) continue;
    ++variants;
    eng::Transform* props = v->find("scenery");
    ASSERT_NE(props, nullptr) << v->gameObject()->name;
    for (eng::Transform* prop : props->children()) {
      eng::GameObject* o = prop->gameObject();
      // Rows of scenery are named by their kind; the road's own pieces (debris) are not scenery.
      if (!o->getComponent<hideit>() || !scenes::isSceneryKind(o->name)) continue;
      std::vector<eng::MeshRenderer*> meshes;
      o->getComponentsInChildren(meshes, true);
      for (eng::MeshRenderer* m : meshes) {
        const eng::Vec3 lo = m->mesh.boundsMin(), hi = m->mesh.boundsMax();
        float minX = 1e9f, maxX = -1e9f;
        for (int c = 0; c < 8; ++c) {
          const eng::Vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
          const float x = m->transform().transformPoint(corner).x;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
        ++checked;
        EXPECT_TRUE(maxX <= left || minX >= right)
            << v->gameObject()->name << ": " << o->name << " at z " << o->transform().position().z
            << " spans x " << minX << " to " << maxX << ", into the road (" << left << " to " << right << ")";
        if (::testing::Test::HasFailure()) return;  // one line per fault is enough
      }
    }
  }
  EXPECT_EQ(variants, static_cast<int>(content().roadVariants.size()));
  EXPECT_GT(checked, 100);
}

// The whole track of a level built as the race scene builds it.
struct BuiltTrack : TrackFixture, ::testing::WithParamInterface<int> {};

TEST_P(BuiltTrack, KeepsOneVariantAndOneSetWithTheLevelsHazards) {
  const int level = GetParam();
  setLevel(level);
  eng::Random::seed(static_cast<uint32_t>(level));
  scenes::buildDesertTrack(engine);
  frames(2);
  int variants = 0, sets = 0;
  eng::GameObject* track = engine.find("track");
  ASSERT_NE(track, nullptr);
  for (eng::Transform* ch : track->transform().children()) {
    if (ch->gameObject()->destroyPending()) continue;
    variants += ch->gameObject()->name.starts_with("road variant");
    sets += ch->gameObject()->name.starts_with("hurdle set");
  }
  EXPECT_EQ(variants, 1);
  EXPECT_EQ(sets, 1);
  eng::GameObject* finish = engine.findWithTag("Finish");
  ASSERT_NE(finish, nullptr);
  EXPECT_FLOAT_EQ(finish->transform().position().z, playerHealthBar::finishZ(level));

  std::vector<eng::GameObject*> found;
  engine.findAllWithTag("newLevelHurdle", found);
  EXPECT_FALSE(found.empty());
  // Barriers carry the name the bike's contact rule for a flown barrier looks for.
  std::vector<barrierFlew*> barriers;
  engine.findObjectsOfType<barrierFlew>(barriers, true);
  for (barrierFlew* b : barriers) EXPECT_EQ(b->gameObject()->name, "barrier hurdle");
  // What was dealt lies on the road between the start and the far end of the road (the
  // fixed pieces, roots of their own, may be parked beyond it on some levels).
  for (eng::GameObject* h : found) {
    if (!h->transform().isChildOf(&track->transform())) continue;
    float z = h->transform().position().z;
    EXPECT_GT(z, kStart + kClearRun) << h->name;
    EXPECT_LT(z, 1300) << h->name;
  }
  found.clear();
  engine.findAllWithTag("rampStart", found);
  EXPECT_GE(found.size(), 2u) << "the two fixed ramps at least";
  found.clear();
  engine.findAllWithTag("Mine", found);
  EXPECT_EQ(!found.empty(), level == 11 || level == 12);
  found.clear();
  engine.findAllWithTag("car", found);
  for (eng::GameObject* car : found) EXPECT_EQ(car->layer(), 14);
}

// Where something dealt at random may stand: a piece's x with every z it may be dealt onto.
struct Hazard {
  float x;
  std::vector<float> zs;
  float reach;  // the bike's centre closer than this across the road is hit
};

// The hazard a track piece carries (a hurdle, mine, wreck or barrier), if any.
std::optional<float> hazardReach(eng::GameObject* piece) {
  if (piece->getComponent<barrierFlew>()) return kBarrierReach;
  std::vector<eng::Collider*> colliders;
  piece->getComponentsInChildren(colliders, true);
  for (eng::Collider* c : colliders) {
    const std::string& tag = c->gameObject()->tag;
    if (tag == "newLevelHurdle" || tag == "Mine" || tag == "smallMine" || tag == "car")
      return c->boundsExtents().x + kBikeHalfWidth;
  }
  return std::nullopt;
}

// A bike leaves a ramp where it met it, or on the track the ramp pulls it onto, and cannot
// steer in flight: nothing may stand on those lines from just before the ramp until the
// rider has landed and had a moment to steer again, wherever the ramps and hurdles are dealt.
TEST_P(BuiltTrack, RampsLeaveAClearRunOut) {
  constexpr float kBefore = 5, kRunOut = 40;
  const int level = GetParam();
  setLevel(level);
  scenes::buildDesertTrack(engine);
  frames(2);
  auto* hm = engine.findObjectOfType<hurdleManagement>();
  ASSERT_NE(hm, nullptr);

  std::vector<Hazard> hazards;
  const bool dealt = levels::rules(level).hasHurdleLayout();
  std::vector<float> setSlots = hm->Zpos;  // the dealt hurdles' slots and the ones left free
  for (eng::Transform* h : hm->levelHurdles) setSlots.push_back(h->localPosition().z);
  const float setZ = hm->currentHurdle->transform().position().z;
  for (eng::Transform* h : hm->levelHurdles) {
    auto r = hazardReach(h->gameObject());
    if (!r || !h->gameObject()->activeSelf()) continue;
    Hazard hz{h->position().x, {}, *r};
    if (dealt) for (float slot : setSlots) hz.zs.push_back(setZ + slot);
    else hz.zs.push_back(h->position().z);
    hazards.push_back(hz);
  }
  for (eng::Transform* p : hm->hurdles)
    if (auto r = hazardReach(p->gameObject())) hazards.push_back({p->position().x, {p->position().z}, *r});

  // Ramps: the fixed ones where they stand, a ramp road's anywhere on its slots.
  std::vector<std::pair<float, float>> ramps;  // x, z
  std::vector<position_ramp*> placed;
  engine.findObjectsOfType<position_ramp>(placed);
  for (position_ramp* r : placed) ramps.push_back({r->transform().position().x, r->transform().position().z});
  if (auto* rm = engine.findObjectOfType<rampManagment>()) {
    const float roadZ = rm->hurdlesParent->transform().position().z;
    for (size_t i = 2; i < rm->hurdles.size(); ++i)
      for (float slot : rm->Zpos) ramps.push_back({rm->hurdles[i]->position().x, roadZ + slot});
  }
  ASSERT_FALSE(ramps.empty());

  const float finish = playerHealthBar::finishZ(level);
  for (auto [rx, rz] : ramps) {
    if (rz < kStart || rz > finish) continue;
    for (float line : {std::max(rx - 0.15f, 1.15f), rx, std::min(rx + 0.15f, 4.5f)})
      for (const Hazard& h : hazards) {
        if (std::abs(h.x - line) >= h.reach) continue;
        for (float z : h.zs)
          EXPECT_FALSE(z > rz - kBefore && z <= rz + kRunOut)
              << "a hazard at (" << h.x << ", " << z << ") in the run-out of the ramp at (" << rx << ", "
              << rz << ")";
      }
  }
}

// A ramp road deals its ramps only where a rider meets them: past the start and with room to
// land before the finish, whatever the seed; the ramps with no such slot are switched off.
TEST_P(BuiltTrack, EveryDealtRampLiesOnTheRoadBeforeTheFinish) {
  const int level = GetParam();
  for (uint32_t seed : {1u, 4u, 9u, 23u}) {
    SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
    eng::Engine e;  // a fresh road for each seed
    setLevel(level);
    eng::Random::seed(seed);
    scenes::buildDesertTrack(e);
    for (int i = 0; i < 2; ++i) e.tick(track_test::kFrame);
    auto* rm = e.findObjectOfType<rampManagment>();
    if (!rm) return;  // no ramp road on this level
    const float finish = playerHealthBar::finishZ(level);
    int onRoad = 0;
    for (eng::Transform* r : rm->hurdles) {
      if (!r->gameObject()->activeSelf()) continue;
      ++onRoad;
      EXPECT_GE(r->position().z, kStart);
      EXPECT_LE(r->position().z, finish - rampManagment::kRunOut);
    }
    EXPECT_GT(onRoad, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BuiltTrack, ::testing::Range(1, 17));

}  // namespace
