// Analytics, the operating system, adverts and the games service: desktop implementations and
// the doubles other tests script.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "platform/analytics.h"
#include "platform/data_dir.h"
#include "platform/desktop_os.h"
#include "platform/desktop_services.h"
#include "platform/house_ads.h"
#include "platform/local_games.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "readability.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using platform::AdKind;
using platform::AdOutcome;

namespace {

// Gives one value per line, so the size of the result is the number of lines. A file that cannot
// be opened gives an empty vector, because the first getline fails. A line that is not JSON, an
// empty one included, throws and so fails the calling test.
std::vector<nlohmann::json> readJsonLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));  // throws if invalid
  return out;
}

// The store pointer belongs to the whole process, so it is put back at the end. The checks in
// between are EXPECTs for that reason: a failing ASSERT would return early and leave later tests
// with a null pointer.
TEST(Services, PrefsWithoutAnAttachedStoreStillAnswer) {
  platform::PreferenceStore* saved = platform::services().prefs;
  platform::services().prefs = nullptr;
  platform::PreferenceStore& p = platform::prefs();
  p.setInt("levels", 4);
  EXPECT_EQ(platform::prefs().getInt("levels"), 4);
  EXPECT_EQ(&platform::prefs(), &p) << "one stand-in store for the process";
  platform::services().prefs = saved;
}

TEST(Analytics, OneValidJsonObjectPerLine) {
  TempDir dir;
  const std::string path = dir.file("events.jsonl");
  {
    platform::JsonlAnalytics a(path);
    a.event("Play_button");
    a.event("Level_Selection", {{"Level_NO", 7}});
    a.levelUp(3);
    a.customEvent("5.1.03yellow");
    // The name holds quotes, a newline and the byte 0xff, which is not valid UTF-8. Written raw,
    // the newline would split the event over two lines and the other two would break the JSON, so
    // the count of 5 below depends on all three being dealt with.
    a.event("odd \"name\"\n\xff", {{"big", INT64_MAX}});
    // Flushed per event: a reader sees every line while the game still runs.
    EXPECT_EQ(readJsonLines(path).size(), 5u);
  }
  // The temporary is gone at the end of this statement, so its file is closed before the lines are
  // read again. 5 lines from the first run and 1 from this one make 6; a writer that started the
  // file afresh would leave 1.
  platform::JsonlAnalytics(path).event("second run");  // appends
  const auto lines = readJsonLines(path);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["name"], "Play_button");
  EXPECT_EQ(lines[0]["channel"], "events");
  // An event sent without parameters still carries an empty object, so a reader of the log can
  // look into "params" without first testing that it is there.
  EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"]["Level_NO"], 7);
  EXPECT_EQ(lines[2]["name"], platform::kLevelUpEvent);
  EXPECT_EQ(lines[2]["params"][platform::kLevelParam], 3);
  EXPECT_EQ(lines[3]["channel"], "custom");
  EXPECT_EQ(lines[4]["params"]["big"], INT64_MAX);
  EXPECT_EQ(lines[5]["name"], "second run");
  const std::string t = lines[0]["t"];
  // 10 characters of date, the T, 12 of time with milliseconds and the Z make 24. A time printed
  // without its milliseconds or its leading zeros would come out shorter.
  EXPECT_EQ(t.size(), 24u) << t;  // 2024-03-09T07:05:00.123Z
  EXPECT_EQ(t.back(), 'Z');
}

// A query matches on name and parameters together: Level_NO 3 finds nothing though the event
// itself was recorded. names() keeps the order of the calls whatever the channel, and a levelUp is
// listed under the name its constant holds.
TEST(RecordingAnalytics, QueriesByNameAndParams) {
  platform::RecordingAnalytics a;
  a.event("Level_Selection", {{"Level_NO", 2}});
  a.levelUp(3);
  a.customEvent("5.1.03Play");
  EXPECT_TRUE(a.has("Level_Selection", {{"Level_NO", 2}}));
  EXPECT_FALSE(a.has("Level_Selection", {{"Level_NO", 3}}));
  EXPECT_EQ(a.count(platform::kLevelUpEvent, {{platform::kLevelParam, 3}}), 1);
  EXPECT_EQ(a.last("5.1.03Play")->channel, "custom");
  EXPECT_EQ(a.names(), (std::vector<std::string>{"Level_Selection", "level_up", "5.1.03Play"}));
}

