// The level table of data/levels.json: the values every level plays by, checked against the
// game's design tables, and the loader's refusal of bad entries.
#include "game/levels/levelRules.h"
#include "platform/data_files.h"
#include "scenes/level_content.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>

namespace {

using levels::LevelRules;
using levels::Mission;
using levels::RivalDodge;

// Each call runs the loader again. A failed load is only an EXPECT, so the error text is reported
// and the call still goes on to levels::rules. Tests that keep the returned reference finish
// reading it before they call this again.
const LevelRules& loaded(int level) {
  std::string error;
  EXPECT_TRUE(scenes::loadLevelData(error)) << error;
  return levels::rules(level);
}

// Tries each level from 1 to kLevelCount and returns the numbers that pass, so a test compares the
// whole set: a rule switched on for one level too many fails just like a rule that is missing. The
// predicate is a plain function pointer, so the lambdas given to it cannot capture anything.
std::set<int> levelsWhere(bool (*pred)(const LevelRules&)) {
  std::set<int> out;
  for (int l = 1; l <= levels::kLevelCount; ++l)
    if (pred(loaded(l))) out.insert(l);
  return out;
}

// The table has one row for each of the sixteen levels. A deliberate change to a finish, road or
// hurdle layout in the data file has to be made here as well.
TEST(LevelTable, TrackOfEachLevel) {
  struct Row {
    int level;
    float finishZ;
    int road, set;
    float spacing;
    int slots;
  };
  // Spacing and slots 0: the set keeps its own places.
  const Row rows[] = {
      {1, -300, 0, 0, 62.5f, 10}, {2, -250, 2, 1, 62.5f, 10}, {3, -200, 1, 2, 62.5f, 18},
      {4, -150, 3, 2, 62.5f, 18}, {5, -100, 2, 3, 100, 8},    {6, -50, 2, 4, 100, 8},
      {7, -410, 0, 5, 0, 0},      {8, 200, 3, 5, 0, 0},       {9, 250, 1, 6, 0, 0},
      {10, 300, 3, 7, 0, 0},      {11, 350, 0, 8, 80, 20},    {12, 450, 3, 9, 55, 30},
      {13, 550, 2, 10, 47, 35},   {14, 650, 0, 10, 47, 35},   {15, 750, 1, 11, 0, 0},
      {16, 750, 1, 11, 0, 0}};
  for (const Row& r : rows) {
    // The checks below do not mention the level themselves; the trace adds it to any failure
    // inside the loop.
    SCOPED_TRACE("level " + std::to_string(r.level));
    const LevelRules& e = loaded(r.level);
    EXPECT_EQ(e.level, r.level);
    EXPECT_FLOAT_EQ(e.finishZ, r.finishZ);
    EXPECT_EQ(e.roadVariant, r.road);
    EXPECT_EQ(e.hurdleSet, r.set);
    EXPECT_FLOAT_EQ(e.slotSpacing, r.spacing);
    EXPECT_EQ(e.slotCount, r.slots);
    // Compared with a condition rather than a column: level 6 must have the flag and the other
    // fifteen must not.
    EXPECT_EQ(e.swapFixedPieces, r.level == 6);
    EXPECT_FALSE(e.name.empty());
    EXPECT_FALSE(e.objective.empty());
  }
}

// Every rule is compared with the exact set of levels that carry it, so moving a rule to another
// level means editing its set here.
TEST(LevelTable, LevelsWithEachRule) {
  using S = std::set<int>;
  // The parentheses around S{...} are needed because the macro would otherwise split its arguments
  // at the commas inside the braces.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.shielded; }), (S{7, 8, 11, 12, 15, 16}));
  // The predicate is negated, so the set holds the levels without the ragdoll. They are the same
  // two that have mine blasts.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return !e.ragdoll; }), (S{11, 12}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.mineBlasts; }), (S{11, 12}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rocketBlast; }), (S{7}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.missileOffer; }), (S{8}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.enemies.gangsters; }), (S{6}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.enemies.jeep; }), (S{7, 8}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.enemies.targetCars; }), (S{13, 14}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.enemies.helicopter; }), (S{15, 16}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.enemies.bombStrike; }), (S{16}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.missilePickup; }), (S{13, 14}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.laneChanges; }), (S{4, 14}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.cameraSwitchTime == 2; }), (S{6}));
  // Level 6 is the only one at 2, so fifteen levels at 6 leave no room for a third value among the
  // sixteen.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.cameraSwitchTime == 6; }).size(), 15u);

  // Missions: the jeep on 8, the car hunt on 13 and 14 with its car counts.
  EXPECT_EQ(loaded(8).mission, Mission::destroyJeep);
  EXPECT_EQ(loaded(13).mission, Mission::carHunt);
  EXPECT_EQ(loaded(13).missionCount, 10);
  EXPECT_EQ(loaded(14).mission, Mission::carHunt);
  EXPECT_EQ(loaded(14).missionCount, 15);
  // isMission() has to agree with the mission fields checked above, and has to be false on the
  // other thirteen levels.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.isMission(); }), (S{8, 13, 14}));

  // The helicopter's missiles on its two levels.
  EXPECT_FLOAT_EQ(loaded(15).heliMissileSpeed, 40);
  EXPECT_FLOAT_EQ(loaded(15).heliFollowOffTime, 0.75f);
  // Level 16 doubles the missile speed of level 15, 80 against 40, and has the shorter follow-off
  // time.
  EXPECT_FLOAT_EQ(loaded(16).heliMissileSpeed, 80);
  EXPECT_FLOAT_EQ(loaded(16).heliFollowOffTime, 0.35f);

  // The gangsters of level 6 stand before its finish.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.gangsterCount > 0; }), (S{6}));
  const LevelRules& g = loaded(6);
  // The last gangster stands count - 1 spacings after the first, and that z must be below level
  // 6's finish at -50. The comparison is strict, so a gangster exactly on the finish line fails.
  EXPECT_LT(g.gangstersFrom + g.gangsterSpacing * static_cast<float>(g.gangsterCount - 1), g.finishZ);
}

TEST(LevelTable, Rivals) {
  using S = std::set<int>;
  // Indexed by level - 1, so the seventh entry belongs to level 7. Level 6 is the only one with
  // none.
  const RivalDodge dodge[16] = {RivalDodge::hurdles, RivalDodge::hurdles, RivalDodge::hurdles,
                                RivalDodge::hurdles, RivalDodge::ramps,   RivalDodge::none,
                                RivalDodge::hurdles, RivalDodge::hurdles, RivalDodge::hurdles,
                                RivalDodge::hurdles, RivalDodge::smallMines, RivalDodge::mines,
                                RivalDodge::hurdles, RivalDodge::hurdles, RivalDodge::hurdles,
                                RivalDodge::hurdles};
  for (int l = 1; l <= 16; ++l) EXPECT_EQ(loaded(l).rivalDodge, dodge[l - 1]) << "level " << l;
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalFalls.projectiles; }), (S{5, 6, 8, 9, 10}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalFalls.mines; }), (S{11, 12}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalFalls.triggers; }), (S{5, 6}));
  // Triggers and obstacles swap roles on levels 5 and 6: the trigger flag is set on exactly the
  // two levels where the obstacle flag is off.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return !e.rivalFalls.obstacles; }), (S{5, 6}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalMaxHeight == 7; }), (S{5}));
  // Exact comparison works here because 0.5 has an exact float value.
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalGetUpDelay == 0.5f; }), (S{6}));
  EXPECT_EQ(levelsWhere([](const LevelRules& e) { return e.rivalReturnDelay == 0.5f; }), (S{5, 6}));
  // Level 1 is in none of the three special sets just above, so it stands for the ordinary height
  // and delays.
  EXPECT_FLOAT_EQ(loaded(1).rivalMaxHeight, 2);
  EXPECT_FLOAT_EQ(loaded(1).rivalGetUpDelay, 4);
  EXPECT_FLOAT_EQ(loaded(1).rivalReturnDelay, 3);
}

