// The race flow: modes, pause, the end of a race with its rewards and unlocks, the ways out.
#include "race_fixture.h"

#include "engine/input.h"
#include "engine/ui/ui.h"
#include "game/services/gameServices.h"

namespace {

using platform::AdKind;
using racetest::RaceFixture;

// Checks what a race does to panels, stored values, adverts and analytics when it starts, pauses,
// is left, is won or is lost. Most tests build a level, some with a z position, set the shared
// static scores and mode by hand, trigger one action and read the results. The distance bonus
// feeds most money checks: half the distance past z -900, so z 100 gives (100 + 900) / 2 = 500.
// Two scores must be kept apart: heavyBikeTurns::score is what this race earned,
// heavyBikeTurnControls::score is the running balance that ends up in "cash".
TEST(DistanceBonus, GrowsBy500PerThousandUnitsAndRoundsHalvesToEven) {
  struct Case {
    float z;
    int bonus;
  } cases[] = {
      {-900, 0}, {100, 500}, {1100, 1000},
      {-895, 2},   // 2.5 -> 2
      {-893, 4},   // 3.5 -> 4
      {-899, 0},   // 0.5 -> 0
      {-897, 2},   // 1.5 -> 2
      {-950, -25},
  };
  for (const Case& c : cases) EXPECT_EQ(endlessmodeGraphics::distanceBonus(c.z), c.bonus) << c.z;
}

// Both ends of the range are probed from outside, 0 and 21, and give an empty name. The strings
// are compared whole, so their spelling is part of what the event reports rely on.
TEST(RaceEvents, LevelEventNamesOnlyForLevelsOneToTwenty) {
  EXPECT_EQ(gameservices::levelCompleteEventName(7), "Level_7_completed_succefully");
  EXPECT_EQ(gameservices::levelFailEventName(12), "Level_12_fail_succefully");
  EXPECT_EQ(gameservices::levelFailEventName(20), "Level_20_fail_succefully");
  EXPECT_EQ(gameservices::levelFailEventName(21), "");
  EXPECT_EQ(gameservices::levelCompleteEventName(0), "");
}

using RaceStart = RaceFixture;

TEST_F(RaceStart, SetsIdleNormalTimeAndTheLevelHud) {
  // Slow motion is left on before the race is built, so the later check for a scale of 1 proves
  // that the start resets it and does not just find the default.
  eng::Time::setTimeScale(0.2f);
  build(7);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(g->levelNumber, 7);
  EXPECT_EQ(g->bikeNo, 1);
  EXPECT_EQ(g->leveltext->text, "Level No: 7");
  EXPECT_TRUE(shown(g->shieldBtn));
  EXPECT_TRUE(shown(g->gamePlayPanel));
  for (auto* p : {&g->pausePanel, &g->canvas, &g->rewardIntersitialPanal, &g->gameOverPanel,
                  &g->levelCompletePanel, &g->statsPanel, &g->loadingPanel})
    EXPECT_FALSE(shown(*p)) << (*p)->name;
}

// The list mixes levels around the edges of the shielded groups. The expectation comes from
// shieldedLevel() itself, so this ties the button to that rule without fixing which levels the
// rule covers.
TEST_F(RaceStart, ShieldButtonOnlyOnShieldedLevels) {
  for (int level : {1, 6, 7, 8, 11, 12, 13, 15, 16}) {
    build(level);
    EXPECT_EQ(shown(g->shieldBtn), endlessmodeGraphics::shieldedLevel(level)) << level;
  }
}

// The counter has to be refreshed without relying on scaled time: the scale is 0 here, yet a stock
// raised from 3 to 5 must reach the text before the player resumes.
TEST_F(RaceStart, ShieldCounterFollowsTheStoreWhilePaused) {
  prefs.setInt("shields", 3);
  build(7);
  racing();
  EXPECT_EQ(g->noOfshield->text, "3");
  ASSERT_TRUE(tap("Paused"));
  ASSERT_FLOAT_EQ(eng::Time::timeScale(), 0);
  prefs.setInt("shields", 5);  // bought from a supply panel while paused
  seconds(0.5f);
  EXPECT_EQ(g->noOfshield->text, "5");
}

// ---- Pause ----------------------------------------------------------------------------------

using Pause = RaceFixture;

// Pausing writes the running balance over "cash", so 1234 is stored although the race is not
// finished. Time and sound stop together and must both come back on resume, or the race would go
// on silent or frozen.
TEST_F(Pause, ToggleStoresTheRunningBalanceAndStopsTime) {
  build(3);
  racing();
  heavyBikeTurnControls::score = 1234;
  ASSERT_TRUE(tap("Paused"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Pause");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
  EXPECT_EQ(prefs.getInt("cash"), 1234);
  EXPECT_TRUE(shown(g->pausePanel));

  ASSERT_TRUE(tap("resumeFtn"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
  EXPECT_FALSE(shown(g->pausePanel));
}

// The count of three is one refused call, one pause and one resume. The advert request therefore
// must not depend on whether the mode changed.
TEST_F(Pause, EveryToggleAsksForAnInterstitialEvenWhenItCannotPause) {
  build(3);
  g->Paused();  // not started yet: refused, but still asks
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  racing();
  g->Paused();
  g->Paused();
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_EQ(ads.count(AdKind::Interstitial), 3);
}

// Each row blocks the pause with a single condition while the others allow it, so a lost check
// shows up under its own name. A cleared level is the one refusal that also asks for no advert.
TEST_F(Pause, RefusedWhileDownBeforeTheOpeningEndsOrAfterTheFinish) {
  struct Case {
    const char* what;
    // `opening` is the value given to startTiltAfterCam, so true means that the opening camera
    // move is over and false that it still runs.
    bool started, opening, dead, cleared;
    int interstitials;
  } cases[] = {
      {"not started", false, true, false, false, 1},
      {"opening camera", true, false, false, false, 1},
      {"rider down", true, true, true, false, 1},
      {"level cleared", true, true, false, true, 0},
  };
  for (const Case& c : cases) {
    build(2);
    // The advert log is emptied for each row, since the expected counts are per row and not
    // running totals.
    ads.shown.clear();
    handleArrow::start = c.started;
    tiltControl::startTiltAfterCam = c.opening;
    heavyBikeTurnControls::isdead = c.dead;
    heavyBikeTurnControls::levelClear = c.cleared;
    g->Paused();
    EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle") << c.what;
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << c.what;
    EXPECT_EQ(ads.count(AdKind::Interstitial), c.interstitials) << c.what;
  }
}

TEST_F(Pause, BackKeyTogglesPause) {
  build(3);
  racing();
  engine->stagedInput().press(eng::Key::Escape);
  tick();
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Pause");
  // The key is released and a frame passes before it is pressed again, so that the second press
  // counts as a new one and not as the first still held.
  engine->stagedInput().release(eng::Key::Escape);
  tick();
  engine->stagedInput().press(eng::Key::Escape);
  tick();
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
}

// ---- Leaving a race -------------------------------------------------------------------------

using WaysOut = RaceFixture;

// Leaving from the pause menu pays for the distance covered: 1000 + 500 = 1500 in cash, and 40 +
// 500 = 540 as the score of this level. The leaderboard score stays at 0 and the helmets used are
// counted from zero again. The distance stored is 100 + 900 = 1000.
TEST_F(WaysOut, RestartFromPauseAddsTheDistanceBonus) {
  build(3, 100);  // B = 500
  racing();
  heavyBikeTurnControls::score = 1000;
  heavyBikeTurns::score = 40;
  prefs.setInt("helmetUsed", 4);
  g->Paused();
  g->restartFtn();
  EXPECT_EQ(prefs.getInt("cash"), 1500);
  EXPECT_EQ(prefs.getInt("singelLevelScore"), 540);
  EXPECT_EQ(prefs.getInt("leaderBoardScore"), 0);
  EXPECT_EQ(prefs.getInt("helmetUsed"), 0);
  EXPECT_FLOAT_EQ(prefs.getFloat("totalDistaneCovered"), 1000);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_TRUE(shown(g->loadingPanel));
  // The count is read before the tick because the restart only requests the scene. The load itself
  // happens in the next frame, and exactly once.
  const int64_t loads = engine->scenes().loadCount();
  tick();
  EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
  EXPECT_EQ(engine->scenes().activeName(), "desert");
}

// In GameOver mode the restart must not add the 500 for z 100. The failure path adds that bonus
// itself when it stores the balance, so adding it here would pay it twice.
TEST_F(WaysOut, RestartFromGameOverStoresTheBalanceWithoutTheBonus) {
  build(3, 100);
  racing();
  heavyBikeTurnControls::score = 1000;
  endlessmodeGraphics::gameMode = "GameOver";
  g->restartFtn();
  EXPECT_EQ(prefs.getInt("cash"), 1000);
}

// The menu pays as a restart from pause does: 700 + 500 = 1200. The two interstitials are one for
// the pause and one for the menu button. The revive counter has to go back to 0, because it is
// static and would otherwise make the next race's first death look like a later one.
TEST_F(WaysOut, MenuOpensBuildIndexOneOnLevelSelection) {
  build(3, 100);
  racing();
  heavyBikeTurnControls::score = 700;
  endlessmodeGraphics::reviveCounter = 2;
  g->Paused();
  g->menuFtn();
  EXPECT_EQ(prefs.getInt("cash"), 1200);
  EXPECT_EQ(endlessmodeGraphics::reviveCounter, 0);
  EXPECT_TRUE(bikeSelection::backToMode);
  EXPECT_FALSE(bikeSelection::backFromLevel);
  // The flag pair tells the garage where to open: backToMode is set and backFromLevel is not,
  // whereas the next-level button sets both.
  EXPECT_EQ(ads.count(AdKind::Interstitial), 2);
  EXPECT_EQ(analytics.events.back(), "score_screen_home_btn");
  tick();
  EXPECT_EQ(engine->scenes().activeName(), "loading");
}

// At z 1100 the bonus is 1000, so the level score is 30 + 1000 = 1030 and the leaderboard total 5
// + 1030 = 1035. Level 16 is the last, so going on from it stores 16 again and not 17.
TEST_F(WaysOut, NextLevelAddsOneUpToSixteen) {
  for (auto [level, next] : {std::pair{1, 2}, {15, 16}, {16, 16}}) {
    build(level, 1100);
    heavyBikeTurns::score = 30;
    endlessmodeGraphics::leaderBoardScore = 5;
    g->nextLevelFtn();
    EXPECT_EQ(prefs.getInt("levels"), next);
    EXPECT_EQ(prefs.getInt("singelLevelScore"), 1030);
    EXPECT_EQ(endlessmodeGraphics::leaderBoardScore, 1035);
    EXPECT_TRUE(bikeSelection::backToMode);
    EXPECT_TRUE(bikeSelection::backFromLevel);
    EXPECT_EQ(analytics.events.back(), "score_screen_next_btn");
  }
}

// ---- Level complete -------------------------------------------------------------------------

using LevelComplete = RaceFixture;

// Level 2 is unlocked whichever level was completed, and the following level joins it as long as
// it is not past 16. After level 15 that gives 2 and 16, after level 16 only 2.
TEST_F(LevelComplete, UnlocksTheNextLevel) {
  struct Case {
    int level;
    std::vector<int> unlocked;  // "levelNUnlocked" set to "true"
  } cases[] = {{1, {2}}, {2, {2, 3}}, {15, {2, 16}}, {16, {2}}};
  for (const Case& c : cases) {
    // Unlocks are stored values, so those of the previous row would still be there without this.
    prefs.clear();
    build(c.level);
    endlessmodeGraphics::gameMode = "LevelComplete";
    g->levelCompleteFtn();
    // The loop runs one past the last level to show that completing 16 writes no
    // "level17Unlocked", even though "unlocker" does become 17.
    for (int n = 1; n <= 17; ++n) {
      const bool want = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end();
      EXPECT_EQ(prefs.getString("level" + std::to_string(n) + "Unlocked") == "true", want)
          << "level " << c.level << " unlock " << n;
    }
    EXPECT_EQ(prefs.getInt("unlocker"), c.level + 1);
  }
}

TEST_F(LevelComplete, LastLevelShowsComingSoonAndNextKeepsSixteen) {
  build(16);
  g->levelCompleteFtn();
  EXPECT_TRUE(shown(g->comingSoonButton));
  EXPECT_FALSE(shown(g->levelclearButtons));
  g->nextLevelFtn();
  EXPECT_EQ(prefs.getInt("levels"), 16);

  build(15);
  g->levelCompleteFtn();
  EXPECT_FALSE(shown(g->comingSoonButton));
  EXPECT_TRUE(shown(g->levelclearButtons));
}

// The reward is the race's earnings plus the bonus, 60 + 500 = 560, and it goes on top of the
// stored 100 to make 660. The running balance of 160 already holds the 60 earned, so adding the
// whole reward to it would count them twice.
TEST_F(LevelComplete, PaysTheRewardOnceEvenWhenRunAgain) {
  prefs.setInt("cash", 100);
  build(3, 100);  // B = 500
  heavyBikeTurns::score = 60;
  heavyBikeTurns::coins = 6;
  heavyBikeTurnControls::score = 160;
  const int saves = prefs.saveCount();
  g->levelCompleteFtn();
  EXPECT_EQ(g->totalCoins, 560);
  EXPECT_EQ(prefs.getInt("cash"), 660);
  EXPECT_EQ(prefs.getInt("singelLevelScore"), 560);
  EXPECT_EQ(heavyBikeTurnControls::cash, 660);
  EXPECT_GT(prefs.saveCount(), saves);
  EXPECT_TRUE(shown(g->levelCompletePanel));
  EXPECT_TRUE(shown(g->statsPanel));
  EXPECT_EQ(g->distance->text, "1.00 Km");
  EXPECT_EQ(g->DistanceCash->text, "500");
  EXPECT_EQ(g->score->text, "560");
  EXPECT_EQ(g->coins->text, "6");

  // The feedback panel's "no" runs it again: panels, unlocks, events and the advert repeat.
  g->feedBackFtn();
  g->noFeedbackFtn();
  EXPECT_EQ(prefs.getInt("cash"), 660);
  EXPECT_EQ(ads.count(AdKind::Interstitial), 2);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(),
                       "Level_3_completed_succefully"),
            2);
  EXPECT_EQ(analytics.events[1], "levelUp:3");
}

// Every sum on the way, from earnings plus bonus to cash plus reward and the doubled advert
// payment, has to stop at INT32_MAX. A plain int addition would overflow, which is undefined in
// C++ and could leave the player with negative cash.
TEST_F(LevelComplete, CashAtTheIntLimitStaysThere) {
  prefs.setInt("cash", INT32_MAX - 100);
  build(3, 100);  // a 500 bonus
  heavyBikeTurns::score = INT32_MAX;
  heavyBikeTurnControls::score = INT32_MAX;
  g->levelCompleteFtn();
  EXPECT_EQ(g->totalCoins, INT32_MAX);
  EXPECT_EQ(prefs.getInt("cash"), INT32_MAX);
  EXPECT_EQ(heavyBikeTurnControls::cash, INT32_MAX);
  ads.outcomes.push_back(platform::AdOutcome::Completed);
  ASSERT_TRUE(tap("twoXAd"));
  EXPECT_EQ(prefs.getInt("cash"), INT32_MAX);
}

TEST_F(LevelComplete, TwoXAdvertPaysTwiceTheRewardAndHidesItsButton) {
  build(3, 100);
  heavyBikeTurns::score = 60;
  g->levelCompleteFtn();
  ASSERT_EQ(prefs.getInt("cash"), 560);
  // Only the first advert gets a queued outcome. A skipped one pays nothing and leaves the button
  // in place, and the second, with nothing queued, counts as watched and pays 2 * 560 on top of
  // the 560.
  ads.outcomes.push_back(platform::AdOutcome::Skipped);
  ASSERT_TRUE(tap("twoXAd"));
  EXPECT_EQ(prefs.getInt("cash"), 560);
  ASSERT_TRUE(tap("twoXAd"));
  EXPECT_EQ(prefs.getInt("cash"), 560 + 2 * 560);
  EXPECT_FALSE(shown(g->twoXBtn));
  EXPECT_EQ(ads.count(AdKind::Rewarded), 2);
}

// The stored cash is ahead of the running balance once the level has paid: 1000 + 560 = 1560, then
// 1120 more from the advert makes 2680. A restart that wrote the balance back, as it does from
// GameOver, would lose that money.
TEST_F(LevelComplete, RestartKeepsTheCashTheLevelPaid) {
  prefs.setInt("cash", 1000);
  build(3, 100);  // distance bonus 500
  heavyBikeTurns::score = 60;
  heavyBikeTurnControls::score = 1060;
  endlessmodeGraphics::gameMode = "LevelComplete";
  g->levelCompleteFtn();
  ASSERT_EQ(prefs.getInt("cash"), 1560);
  ASSERT_TRUE(tap("twoXAd"));
  ASSERT_EQ(prefs.getInt("cash"), 1560 + 2 * 560);
  g->restartFtn();
  EXPECT_EQ(prefs.getInt("cash"), 1560 + 2 * 560);
}

// ---- Failure --------------------------------------------------------------------------------

using Failure = RaceFixture;

// The failure goes through the revive offer first, and declining it leads to the panels. The
// distance still counts: 25 + 500 = 525 for the level, 100 + 525 = 625 for the leaderboard and 900
// + 500 = 1400 in cash.
TEST_F(Failure, StoresScoresAndBalanceAndStopsTime) {
  build(5, 100);
  heavyBikeTurns::score = 25;
  heavyBikeTurnControls::score = 900;
  endlessmodeGraphics::leaderBoardScore = 100;
  endlessmodeGraphics::gameMode = "GameOver";
  const int checks = gameservices::achievementChecksRun();
  g->gameOverFtn();
  EXPECT_TRUE(shown(g->rewardIntersitialPanal));
  ASSERT_TRUE(tap("No_Thanks"));
  EXPECT_FALSE(shown(g->rewardIntersitialPanal));
  EXPECT_TRUE(shown(g->gameOverPanel));
  EXPECT_TRUE(shown(g->statsPanel));
  EXPECT_FALSE(shown(g->gamePlayPanel));
  EXPECT_EQ(prefs.getInt("singelLevelScore"), 525);
  EXPECT_EQ(prefs.getInt("leaderBoardScore"), 625);
  EXPECT_EQ(prefs.getInt("cash"), 1400);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(gameservices::achievementChecksRun(), checks + 1);
  EXPECT_EQ(analytics.events.back(), "Level_5_fail_succefully");
  EXPECT_EQ(ads.count(AdKind::Interstitial), 1);
  EXPECT_FALSE(shown(g->warningBox));
}

// The launcher costs 70000, so 70500 leaves 500. A purchase without enough cash must leave the
// ownership flag unset, because that flag is what keeps the offer away the next time level 8 is
// failed.
TEST_F(Failure, LevelEightOffersTheMissileLauncherUnlessOwned) {
  build(8);
  g->Game_Failed();
  EXPECT_TRUE(shown(g->warningBox));
  g->BuyMissileLauncher();  // no cash
  EXPECT_TRUE(shown(g->notEnoughCash));
  EXPECT_NE(prefs.getString("missilePurchased"), "true");

  prefs.setInt("cash", 70500);
  g->BuyMissileLauncher();
  EXPECT_EQ(prefs.getInt("cash"), 500);
  EXPECT_EQ(prefs.getInt("pistolSelect"), 2);
  EXPECT_EQ(prefs.getString("missilePurchased"), "true");
  EXPECT_FALSE(shown(g->warningBox));

  build(8);
  g->Game_Failed();
  EXPECT_FALSE(shown(g->warningBox));
}

// The rating is remembered on the way to the store page, and exactly one page is opened.
TEST_F(Failure, RateUsOpensTheStorePageAndRemembers) {
  build(2);
  g->rateUsFtn();
  ASSERT_TRUE(tap("yesRate"));
  EXPECT_EQ(prefs.getString("hasRated"), "true");
  ASSERT_EQ(os.urls.size(), 1u);
  ASSERT_TRUE(tap("noRate"));
  EXPECT_FALSE(shown(g->rateUsPanel));
}

}  // namespace