// ---- operating system ----

TEST(OperatingSystem, OnlyWebAndStoreAddressesArePassedOn) {
  // The scheme is compared without regard to case and must have something after it, so "https:"
  // alone is refused. A line break refuses an address that starts well, and a leading dash is
  // refused because a program started with it could take it for an option.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/privacy", true}, {"http://example.com", true},
      {"HTTPS://example.com", true},          {"market://details?id=com.example.game", true},
      {"file:///etc/passwd", false},          {"javascript:alert(1)", false},
      {"-oProxyCommand=x", false},            {"example.com", false},
      {"https:", false},                      {"https://a.test/\nrm -rf /", false},
      {"", false},
  };
  platform::DesktopOperatingSystem os;
  os.setOpener("/nonexistent/opener");  // nothing may actually start
  for (const auto& [url, ok] : cases) EXPECT_EQ(platform::isAllowedUrl(url), ok) << url;
  EXPECT_FALSE(os.openUrl("file:///etc/passwd"));
  EXPECT_FALSE(os.launchApp("com.example.other"));  // so the store-page fallback runs
}

TEST(OperatingSystem, AnAddressWithShellCharactersIsOneArgument) {
  TempDir dir;
  const std::string out = dir.file("args.txt");
  const std::string marker = dir.file("pwned");
  const std::string opener = dir.file("opener.sh");
  {
    std::ofstream f(opener);
    // The script prints the number of its arguments and then the first one. It writes to a .tmp
    // name and renames that when done, so the loop below, which waits for the final name, cannot
    // pick up a half-written file.
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '"
      << out << "'\n";
  }
  // The script needs the execute bit to be started. The block above has closed the stream by now,
  // so the text is on disk in full and the file is no longer open for writing when the opener
  // runs.
  fs::permissions(opener, fs::perms::owner_all);
  // A shell that read this text would run one of the touch commands and create the marker file.
  // The test therefore checks two things: the address arrives byte for byte as a single argument,
  // and the marker does not exist afterwards.
  const std::string url = "https://a.test/?q=1;touch " + marker + "&x=$(touch " + marker + ")|`touch " +
                          marker + "` 'quoted' \"dq\"";
  platform::DesktopOperatingSystem os;
  os.setOpener(opener);
  ASSERT_TRUE(os.openUrl(url));
  // The opener runs on its own; wait for the file it writes (a process, not game time).
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop gives up after 500 waits of 10 ms, about 5 s, without saying so. This check is what
  // tells a timeout from a finished opener.
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(readFile(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

// The os object is not handed the test's store, yet the saves are counted there, so it reaches the
// store through the process-wide services. Going to the background and quitting save once each,
// which takes the count from 1 to 2. The third hook is left empty and quit() must still work.
TEST(OperatingSystem, ShareCopiesAndBackgroundSaves) {
  platform::TestServices services;
  std::string clip;
  int minimised = 0;
  platform::DesktopOperatingSystem os({[&] { ++minimised; },
                                       [&](const std::string& t) { clip = t; return true; }, {}});
  // The text alone goes to the clipboard. The title, the first argument, is not put in front of
  // it.
  os.shareText("Moto Melee", "Moto Melee: ride with me https://example.com");
  EXPECT_EQ(clip, "Moto Melee: ride with me https://example.com");
  EXPECT_EQ(os.lastNotice(), "Copied to the clipboard");
  os.sendToBackground();
  EXPECT_EQ(minimised, 1);
  EXPECT_EQ(services.prefs.saveCount(), 1);
  os.quit();
  EXPECT_TRUE(os.quitRequested());
  EXPECT_EQ(services.prefs.saveCount(), 2);
}

// ---- posted calls ----

TEST(PostedCalls, ADeliveryFromInsideADeliveryRunsWhatWasPostedMeanwhile) {
  // The outer run starts with two calls, the first block and the one that adds 2. The first adds 1
  // and posts 3; the nested run delivers just that, so it returns 1 and leaves 2 to the outer run.
  // Then come 4 and 2. The outer run returns 2, as the nested call is not counted again.
  platform::TestServices services;
  std::vector<int> order;
  platform::post([&] {
    order.push_back(1);
    platform::post([&] { order.push_back(3); });
    EXPECT_EQ(platform::runPending(), 1u);
    order.push_back(4);
  });
  platform::post([&] { order.push_back(2); });
  EXPECT_EQ(platform::runPending(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 2}));
  EXPECT_EQ(platform::pendingCount(), 0u);
  // One more round after the nested one, to show that the queue still accepts and delivers calls
  // once a delivery inside a delivery has finished.
  platform::post([&] { order.push_back(5); });
  EXPECT_EQ(platform::runPending(), 1u);
  EXPECT_EQ(order.back(), 5);
}

// ---- adverts ----

TEST(ScriptedAds, OutcomesInOrderDeliveredOnALaterFrame) {
  platform::TestServices services;
  std::vector<AdOutcome> got;
  int rewards = 0;
  services.ads.addRewardListener([&](AdKind) { ++rewards; });
  services.ads.push(AdOutcome::Skipped);
  services.ads.push(AdOutcome::FailedToLoad);
  auto record = [&](AdOutcome o) { got.push_back(o); };
  services.ads.show(AdKind::Rewarded, record);
  EXPECT_TRUE(got.empty());  // never inside the call
  EXPECT_TRUE(services.ads.showing());
  platform::runPending();
  EXPECT_FALSE(services.ads.showing());
  // Availability looks ahead in the script: the outcome next in the queue is FailedToLoad, so the
  // advert counts as not loaded. Code under test that asks first therefore sees the same answer
  // that show() would give it.
  EXPECT_FALSE(services.ads.isAvailable(AdKind::Rewarded));  // the next one will fail
  services.ads.show(AdKind::Rewarded, record);
  services.ads.show(AdKind::Rewarded, record);  // nothing queued: completes
  platform::runPending();
  EXPECT_EQ(got, (std::vector<AdOutcome>{AdOutcome::Skipped, AdOutcome::FailedToLoad, AdOutcome::Completed}));
  // Of the three outcomes only Completed pays the reward. The count below is 2 because an advert
  // that failed to load was not shown, while a skipped one was.
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(services.ads.shownCount(AdKind::Rewarded), 2);
}

// ads is declared after engine, so it is destroyed before it. SetUp drops calls left over from an
// earlier test, then ties posted calls to this engine: these tests do not call runPending
// themselves, and outcomes arrive while the engine ticks.
struct HouseAdsTest : ::testing::Test {
  eng::Engine engine;
  platform::HouseAds ads;
  void SetUp() override {
    platform::clearPending();
    platform::attachTo(engine);
  }
  // The time scale is static, so a test that pauses the game would otherwise leave the next one
  // paused.
  void TearDown() override { eng::Time::setTimeScale(1); }
  // Adding 1/60 as a float drifts a little, so the number of frames can be one off. The tests keep
  // clear of exact limits for that reason, stopping 1 s before the end and then running 1.1 s.
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.f) engine.tick(1 / 60.f);
  }
};