TEST(LevelTable, PickupDistancesAndSelectionStrip) {
  struct Row {
    int level;
    const char* pickup;
    float distance;
  };
  // The distance belongs to the pair of level and pickup, not to the pickup alone: life is 350 on
  // levels 5 and 6, 400 on 8 and 10, and 2000 on 12 and 14.
  const Row rows[] = {
      {5, "boostPickup", 400},   {5, "lifeboost", 400},  {5, "life", 350},     {5, "ammo", 2000},
      {6, "ammo", 400},          {6, "life", 350},       {7, "shield", 350},   {8, "life", 400},
      {11, "shield", 350},       {9, "Clock", 350},      {10, "life", 400},    {13, "missile", 350},
      {14, "life", 2000},        {1, "shield", 2000},    {12, "life", 2000},   {16, "Clock", 2000}};
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(loaded(r.level).pickupDistance(r.pickup), r.distance) << r.level << " " << r.pickup;

  // Indexed by level - 1. Neighbouring levels share a position, such as -1431 for levels 5 to 7,
  // and the values never rise from one level to the next.
  const float strip[16] = {0, 0, -490, -490, -1431, -1431, -1431, -2490,
                           -2490, -2490, -3521, -3521, -4457, -4457, -4457, -4992};
  for (int l = 1; l <= 16; ++l) EXPECT_FLOAT_EQ(loaded(l).selectionStripX, strip[l - 1]) << l;
}

