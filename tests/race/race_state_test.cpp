// Every race starts from the same shared state: the first race of the process, and a race after
// one that was finished, failed, or left through the pause menu.
#include "race_fixture.h"

#include "engine/inspector.h"

#include <map>

namespace {

using racetest::GameScenes;
using State = std::map<std::string, std::string>;

// The race fields as they stand.
State raceState() {
  State s;
  for (const std::string& name : eng::Inspector::names())
    if (eng::Inspector::keepOf(name) == eng::Keep::race) s[name] = *eng::Inspector::get(name);
  return s;
}

// Puts every race field off its default, as a race that went badly wrong might leave it.
void scramble() {
  for (const std::string& name : eng::Inspector::names()) {
    if (eng::Inspector::keepOf(name) != eng::Keep::race) continue;
    const std::string v = *eng::Inspector::get(name);
    if (v == "true" || v == "false") eng::Inspector::set(name, v == "true" ? "false" : "true");
    else if (!eng::Inspector::set(name, "4321")) eng::Inspector::set(name, "scrambled");
  }
}

struct RaceState : GameScenes {
  // The profile each race starts from, so that what a race paid does not count as a difference.
  void sameProfile() {
    prefs.setInt("levels", 1);
    prefs.setInt("cash", 1000);
    prefs.setInt("timers", 3);
    prefs.setInt("boosts", 3);
    prefs.setInt("helmets", 1);
  }
  // Loads the race and returns its state once the bike has been let go (0.05 s in; from then on
  // the flag that a race has run, kept for the whole process, makes no difference).
  State startRace() {
    sameProfile();
    engine->scenes().load("desert");
    seconds(0.2f);
    EXPECT_EQ(engine->scenes().activeName(), "desert");
    return raceState();
  }
  // Restarts the race through `button`, with the race fields scrambled as the old race ends.
  State afterEnding(const char* button) {
    EXPECT_TRUE(tap(button)) << button;
    scramble();
    sameProfile();
    seconds(0.2f);
    if (engine->scenes().activeName() != "desert") return startRace();
    return raceState();
  }
};

TEST_F(RaceState, EveryRaceStartsFromTheStateOfTheFirst) {
  const State first = startRace();
  ASSERT_GT(first.size(), 50u);

  // Finished: ride past the finish and restart from the level-complete panel.
  seconds(7);
  endlessmodeGraphics::instance->player->transform().root()->setPosition({2.87f, 0, -290});
  seconds(3.5f);
  ASSERT_EQ(endlessmodeGraphics::gameMode, "LevelComplete");
  EXPECT_EQ(afterEnding("restartFtn"), first) << "after a finished race";

  // Failed: the game-over panel's restart.
  seconds(7);
  endlessmodeGraphics::gameMode = "GameOver";
  endlessmodeGraphics::instance->gameOverPanel->setActive(true);
  EXPECT_EQ(afterEnding("restartFtn"), first) << "after a failed race";

  // Left through the pause menu, then a race started again.
  seconds(7);
  ASSERT_TRUE(tap("Paused"));
  EXPECT_EQ(afterEnding("menuFtn"), first) << "after a race left from the pause menu";
}

}  // namespace