TEST_F(HouseAdsTest, RewardOnlyWhenItRunsToTheEndEvenWhilePaused) {
  eng::Time::setTimeScale(0);  // the race is paused under the advert
  std::vector<AdOutcome> got;
  int rewards = 0;
  ads.addRewardListener([&](AdKind k) { rewards += k == AdKind::Rewarded; });
  ads.load(AdKind::Rewarded);
  ASSERT_TRUE(ads.isAvailable(AdKind::Rewarded));
  ads.show(AdKind::Rewarded, [&](AdOutcome o) { got.push_back(o); });
  EXPECT_FALSE(ads.isAvailable(AdKind::Rewarded));  // used up
  ASSERT_TRUE(ads.showing());
  run(platform::HouseAds::duration(AdKind::Rewarded) - 1);
  // Reward and outcome come at different moments. The reward is paid when the countdown ends, here
  // within the 1.1 s that follow, while the callback waits until the advert is closed, even if it
  // has run to its end.
  EXPECT_EQ(rewards, 0);
  run(1.1f);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(got.empty());  // it stays until closed
  ads.close();
  run(0.1f);
  EXPECT_FALSE(ads.showing());
  EXPECT_EQ(got, std::vector<AdOutcome>{AdOutcome::Completed});

  ads.show(AdKind::Rewarded, [&](AdOutcome o) { got.push_back(o); });
  run(2);
  ads.close();  // early: skipped, nothing earned
  run(0.1f);
  EXPECT_EQ(got.back(), AdOutcome::Skipped);
  EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdsTest, CloseButtonAndCountdownAreOnScreen) {
  ads.show(AdKind::Interstitial);
  engine.tick(1 / 60.f);
  eng::GameObject* close = engine.find("HouseAdvert/Close");
  ASSERT_TRUE(close);
  eng::GameObject* countdown = engine.find("HouseAdvert/Countdown");
  ASSERT_TRUE(countdown);
  EXPECT_EQ(countdown->getComponent<eng::Text>()->text, "5");
  // The countdown (and the closing line that replaces it) sits centred under the card.
  for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {800, 600}}) {
    eng::Screen::setSize(w, h);
    // No tick comes between the new size and this call, so the rectangles have to follow the
    // screen size at once. y grows upwards: a top edge at or below card.y means under the card,
    // and y of at least 0 means not cut off at the bottom.
    const eng::Rect r = countdown->getComponent<eng::RectTransform>()->screenRect();
    const eng::Rect card = engine.find("HouseAdvert/Card")->getComponent<eng::RectTransform>()->screenRect();
    EXPECT_NEAR(r.x + r.width / 2, w / 2.0f, 1) << w << "x" << h;
    EXPECT_LE(r.yMax(), card.y + 0.5f) << w << "x" << h;
    EXPECT_GE(r.y, 0) << w << "x" << h;
  }
  eng::Screen::setSize(1280, 720);
  EXPECT_TRUE(eng::UiSystem::of(engine).press(close->getComponent<eng::Button>()));
  run(0.1f);
  EXPECT_FALSE(ads.showing());
  ads.showBanner(true);
  EXPECT_TRUE(ads.bannerVisible());
  ads.hideBanner();
  EXPECT_FALSE(ads.bannerVisible());
}

