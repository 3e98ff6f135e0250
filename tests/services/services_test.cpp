// Analytics names, the achievement rules, the leaderboard post, the reward dispatcher and the
// small advert and volume components.
#include "services_fixture.h"

#include "game/services/adComponents.h"
#include "game/services/events_manager.h"
#include "game/services/gameServices.h"
#include "game/services/playServices.h"
#include "platform/analytics.h"

#include <algorithm>

namespace {

using namespace servicestest;
namespace key = profile::key;

// Calls the service functions and components directly, then checks what arrived at the test
// doubles in svc: event names, reports, adverts, links and preferences. Outcomes that should
// differ from success are queued with push() or pushSignIn() before the call, and ticks let the
// answers arrive. Rewards adds counting handlers on top. Some state is static, such as
// RewardManager::_ID and the instance pointers, so it belongs to no single object.
struct Services : ServicesFixture {
  std::vector<std::string> names() { return svc.analytics.names(); }
  template <class T>
  T* make(const char* name = "obj") {
    eng::Engine::BuildScope scope(*engine);
    return engine->createObject(name)->addComponent<T>();
  }
};

// ---- analytics ----

TEST_F(Services, LevelEventsAndTheirNames) {
  // Five calls, three events: failing level 21 and completing level 0 send nothing. Names are
  // compared letter for letter.
  events_manager::level_complete_event(3);
  events_manager::level_up_event(3);
  events_manager::level_fail_event(21);
  events_manager::level_complete_event(0);
  events_manager::level_selected_event(7);
  ASSERT_EQ(names(), (std::vector<std::string>{"Level_3_completed_succefully", platform::kLevelUpEvent,
                                               "Level_Selection"}));
  EXPECT_TRUE(svc.analytics.has(platform::kLevelUpEvent, {{platform::kLevelParam, 3}}));
  EXPECT_TRUE(svc.analytics.has("Level_Selection", {{"Level_NO", 7}}));
  EXPECT_EQ(events_manager::levelFailName(12), "Level_12_fail_succefully");
  EXPECT_EQ(events_manager::levelCompleteName(20), "Level_20_completed_succefully");
}

TEST_F(Services, CustomEventsCarryTheVersion) {
  auto* ga = make<GameAnalytics>();
  tick();
  GameAnalytics::SelectedItemEvent("yellow");
  GameAnalytics::PlayGameEvent();
  // The bare version is the event sent at start; the two calls put the same version before their
  // own text.
  ASSERT_EQ(names(), (std::vector<std::string>{"5.1.03", "5.1.03yellow", "5.1.03Play"}));
  EXPECT_EQ(svc.analytics.last("5.1.03yellow")->channel, "custom");
  // A second copy goes at once and says nothing.
  make<GameAnalytics>();
  tick();
  EXPECT_EQ(GameAnalytics::instance, ga);
  EXPECT_EQ(svc.analytics.count("5.1.03"), 1);
  // Destroying the engine destroys the component, which must clear the static pointer or it would
  // dangle.
  engine.reset();
  EXPECT_EQ(GameAnalytics::instance, nullptr);
}

// ---- achievements ----

TEST_F(Services, FirstRunCountersAndTheirReset) {
  EXPECT_TRUE(achievementsPreference::setUp());
  EXPECT_EQ(svc.prefs.getString(key::firstTime), "false");
  EXPECT_EQ(svc.prefs.getString(key::shotgunUnlocked), "false");
  EXPECT_TRUE(svc.prefs.hasKey(key::totalDistanceCovered));
  svc.prefs.setInt(key::helmetUsed, 4);
  // With "firstTime" stored, a second call reports false and leaves the counters as they are.
  EXPECT_FALSE(achievementsPreference::setUp());
  EXPECT_EQ(svc.prefs.getInt(key::helmetUsed), 4);
  // A profile without "firstTime" starts every counter over.
  platform::MemoryPreferenceStore other;
  other.setInt(key::totalOpponentCrashed, 40);
  svc.usePrefs(&other);
  EXPECT_TRUE(achievementsPreference::setUp());
  EXPECT_EQ(other.getInt(key::totalOpponentCrashed), 0);
}

TEST_F(Services, AchievementThresholds) {
  struct Case {
    std::string_view key;
    int value;
    std::vector<std::string> due;
  };
  // The values sit on or just under a threshold. 15 crashes also pass the bronze mark of 5, yet
  // only silver is due: one counter yields its highest tier, not each tier it has passed.
  const Case cases[] = {
      {key::totalOpponentCrashed, 15, {"achievement_fightersilver"}},
      {key::totalOpponentCrashed, 5, {"achievement_fighterbronze"}},
      {key::totalOpponentCrashed, 4, {}},
      {key::singleLevelScore, 4999, {}},
      {key::singleLevelScore, 5000, {"achievement_champion_gold"}},
      {key::helmetUsed, 5, {"achievement_collectorbronze"}},
      {key::noOfScorePosted, 10, {"achievement_champion_bronze"}},
      {key::opponentCrashedUsingAxe, 20, {"achievement_fightergold"}},
  };
  for (const Case& c : cases) {
    // Starts each case from fresh counters, or an earlier case's value would add its own
    // achievement.
    svc.prefs.clear();
    achievementsPreference::setUp();
    svc.prefs.setInt(c.key, c.value);
    const auto due = gamePlayService::achievementsDue();
    EXPECT_EQ(std::vector<std::string>(due.begin(), due.end()), c.due) << c.key << " " << c.value;
  }
  // The last case's 20 axe crashes are still stored, which is why achievement_fightergold is
  // expected although only the distance and the flag are set here.
  svc.prefs.setFloat(key::totalDistanceCovered, 50000.0f);
  profile::setFlag(key::fireStormDestroyed, true);
  const auto due = gamePlayService::achievementsDue();
  EXPECT_EQ(std::vector<std::string>(due.begin(), due.end()),
            (std::vector<std::string>{"achievement_fightergold", "achievement_shootergold",
                                      "achievement_champion_silver"}))
      << "rule order";
}

TEST_F(Services, RaceEndCheckReportsOnlyWhenSignedIn) {
  make<gamePlayService>("scores");
  achievementsPreference::setUp();
  svc.prefs.setInt(key::helmetUsed, 5);
  gameservices::checkAchievements();
  tick();
  EXPECT_TRUE(svc.games.achievementReports.empty());
  svc.games.setSignedIn(true);
  gameservices::checkAchievements();
  tick();
  EXPECT_TRUE(svc.games.reported("achievement_collectorbronze"));
  // Exactly one report: the check made while signed out was dropped, not kept for after the
  // sign-in.
  EXPECT_EQ(svc.games.achievementReports.size(), 1u);
  engine.reset();  // the race scene is gone: the check reaches nothing
  gameservices::checkAchievements();
}

TEST_F(Services, LeaderboardPostCountsEachSuccessOnce) {
  auto* scores = make<gamePlayService>("scores");
  svc.prefs.setInt(key::leaderBoardScore, 4200);
  // The queued failure serves the first attempt. The second press finds nothing queued and its
  // sign-in succeeds.
  svc.games.pushSignIn(false);
  scores->postLeaderboardScoreFtn();  // signed out, and the sign-in fails: nothing
  tick(2);
  EXPECT_TRUE(svc.games.scores.empty());
  scores->postLeaderboardScoreFtn();  // signs in first, then posts
  tick(3);
  ASSERT_EQ(svc.games.scores.size(), 1u);
  EXPECT_EQ(svc.games.scores[0], (std::pair<std::string, int64_t>{"leaderboard_share_high_score", 4200}));
  EXPECT_EQ(svc.games.leaderboardShown, 1);
  // Two presses but one post that went through, so the counter stands at 1.
  EXPECT_EQ(svc.prefs.getInt(key::noOfScorePosted), 1);
}

TEST_F(Services, SignInAndOutButtons) {
  // Held by pointer so that it can end before the first tick, once the text and both buttons are
  // assigned. An inner block would hide ps, in and out from the checks below.
  eng::Engine::BuildScope* scope = new eng::Engine::BuildScope(*engine);
  auto* ps = engine->createObject("games")->addComponent<playservices>();
  auto* in = engine->createObject("signIn");
  auto* out = engine->createObject("signOut");
  auto* name = engine->createObject("name");
  name->addComponent<eng::RectTransform>();
  ps->userName = name->addComponent<eng::Text>();
  ps->signInBtn = in;
  ps->signOutBtn = out;
  delete scope;
  tick();
  EXPECT_TRUE(in->activeSelf());
  EXPECT_FALSE(out->activeSelf());
  ps->showAchievementftn();  // signs in, then opens the screen
  // 72 frames, in which the one call has to sign in, open the screen, fill in the name and swap
  // the buttons.
  seconds(1.2f);
  EXPECT_EQ(svc.games.achievementsShown, 1);
  EXPECT_EQ(ps->userName->text, "Player");
  EXPECT_TRUE(out->activeSelf());
  EXPECT_FALSE(in->activeSelf());
  // No tick follows: the name and buttons must change within the call itself.
  ps->signOutFtn();
  EXPECT_FALSE(svc.games.signedIn());
  EXPECT_EQ(ps->userName->text, "");
  EXPECT_TRUE(in->activeSelf());
}

// ---- rewards ----

struct Rewards : Services {
  int helmets = 0, boosts = 0;
  // Declared after the counters, so it is destroyed before them. Its handlers capture this and
  // must not stay registered once the fixture is gone.
  RewardHandlers handlers;
  void SetUp() override {
    // This override replaces the inherited SetUp(), so without the call there would be no engine
    // and no reset state.
    Services::SetUp();
    handlers.add(RewardManager::kHelmet, [this] { ++helmets; });
    handlers.add(RewardManager::kBoost, [this] { ++boosts; });
  }
};

TEST_F(Rewards, CashTwiceGivesAThousandAndTwoEvents) {
  svc.prefs.setInt(key::cash, 70);
  // Both adverts are requested before a frame runs. Each pays 500 on its own: 70 + 500 + 500 =
  // 1070.
  for (int i = 0; i < 2; ++i) RewardManager::showRewardedFor(RewardManager::kCash);
  tick();
  EXPECT_EQ(svc.prefs.getInt(key::cash), 1070);
  EXPECT_EQ(svc.analytics.count("Reward_Completed"), 2);
}

TEST_F(Rewards, TheLastOfferPressedDecides) {
  idSetter::SetMyId(RewardManager::kHelmet);
  // The callback does not carry a reward. OnEndRewardedAds() pays whatever id is set when the
  // outcome arrives, which is during the tick below.
  svc.ads.show(platform::AdKind::Rewarded, [](platform::AdOutcome o) {
    if (o == platform::AdOutcome::Completed) RewardManager::OnEndRewardedAds();
  });
  idSetter::SetMyId(RewardManager::kBoost);  // pressed before the first advert completes
  tick();
  EXPECT_EQ(boosts, 1);
  EXPECT_EQ(helmets, 0);
}

// More rewarded adverts waiting for their ending than the game keeps rewards aside for: each is
// paid only when its own advert was watched to the end.
TEST_F(Rewards, EachAdvertPaysItsOwnRewardOnlyWhenWatched) {
  std::vector<int> paid;
  for (int i = 0; i < 12; ++i) {
    // Skips adverts 1, 4, 7 and 10, which leaves eight of the twelve to pay, in the order they
    // were shown.
    svc.ads.push(i % 3 == 1 ? platform::AdOutcome::Skipped : platform::AdOutcome::Completed);
    // The index is captured by value because the callback runs after the loop has ended.
    gameservices::showRewarded([&paid, i] { paid.push_back(i); });
  }
  tick();
  EXPECT_EQ(paid, (std::vector<int>{0, 2, 3, 5, 6, 8, 9, 11}));
  gameservices::showRewarded([&paid] { paid.push_back(99); });  // the kept rewards are free again
  tick();
  EXPECT_EQ(paid.back(), 99);
}

TEST_F(Rewards, NothingPaidNoEvent) {
  svc.ads.push(platform::AdOutcome::Skipped);
  RewardManager::showRewardedFor(RewardManager::kCash);  // not watched to the end
  for (int kind : {RewardManager::kNothing, 42, -1, RewardManager::kTimers /* no live screen */}) {
    // Sets the id directly to reach values that have nothing to pay. This fixture registers
    // handlers for helmets and boosts only, so kTimers finds none; the result must be false and no
    // event sent.
    RewardManager::_ID = kind;
    EXPECT_FALSE(RewardManager::OnEndRewardedAds()) << kind;
  }
  tick();
  EXPECT_EQ(svc.prefs.getInt(key::cash), 0);
  EXPECT_EQ(svc.analytics.count("Reward_Completed"), 0);
}

TEST_F(Rewards, HandlersGoWithTheirOwner) {
  {
    // The registration lasts as long as this object. Leaving the block removes it, so a handler
    // cannot be called after the things it refers to are gone.
    RewardHandlers scoped;
    scoped.add(RewardManager::kTimers, [] {});
    EXPECT_TRUE(RewardManager::hasHandler(RewardManager::kTimers));
  }
  EXPECT_FALSE(RewardManager::hasHandler(RewardManager::kTimers));
}

TEST_F(Rewards, EarnedRewardListenersSubscribeASecondAfterEnabling) {
  auto* ev = make<RewaredAdsEvents>();
  int earned = 0;
  ev->onRewardedAdsDisplayed = [&earned] { ++earned; };
  tick();
  EXPECT_FALSE(ev->subscribed());
  // 66 frames on top of the first one carry the engine past the one-second delay.
  seconds(1.1f);
  EXPECT_TRUE(ev->subscribed());
  ev->ShowRewaredAd();
  tick();
  EXPECT_EQ(earned, 1);
  // Switching the object off ends the subscription at once, without waiting for a frame.
  ev->gameObject()->setActive(false);
  EXPECT_FALSE(ev->subscribed());
}

TEST_F(Services, VolumePanelSavesTheSlidersAsTheyStand) {
  eng::Engine::BuildScope* scope = new eng::Engine::BuildScope(*engine);
  auto* am = engine->createObject("volumes")->addComponent<AudioManager>();
  auto slider = [&](const char* n, float v) {
    auto* o = engine->createObject(n);
    o->addComponent<eng::RectTransform>();
    auto* s = o->addComponent<eng::Slider>();
    // Sets the position without the change callback, so the saved values checked below come from
    // SaveVolumn() and not from a slider handler.
    s->setValueWithoutNotify(v);
    return s;
  };
  am->soundslider = slider("sound", 0.75f);
  am->MusiceSlider = slider("music", 0.5f);
  delete scope;
  tick();
  EXPECT_EQ(AudioManager::Instance, am);
  am->SaveVolumn();
  EXPECT_FLOAT_EQ(svc.prefs.getFloat(key::volumeValue), 0.75f);
  EXPECT_FLOAT_EQ(svc.prefs.getFloat(key::musicValue), 0.5f);
  // The sound slider, not the music one, also becomes the listener's volume.
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.75f);
}

TEST_F(Services, TopBannerComesAndGoesWithItsScreen) {
  auto* banner = make<topBanner>();
  tick();
  EXPECT_TRUE(svc.ads.bannerVisible());
  EXPECT_TRUE(svc.ads.bannerTop());
  EXPECT_TRUE(banner->bannerView);
  engine->destroy(banner->gameObject());
  // The banner is checked after a frame, so that the destruction has been carried out.
  tick();
  EXPECT_FALSE(svc.ads.bannerVisible());
}

TEST_F(Services, AppLinkFallsBackToTheStorePage) {
  {
    eng::Engine::BuildScope scope(*engine);
    // The name is set inside the scope, before the component first runs. The tick alone then
    // triggers the launch, with no call from the test.
    engine->createObject("link")->addComponent<FbLink>()->package_name = "com.motomelee.stunts";
  }
  tick();
  // One launch is tried first; when it does not succeed, the store page opens for the same
  // package.
  ASSERT_EQ(svc.os.launchedApps, (std::vector<std::string>{"com.motomelee.stunts"}));
  EXPECT_EQ(svc.os.openedUrls, (std::vector<std::string>{"market://details?id=com.motomelee.stunts"}));
}

}  // namespace
