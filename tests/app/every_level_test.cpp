// Every level ridden by the autopilot from the start to the finish, as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/game.h"
#include "app/scenario.h"
#include "engine/log.h"
#include "game/levels/levelRules.h"

namespace {

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, TheAutopilotRidesItToTheFinishAndUnlocksTheNext) {
  const int level = GetParam();
  const std::filesystem::path dir = std::filesystem::path(MM_BINARY_DIR) / "test-tmp" /
                                    ("every-level-" + std::to_string(level));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.script = "every_level";
  o.dataDir = dir.string();
  std::string next = level < 16 ? "expect pref level" + std::to_string(level + 1) + "Unlocked == \"true\"\n"
                                : "expect pref level17Unlocked absent\n";
  // What a player brings to the enemy levels: rounds for the pistol, the missile launcher for
  // the car hunt, shields against the helicopter.
  const std::string loadout = "pref set ammos int 60\npref set missile int 40\npref set shields int 20\n" +
                              std::string(level == 13 || level == 14 ? "pref set pistolSelect int 2\n" : "");
  // The car hunts ask for more than riding: their outcome at the line is the hunt's (the enemy
  // tests count the cars the autopilot wrecks); here the rider must reach the line alive.
  const bool hunt = levels::rules(level).mission == levels::Mission::carHunt;
  const std::string ending =
      hunt ? "until pos tag:Player z > " + std::to_string(levels::rules(level).finishZ - 2) + " timeout 300\n"
             "expect static heavyBikeTurnControls.isdead == false\n"
           : "until mode == LevelComplete timeout 300\n"
             "expect static heavyBikeTurnControls.levelClear == true\n"
             "expect pref level2Unlocked == \"true\"\n"
             "expect pref unlocker == " + std::to_string(level + 1) + "\n" + next;
  const std::string script = loadout + "seed " + std::to_string(level) + "\npref set levels int " +
                             std::to_string(level) +
                             "\nscene desert\n"
                             "expect count tag newLevelHurdle > 0\n"
                             "expect count tag Finish == 1\n"
                             "autopilot on\n" + ending;
  std::ostringstream out, err;
  int status = -1;
  {
    eng::setLogToStderr(false);
    app::Game g(o);
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    app::GameScenarioHost host(g);
    app::ScenarioRunner runner(host, out, err);
    status = runner.runText(script, "level" + std::to_string(level));
    eng::setLogToStderr(true);
  }
  EXPECT_EQ(status, 0) << err.str() << out.str();
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 17),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