TEST_F(HouseAdsTest, TheGameStandsStillUnderAnAdvertAndTheBackKeyClosesIt) {
  // Both clocks are read before the advert opens and compared for exact equality later, since a
  // suspended engine may not add even one frame to them. The advert counts down all the same, so
  // its countdown cannot be driven by either clock.
  const double real = eng::Time::realtimeAsDouble(), scaled = eng::Time::timeAsDouble();
  ads.show(AdKind::Interstitial);
  ASSERT_TRUE(engine.suspended());
  run(platform::HouseAds::duration(AdKind::Interstitial) + 1);  // it counts down meanwhile
  EXPECT_EQ(engine.find("HouseAdvert/Close/Caption")->getComponent<eng::Text>()->text, "Close");
  EXPECT_DOUBLE_EQ(eng::Time::realtimeAsDouble(), real);
  EXPECT_DOUBLE_EQ(eng::Time::timeAsDouble(), scaled);
  engine.stagedInput().press(eng::Key::Escape);
  run(0.1f);
  engine.stagedInput().release(eng::Key::Escape);
  EXPECT_FALSE(ads.showing());
  EXPECT_FALSE(engine.suspended());
  run(0.5f);
  // The game clock runs again once the advert has gone. 0.5 s are run and just over 0.4 asked for,
  // which leaves room for frame rounding.
  EXPECT_GT(eng::Time::realtimeAsDouble(), real + 0.4);
}