TEST(LevelTable, Traffic) {
  struct Row {
    int level, cars;
    float from, step;
    int crossroads;
    bool brakes;
  };
  const Row rows[] = {{1, 0, -640, 85, 0, false},    {2, 4, -620, 90, 0, false},
                      {3, 5, -640, 100, 4, true},    {4, 6, -640, 85, 0, false},
                      {5, 0, -640, 85, 6, true},     {6, 4, -600, 120, 0, false},
                      {7, 3, -640, 80, 0, false},    {8, 6, -600, 150, 4, true},
                      {9, 0, -640, 85, 10, true},    {10, 6, -620, 170, 6, false},
                      {11, 5, -600, 220, 0, false},  {12, 0, -640, 85, 8, true},
                      {13, 14, -660, 85, 0, false},  {14, 20, -660, 64, 6, true},
                      {15, 4, -600, 300, 4, true},   {16, 4, -600, 300, 4, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    const LevelRules& e = loaded(r.level);
    EXPECT_EQ(e.laneCars, r.cars);
    // Rows without lane cars still list a start and a step, but these are not compared. With cars,
    // the last one stands at from + step * (cars - 1). Level 3 comes closest to its finish: -640 +
    // 100 * 4 = -240, which is 40 before -200.
    if (r.cars > 0) {
      EXPECT_FLOAT_EQ(e.laneCarsFrom, r.from);
      EXPECT_FLOAT_EQ(e.laneCarSpacing, r.step);
      // The last lane car stands before the finish.
      EXPECT_LT(e.laneCarsFrom + e.laneCarSpacing * static_cast<float>(r.cars - 1), e.finishZ);
    }
    EXPECT_EQ(e.crossroads, r.crossroads);
    EXPECT_EQ(e.crossroadBrakes, r.brakes);
    // Two on all sixteen levels, so it has no column in Row.
    EXPECT_EQ(e.coinRows, 2);
  }
}

// Numbers on both sides of the valid range 1 to 16 are tried, 0 and 17 being the nearest. The
// neutral entry reports level 0 rather than the number asked for, and uses -1 for road and hurdle
// set because 0 is a real choice for both, as on level 1.
TEST(LevelTable, UnknownLevelsGetTheNeutralEntry) {
  for (int l : {0, -3, 17, 40}) {
    const LevelRules& e = loaded(l);
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.roadVariant, -1);
    EXPECT_EQ(e.hurdleSet, -1);
    EXPECT_FALSE(e.shielded);
    EXPECT_FALSE(e.isMission());
  }
}

// ---- Refusing bad entries ---------------------------------------------------------------------

// The shipped file with one change applied to level 7's entry (or to the whole document).
std::string shippedWith(const std::function<void(nlohmann::json&)>& change) {
  const std::string path = platform::findDataFile("levels.json");
  std::string error;
  auto text = platform::readTextFile(path, error);
  EXPECT_TRUE(text) << error;
  // The last two arguments make malformed JSON throw and let the file contain comments. dump()
  // writes none of them back, so the parsers under test see plain JSON.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, true, true);
  // The change is made to a copy in memory, so the file on disk stays as it is and each case
  // starts from the shipped content.
  change(doc);
  return doc.dump();
}

