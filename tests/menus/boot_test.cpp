// Boot: the privacy notice until it is accepted, the timed loading panel, the app-open advert
// on coming back to the game, and the blinking icon on real time.
#include "menu_fixture.h"

#include "game/menus/boot.h"

namespace {

using menutest::MenuFixture;

struct Boot : MenuFixture {};

TEST_F(Boot, FreshInstallWaitsForConsentThenLoadsTheMainMenu) {
  open("boot");
  EXPECT_TRUE(shown("privacypanel"));
  EXPECT_FALSE(shown("Loadingpanel"));
  seconds(5);
  EXPECT_EQ(scene(), "boot") << "nothing moves on before the notice is accepted";

  ASSERT_TRUE(tap("privacy.loading"));
  EXPECT_EQ(prefs.getInt("Privacy"), 1);
  EXPECT_GT(prefs.saveCount(), 0) << "consent is saved at once";
  EXPECT_FALSE(shown("privacypanel"));
  ASSERT_TRUE(shown("Loadingpanel"));
  tick();
  auto* loading = obj("Loadingpanel")->getComponent<Loading>();
  seconds(1.5f);
  const float half = loading->progress();
  EXPECT_GT(half, 0.35f);
  EXPECT_LT(half, 0.55f);
  EXPECT_EQ(scene(), "boot");
  seconds(1.6f);
  EXPECT_EQ(scene(), "mainMenuScreen");
}

TEST_F(Boot, AcceptedNoticeIsNeverShownAgain) {
  prefs.setInt("Privacy", 1);
  open("boot");
  EXPECT_FALSE(shown("privacypanel"));
  EXPECT_TRUE(shown("Loadingpanel"));
  seconds(2.8f);
  EXPECT_EQ(scene(), "boot");
  seconds(0.4f);
  EXPECT_EQ(scene(), "mainMenuScreen");
}

TEST_F(Boot, OnlyTheAcceptAnswerAccepts) {
  open("boot");
  auto* notice = obj("boot")->getComponent<privacy>();
  notice->gdpr_btn_yes_no(1);
  EXPECT_TRUE(shown("privacypanel"));
  EXPECT_FALSE(prefs.hasKey("Privacy"));
  notice->gdpr_btn_yes_no(2);
  EXPECT_EQ(prefs.getInt("Privacy"), 1);
  EXPECT_TRUE(shown("Loadingpanel"));
}

TEST_F(Boot, ComingBackToTheGameShowsALoadedAppOpenAdvert) {
  open("boot");
  auto* ad = obj("boot")->getComponent<displayOpenAD>();
  platform::appDidEnterForeground();
  EXPECT_EQ(ads.count(platform::AdKind::AppOpen), 1);
  platform::appWillEnterBackground();
  EXPECT_EQ(ads.count(platform::AdKind::AppOpen), 1) << "going away shows nothing";
  EXPECT_EQ(ad->shownCount(), 1);
  engine.reset();  // the listener goes with the screen
  platform::appDidEnterForeground();
  EXPECT_EQ(ads.count(platform::AdKind::AppOpen), 1);
}

struct NoAdvertLoaded : racetest::FakeAds {
  bool isAvailable(platform::AdKind) override { return false; }
};

TEST_F(Boot, WithoutALoadedAdvertComingBackShowsNothing) {
  NoAdvertLoaded none;
  platform::services().ads = &none;
  open("boot");
  platform::appDidEnterForeground();
  EXPECT_TRUE(none.shown.empty());
}

// The splash and the race's loading screen: each opens its scene 3 s after it first runs.
TEST_F(Boot, TimedScreensOpenTheirScenes) {
  struct Case {
    const char* scene;
    bool race;  // Loadinglevel (always the race) rather than the splash
  };
  for (const Case c : {Case{"mainMenuScreen", false}, Case{"desert", true}}) {
    engine->scenes().registerScene(std::string("timed_") + c.scene, -1, [c](eng::Engine& e) {
      eng::Engine::BuildScope scope(e);
      eng::GameObject* o = e.createObject("timed");
      if (c.race) o->addComponent<Loadinglevel>();
      else o->addComponent<splash>();
    });
    open(std::string("timed_") + c.scene);
    seconds(2.9f);
    EXPECT_EQ(scene(), std::string("timed_") + c.scene);
    seconds(0.4f);
    EXPECT_EQ(scene(), c.scene);
  }
}

TEST_F(Boot, QuitIconBlinksOnRealTimeWhilePaused) {
  open("mainMenuScreen");
  auto* blink = obj("quitBtn")->getComponent<changeQuitIcon>();
  ASSERT_NE(blink, nullptr);
  eng::Time::setTimeScale(0);
  int changes = 0;
  std::string last = blink->PPHicon->sprite;
  for (int i = 0; i < 120; ++i) {
    tick();
    if (blink->PPHicon->sprite != last) ++changes;
    last = blink->PPHicon->sprite;
  }
  EXPECT_GE(changes, 3);
  EXPECT_LE(changes, 4);
}

}  // namespace

namespace {

struct BannerAds : racetest::FakeAds {
  void showBanner(bool top) override { up = true, atTop = top; }
  void hideBanner() override { up = false; }
  bool bannerVisible() override { return up; }
  bool up = false, atTop = false;
};

// The loading screen in front of the garage carries the advert banner across its top, where
// nothing of the screen lies; the banner goes when the garage opens.
TEST_F(Boot, TheLoadingScreenShowsABannerAtTheTopUntilTheGarageOpens) {
  BannerAds banner;
  platform::services().ads = &banner;
  open("loading");
  EXPECT_TRUE(banner.up);
  EXPECT_TRUE(banner.atTop);
  seconds(4);
  ASSERT_EQ(scene(), "bikeSelection");
  EXPECT_FALSE(banner.up);
}

}  // namespace