// The interstitial cap on the service's own clock: one per 60 s of play, none on resume, none
// in the first 10 s after the first race starts.
TEST(InterstitialCap, PacesInterstitialsOnTheServicesClock) {
  platform::TestServices services;
  double now = 100;
  services.ads.setClock([&] { return now; });
  EXPECT_TRUE(services.ads.showInterstitial(platform::AdMoment::Other));  // menus before any race
  now = 200;
  services.ads.raceStarted();
  // The advert at 211 is the one to count from: 250 is 39 s later and refused, 271 is exactly 60 s
  // later and allowed, so the limit itself is enough. The refused requests at 212 and 250 do not
  // restart the wait. At 271 a Resume is refused for its moment alone, as Other passes at the same
  // time.
  struct Step {
    double at;
    platform::AdMoment moment;
    bool shows;
  } steps[] = {
      {205, platform::AdMoment::Other, false},   // 5 s into the first race
      {211, platform::AdMoment::Other, true},    // the grace is over
      {212, platform::AdMoment::Resume, false},  // never on resume
      {250, platform::AdMoment::Other, false},   // 39 s after the last one
      {271, platform::AdMoment::Resume, false},
      {271, platform::AdMoment::Other, true},    // 60 s on
  };
  for (const Step& s : steps) {
    now = s.at;
    EXPECT_EQ(services.ads.showInterstitial(s.moment), s.shows) << "at " << s.at;
  }
  services.ads.raceStarted();  // a later race does not restart the grace
  now = 332;
  // 332 is 61 s after the advert at 271. The adverts shown so far are those at 100, 211, 271 and
  // 332, which gives the 4 below.
  EXPECT_TRUE(services.ads.showInterstitial(platform::AdMoment::Other));
  EXPECT_EQ(services.ads.shownCount(AdKind::Interstitial), 4);

  services.ads.setInterstitialCap({30, 0, true});  // a setting: other figures take effect
  now = 363;
  // 363 is 31 s after the last advert: enough for the new figure of 30, too soon for the 60 used
  // before. A Resume, refused until now, is let through as well.
  EXPECT_TRUE(services.ads.showInterstitial(platform::AdMoment::Resume));
}

TEST(ScriptedAds, HoldsAnAdvertOpenUntilAnswered) {
  eng::Engine engine;
  platform::TestServices services;
  platform::attachTo(engine);
  services.ads.holdOpen = true;
  std::vector<AdOutcome> got;
  int rewards = 0;
  services.ads.addRewardListener([&](AdKind) { ++rewards; });
  services.ads.show(AdKind::Rewarded, [&](AdOutcome o) { got.push_back(o); });
  for (int i = 0; i < 120; ++i) engine.tick(1 / 60.f);
  EXPECT_TRUE(services.ads.showing());
  EXPECT_TRUE(engine.suspended());
  // Asking while an advert is open does not queue a second one; the request fails. Its callback
  // was posted first, so FailedToLoad stands before Completed in the list, although both arrive in
  // the same tick.
  services.ads.show(AdKind::Interstitial, [&](AdOutcome o) { got.push_back(o); });  // one at a time
  EXPECT_TRUE(services.ads.answer(AdOutcome::Completed));
  // answer() lifts the suspension at once, before any tick, while the callback and the reward are
  // checked after the next one.
  EXPECT_FALSE(engine.suspended());
  engine.tick(1 / 60.f);
  EXPECT_EQ(got, (std::vector<AdOutcome>{AdOutcome::FailedToLoad, AdOutcome::Completed}));
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(services.ads.showing());
  EXPECT_FALSE(services.ads.answer(AdOutcome::Skipped));  // nothing open
  services.ads.push(AdOutcome::Skipped);  // a queued outcome still ends the next one at once
  services.ads.show(AdKind::Rewarded, [&](AdOutcome o) { got.push_back(o); });
  engine.tick(1 / 60.f);
  EXPECT_EQ(got.back(), AdOutcome::Skipped);
  EXPECT_FALSE(engine.suspended());
}

// ---- games service ----