TEST(LevelTable, BadEntriesAreRefusedNamingTheLevelAndTheField) {
  using nlohmann::json;
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    // Matched as a substring, so a case fixes the place and the kind of the error without
    // repeating the whole message.
    const char* expected;  // part of the error
  };
  // Array positions start at 0, so levels[6] is level 7 and erase(15) drops the sixteenth level.
  // Level 7 ships with no slots and no spacing: a slot count of 10 alone therefore fails on the
  // spacing, while the huge count also gets a spacing of 50 so that the count is what gets
  // refused. 1e300 is a valid JSON number that no float can hold.
  const Case cases[] = {
      {"finish far past the road", [](json& d) { d["levels"][6]["finishZ"] = 1e300; }, "level 7: \"finishZ\""},
      {"finish before the start", [](json& d) { d["levels"][6]["finishZ"] = -5000; }, "level 7: \"finishZ\""},
      {"text for a number", [](json& d) { d["levels"][6]["finishZ"] = "far"; }, "level 7: \"finishZ\" is not a number"},
      {"missing field", [](json& d) { d["levels"][6].erase("hurdleSet"); }, "level 7: \"hurdleSet\" is missing"},
      {"typo", [](json& d) { d["levels"][6]["sheilded"] = true; }, "level 7: unknown field \"sheilded\""},
      {"huge slot count", [](json& d) { d["levels"][6]["slotCount"] = 2000000000; d["levels"][6]["slotSpacing"] = 50; }, "level 7: \"slotCount\""},
      {"slots without spacing", [](json& d) { d["levels"][6]["slotCount"] = 10; }, "level 7: \"slotSpacing\""},
      {"fractional count", [](json& d) { d["levels"][6]["laneCars"] = 2.5; }, "level 7: \"laneCars\" is not a whole number"},
      {"unknown mission", [](json& d) { d["levels"][6]["mission"] = "race"; }, "level 7: \"mission\" must be one of"},
      {"mission without count", [](json& d) { d["levels"][6]["mission"] = "destroyJeep"; }, "level 7: \"missionCount\""},
      {"unknown enemy", [](json& d) { d["levels"][6]["enemies"] = {"dragon"}; }, "level 7: \"enemies\""},
      {"bad pickup pair", [](json& d) { d["levels"][6]["pickupDistances"] = json::array({json::array({"life", -5})}); }, "level 7: \"pickupDistances\""},
      {"flag as number", [](json& d) { d["levels"][6]["shielded"] = 1; }, "level 7: \"shielded\" is not true or false"},
      {"out of order", [](json& d) { d["levels"][6]["level"] = 9; }, "level 7: \"level\" is 9"},
      {"fifteen levels", [](json& d) { d["levels"].erase(15); }, "must hold 16 entries"},
      {"no defaults", [](json& d) { d.erase("levelDefaults"); }, "\"levelDefaults\""},
      {"set beyond the sets", [](json& d) { d["levels"][6]["hurdleSet"] = 40; }, "level 7: \"hurdleSet\" 40 names no hurdle set"},
      {"slots for fewer hurdles than the set", [](json& d) { d["levels"][0]["slotCount"] = 3; }, "level 1: \"slotCount\" 3 is fewer"},
      // The track content is held to the road the same way.
      {"scenery row far past the road", [](json& d) { d["roadVariants"][0]["rows"][0]["to"] = 1e9; }, "roadVariants[0].rows[0]: \"to\""},
      {"scenery row along the whole road, densely", [](json& d) { d["roadVariants"][0]["rows"][0]["step"] = 1; }, "more than 1000 objects"},
      {"hurdle at infinity", [](json& d) { d["hurdleSets"][0]["hurdles"][0]["x"] = 1e300; }, "hurdleSets[0].hurdles[0]: \"x\""},
      {"ramp road far ahead", [](json& d) { d["roadVariants"][1]["rampRoad"]["z"] = 1e7; }, "roadVariants[1].rampRoad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = shippedWith(c.change);
    scenes::LevelContent content;
    levels::LevelTable table;
    std::string error;
    // The stages stop at the first failure, which keeps that stage's message in error.
    // checkLevelData compares the content with the table, so it runs only when both have been
    // parsed.
    bool ok = scenes::parseLevelContent(text, content, error) &&
              levels::parseLevelRules(text, "levels.json", table, error);
    if (ok)
      if (auto bad = scenes::checkLevelData(content, table, "levels.json")) {
        // The check returns its message instead of filling error, so it is copied over and the
        // tests below treat all three stages alike.
        ok = false;
        error = *bad;
      }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The trailing space picks the cases that name a numbered level; "levelDefaults" does not
    // match. For those, rfind from position 0 can match only at the very start, so the message has
    // to begin with the file name.
    if (std::string_view(c.expected).find("level ") != std::string_view::npos) {
      EXPECT_EQ(error.rfind("levels.json: ", 0), 0u) << error;
    }
  }
}

}  // namespace
