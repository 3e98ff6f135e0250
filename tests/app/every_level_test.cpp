// Every level ridden by the autopilot from the start to the finish, as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/game.h"
#include "app/scenario.h"
#include "engine/log.h"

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
  const std::string script = "seed " + std::to_string(level) + "\npref set levels int " +
                             std::to_string(level) +
                             "\nscene desert\n"
                             "expect count tag newLevelHurdle > 0\n"
                             "expect count tag Finish == 1\n"
                             "autopilot on\n"
                             "until mode == LevelComplete timeout 300\n"
                             "expect static heavyBikeTurnControls.levelClear == true\n"
                             "expect pref level2Unlocked == \"true\"\n"
                             "expect pref unlocker == " + std::to_string(level + 1) + "\n" + next;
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