TEST(LocalGames, ScoresAndProgressAreKeptInTheProfileDatabase) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  {
    platform::clearPending();
    auto r = platform::ProfileDatabase::open(path);
    platform::LocalGamesService g(r.db.get());
    // The service works on a plain pointer to the database that r owns. r is declared first, so it
    // outlives the service. A score reported before signing in is answered with false and not
    // stored, which is why two scores, not three, are found later.
    g.reportScore("leaderboard_share_high_score", 10, record);  // not signed in
    g.signIn(record);
    platform::runPending();
    EXPECT_TRUE(g.signedIn());
    EXPECT_FALSE(g.playerName().empty());
    g.reportScore("leaderboard_share_high_score", 4200, record);
    g.reportScore("leaderboard_share_high_score", 900, record);
    g.reportAchievement("achievement_fighterbronze", 40, record);
    g.reportAchievement("achievement_fighterbronze", 10, record);  // progress never goes back
    g.reportAchievement("achievement_champion_gold", 100, record);
    platform::runPending();
  }
  // Seven answers in the order of the calls: the refused score, the sign-in, two scores and three
  // achievements. The lower score and the lower progress are answered with true as well, though
  // the progress on file stays at 40.
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, true, true, true, true}));
  auto r = platform::ProfileDatabase::open(path);
  platform::LocalGamesService g(r.db.get());
  // Read through a newly opened database, so the values come from the file and not from the first
  // service's memory. The lower score is kept too, after the higher one. Only the achievement that
  // reached 100 has an unlock time.
  const auto best = g.bestScores("leaderboard_share_high_score");
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].score, 4200);
  const auto ach = g.achievements();
  ASSERT_EQ(ach.size(), 2u);
  EXPECT_EQ(ach[0].id, "achievement_champion_gold");
  EXPECT_FALSE(ach[0].unlockedAt.empty());
  EXPECT_EQ(ach[1].progress, 40);
  EXPECT_TRUE(ach[1].unlockedAt.empty());
}

// The screens' texts as a player reads them: a cell of a row ("Row2/Score").
std::string cellText(eng::Engine& e, const std::string& path) {
  eng::GameObject* o = e.find("GamesScreen/" + path);
  // A missing cell gives a text no cell is expected to hold, so a comparison fails with a readable
  // message where a null pointer would have ended the whole run.
  return o ? o->getComponent<eng::Text>()->text : std::string("<none>");
}

// Every text of a games screen fits its label, stays on the screen and stands clear of the
// others and of the game behind, from a 4:3 window to a wide phone.
void expectScreenReadable(eng::Engine& e, eng::GameObject* screen, const std::string& view) {
  readability::expectLabelsFit(screen, view);
  for (auto [w, h] : {std::pair{1024, 768}, {1280, 720}, {2400, 1080}}) {
    eng::Screen::setSize(w, h);
    // The tick lets the screen lay itself out for the new size before its texts are measured.
    e.tick(1 / 60.f);
    const std::string at = view + " " + std::to_string(w) + "x" + std::to_string(h);
    readability::expectTextsReadable(e, screen, w, h, {eng::Color::white(), eng::Color::black()}, at);
    readability::expectTextsApart(e, screen, at);
  }
  // The size is shared by the whole process, so the one both callers had set is put back.
  eng::Screen::setSize(1024, 768);
}

TEST(LocalGames, LeaderboardRanksTheBestScoresInColumns) {
  eng::Engine engine;
  TempDir dir;
  platform::clearPending();
  auto r = platform::ProfileDatabase::open(dir.file("profile.db"));
  platform::GamesCatalogue names;
  names.leaderboards.push_back({"leaderboard_share_high_score", "High Scores", ""});
  platform::LocalGamesService g(r.db.get(), names);
  g.signIn({});
  g.showLeaderboard();
  engine.tick(1 / 60.f);
  EXPECT_EQ(cellText(engine, "Empty"), "No scores posted yet");

  for (int score : {900, 14200, 1500}) g.reportScore("leaderboard_share_high_score", score);
  // Shown a second time while the empty board is still open, which must bring in the scores posted
  // since.
  g.showLeaderboard();
  eng::Screen::setSize(1024, 768);  // the narrowest shape the desktop opens in
  engine.tick(1 / 60.f);
  EXPECT_EQ(cellText(engine, "Title"), "High Scores");
  // Row0 heads the columns; the scores follow highest first.
  const std::vector<std::vector<std::string>> rows = {
      {"#", "Player", "Score"}, {"1.", g.playerName(), "14,200"}, {"2.", g.playerName(), "1,500"},
      {"3.", g.playerName(), "900"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = "Row" + std::to_string(i) + "/";
    EXPECT_EQ(cellText(engine, row + "Rank"), rows[i][0]);
    EXPECT_EQ(cellText(engine, row + "Name"), rows[i][1]);
    EXPECT_EQ(cellText(engine, row + "Score"), rows[i][2]);
    // Only the length is checked, because the day depends on when the test runs: 4 characters for
    // the heading, 10 for a date such as 2024-03-09.
    EXPECT_EQ(cellText(engine, row + "Date").size(), i ? 10u : 4u) << cellText(engine, row + "Date");
  }
  // A column is one left edge (names) or one right edge (ranks, scores) down the whole board.
  auto rect = [&](const std::string& path) {
    return engine.find("GamesScreen/" + path)->getComponent<eng::RectTransform>()->screenRect();
  };
  // Both edges are compared with the heading's, so a cell keeps the full width of its column
  // however short its text is: "900" takes as much room as "14,200".
  for (const char* column : {"Rank", "Name", "Score", "Date"})
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_FLOAT_EQ(rect("Row" + std::to_string(i) + "/" + column).x, rect(std::string("Row0/") + column).x);
      EXPECT_FLOAT_EQ(rect("Row" + std::to_string(i) + "/" + column).xMax(),
                      rect(std::string("Row0/") + column).xMax());
    }
  expectScreenReadable(engine, g.screen(), "leaderboard");
}

TEST(LocalGames, AchievementsShowTitlesAndWhereEachStands) {
  eng::Engine engine;
  TempDir dir;
  platform::clearPending();
  auto r = platform::ProfileDatabase::open(dir.file("profile.db"));
  std::string error;
  // The catalogue the game ships: every achievement it unlocks has a title and a line.
  std::ifstream file(std::string(MM_SOURCE_DIR) + "/data/games_service.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto shipped = platform::GamesCatalogue::parse(text.str(), error);
  ASSERT_TRUE(shipped) << error;
  ASSERT_EQ(shipped->achievements.size(), 15u);
  for (const auto& a : shipped->achievements) EXPECT_FALSE(a.description.empty()) << a.id;
  EXPECT_TRUE(shipped->leaderboard("leaderboard_share_high_score"));

  platform::LocalGamesService g(r.db.get(), *shipped);
  // No runPending comes between signing in and reporting, and the reports below still count.
  g.signIn({});
  g.reportAchievement("achievement_fighterbronze", 40);
  g.reportAchievement("achievement_champion_gold", 100);
  g.reportAchievement("achievement_extra", 100);
  g.showAchievements();  // in the catalogue's order, then what it does not name
  eng::Screen::setSize(1024, 768);
  engine.tick(1 / 60.f);
  // This screen has no heading row, so Row0 is the first achievement. The 15 of the catalogue fill
  // rows 0 to 14, and the one it does not name follows in row 15 under its bare id.
  const struct {
    int row;
    const char* title;
    const char* state;
  } cases[] = {
      {0, "Fighter Gold", "Locked"},
      {2, "Fighter Bronze", "40%"},
      {9, "Champion Gold", "Unlocked "},
      {15, "achievement_extra", "Unlocked "},
  };
  for (const auto& c : cases) {
    const std::string row = "Row" + std::to_string(c.row) + "/";
    EXPECT_EQ(cellText(engine, row + "Title"), c.title);
    // rfind from position 0 tests for a beginning, so what follows "Unlocked " is left open.
    EXPECT_EQ(cellText(engine, row + "State").rfind(c.state, 0), 0u) << cellText(engine, row + "State");
  }
  EXPECT_EQ(cellText(engine, "Row2/Detail"), "Knock 5 rivals off their bikes");
  EXPECT_TRUE(engine.find("GamesScreen/Row2/BarFill"));
  // The total is the 15 of the catalogue plus the unnamed one. The two at 100 count as unlocked;
  // the one at 40% does not.
  EXPECT_NE(cellText(engine, "Player").find("2 of 16 unlocked"), std::string::npos) << cellText(engine, "Player");
  expectScreenReadable(engine, g.screen(), "achievements");

  eng::GameObject* close = engine.find("GamesScreen/Close");
  ASSERT_TRUE(close);
  EXPECT_TRUE(eng::UiSystem::of(engine).press(close->getComponent<eng::Button>()));
  engine.tick(1 / 60.f);
  EXPECT_FALSE(g.screen());
  EXPECT_FALSE(engine.find("GamesScreen"));
}

// One bad part refuses the whole catalogue: a top level that is not an object, a list given as
// something else, or an entry without an id. The error text has to name the missing field.
TEST(LocalGames, CatalogueRejectsWhatItCannotName) {
  std::string error;
  EXPECT_FALSE(platform::GamesCatalogue::parse("[1, 2]", error));
  EXPECT_FALSE(platform::GamesCatalogue::parse(R"({"achievements": {"id": "a"}})", error));
  EXPECT_FALSE(platform::GamesCatalogue::parse(R"({"achievements": [{"title": "No id"}]})", error));
  EXPECT_NE(error.find("id"), std::string::npos) << error;
  const auto c = platform::GamesCatalogue::parse(R"({"achievements": [{"id": "a"}]})", error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->achievement("a")->title, "a");  // an entry without a title shows its id
}

// The first sign-in uses up the scripted refusal; with nothing left in the script the second
// succeeds, and the service ends up signed in. Both answers wait for runPending.
TEST(ScriptedGames, SignInAnswersAsScripted) {
  platform::TestServices services;
  std::vector<bool> got;
  services.games.pushSignIn(false);
  services.games.signIn([&](bool ok) { got.push_back(ok); });
  services.games.signIn([&](bool ok) { got.push_back(ok); });
  platform::runPending();
  EXPECT_EQ(got, (std::vector<bool>{false, true}));
  EXPECT_TRUE(services.games.signedIn());
  services.games.reportAchievement("achievement_collectorbronze", 100);
  EXPECT_TRUE(services.games.reported("achievement_collectorbronze"));
}

// ---- the desktop set ----

TEST(DesktopServices, OpensTheDataFolderAndInstallsEverything) {
  TempDir dir;
  // Neither folder of this path exists yet, so the services have to create both. The last one must
  // come out open to its owner alone, as the mode check shows.
  const std::string data = dir.file("nested/motomelee");
  {
    platform::DesktopServices d({data, {}});
    EXPECT_TRUE(d.persistent()) << d.problem();
    EXPECT_EQ(platform::services().prefs, &d.prefs());
    EXPECT_EQ(platform::services().analytics, &d.analytics());
    platform::prefs().setInt("cash", 77);
    platform::services().analytics->event("Play_button");
  }
  EXPECT_EQ(platform::services().prefs, nullptr);  // restored
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(readJsonLines(data + "/events.jsonl").size(), 1u);
  // The first set went out of scope above, which frees the folder: a second set opened while the
  // first still lived would not be persistent. The value read next therefore comes from disk.
  platform::DesktopServices again({data, {}});
  EXPECT_EQ(platform::prefs().getInt("cash"), 77);
}

TEST(DesktopServices, DataFolderDefaults) {
  EXPECT_EQ(platform::resolveDataDir("/x/y"), "/x/y");
  const char* xdg = getenv("XDG_DATA_HOME");
  // Copied into a string at once, because the pointer from getenv may no longer hold after the
  // setenv calls that follow.
  const std::string saved = xdg ? xdg : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(platform::resolveDataDir(), "/data/home/motomelee");
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as XDG says
  EXPECT_EQ(platform::resolveDataDir(), std::string(getenv("HOME")) + "/.local/share/motomelee");
  // A variable that was not set before is removed again; setting it to an empty text would not be
  // the same state.
  if (xdg) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
