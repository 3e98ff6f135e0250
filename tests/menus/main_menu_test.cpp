// The main menu: first-run supplies, play, the back-key rules, settings, coming-soon labels,
// the daily-bonus button and the outside links.
#include "menu_fixture.h"

#include "engine/animation.h"

namespace {

using menutest::MenuFixture;

struct MainMenu : MenuFixture {
  MainMenuScript* menu = nullptr;
  void SetUp() override {
    MenuFixture::SetUp();
    open("mainMenuScreen");
    menu = MainMenuScript::Instance;
    ASSERT_NE(menu, nullptr);
  }
};

TEST_F(MainMenu, FreshInstallGetsItsSupplies) {
  // The menu's first ticket, and the daily bonus's ticket of a new installation on top.
  EXPECT_EQ(prefs.getInt("Tickets"), 2);
  EXPECT_EQ(prefs.getInt("shields"), 3);
  EXPECT_EQ(prefs.getInt("helmets"), 1);
  EXPECT_EQ(prefs.getInt("boosts"), 3);
  EXPECT_EQ(prefs.getInt("timers"), 3);
  EXPECT_EQ(prefs.getInt("ammos"), 20);
  EXPECT_EQ(prefs.getInt("cash"), 0);
  EXPECT_GT(prefs.saveCount(), 0);
  tick();
  EXPECT_EQ(menu->NoofTickets->text, "2");
  EXPECT_EQ(menu->spinTickets->text, "2");
}

TEST_F(MainMenu, SuppliesAlreadyThereAreKept) {
  prefs.setInt("shields", 0);
  prefs.setInt("ammos", 7);
  open("mainMenuScreen");
  EXPECT_EQ(prefs.getInt("shields"), 0);
  EXPECT_EQ(prefs.getInt("ammos"), 7);
}

TEST_F(MainMenu, PlayTwiceLoadsTheGarageOnce) {
  bikeSelection::backToMode = bikeSelection::backFromLevel = true;
  storeBtnHandlers::levelSelectionActive = true;
  ASSERT_TRUE(tap("playFtn"));
  EXPECT_TRUE(shown("progressPanel"));
  tick();
  tap("playFtn");
  EXPECT_FALSE(bikeSelection::backToMode);
  EXPECT_FALSE(bikeSelection::backFromLevel);
  EXPECT_FALSE(storeBtnHandlers::levelSelectionActive);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "Play_button"), 1);
  EXPECT_EQ(ads.count(platform::AdKind::Interstitial), 1);
  const int64_t loads = engine->scenes().loadCount();
  seconds(3.5f);
  EXPECT_EQ(scene(), "bikeSelection");
  EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
}

TEST_F(MainMenu, BackOpensAndClosesTheQuitDialog) {
  back();
  EXPECT_TRUE(MainMenuScript::QuitMenu);
  EXPECT_TRUE(shown("quitPanel"));
  tap("playFtn");
  EXPECT_FALSE(shown("progressPanel")) << "play is ignored under the dialog";
  eng::Time::setTimeScale(0.5f);
  back();
  EXPECT_FALSE(MainMenuScript::QuitMenu);
  EXPECT_FALSE(shown("quitPanel"));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(MainMenu, AfterTheQuitButtonTheSecondBackClosesTheDialog) {
  ASSERT_TRUE(tap("QuitButton"));
  EXPECT_TRUE(shown("quitPanel"));
  EXPECT_FALSE(MainMenuScript::QuitMenu);
  back();
  EXPECT_TRUE(shown("quitPanel"));
  EXPECT_TRUE(MainMenuScript::QuitMenu);
  back();
  EXPECT_FALSE(shown("quitPanel"));
}

TEST_F(MainMenu, BackClosesTheOpenPanelFirst) {
  struct Case {
    const char* before;  // what has to be open for the opener to show
    const char* open;
    const char* panel;
  };
  for (const Case c : {Case{nullptr, "openMoreFtn", "morePanel"}, Case{nullptr, "dailyBonusFtn", "dailyBonusPanel"},
                       Case{"settingFtn", "helpFtn", "helpScreenPanel"}, Case{nullptr, "dailyBonus", "spinPanel"}}) {
    if (c.before) {
      ASSERT_TRUE(tap(c.before)) << c.before;
    }
    ASSERT_TRUE(tap(c.open)) << c.open;
    EXPECT_TRUE(shown(c.panel)) << c.panel;
    back();
    EXPECT_FALSE(shown(c.panel)) << c.panel;
    EXPECT_FALSE(shown("quitPanel")) << c.panel;
  }
}

TEST_F(MainMenu, BackLeavesTheSpinPanelAloneWhileAPrizeIsShown) {
  ASSERT_TRUE(tap("dailyBonus"));
  MainMenuScript::bonusGiven = true;
  back();
  EXPECT_TRUE(shown("spinPanel"));
  EXPECT_FALSE(shown("buttonPanel"));
  MainMenuScript::bonusGiven = false;
  back();
  EXPECT_FALSE(shown("spinPanel"));
  EXPECT_TRUE(shown("buttonPanel"));
}

TEST_F(MainMenu, InsufficientTicketPanelOpensOnlyWithoutTickets) {
  menu->insufficientTicketFtn();
  EXPECT_FALSE(shown("insufficientTicketPanel"));
  prefs.setInt("Tickets", 0);
  menu->insufficientTicketFtn();
  EXPECT_TRUE(MainMenuScript::insufficientTicket);
  back();
  EXPECT_FALSE(shown("insufficientTicketPanel"));
  EXPECT_FALSE(MainMenuScript::insufficientTicket);
}

TEST_F(MainMenu, SoundAndMusicTogglesAreStoredAndObeyed) {
  auto* music = obj("BgMusic")->getComponent<eng::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  ASSERT_TRUE(tap("settingFtn"));
  ASSERT_TRUE(tap("musicFtn"));
  EXPECT_EQ(prefs.getInt("MusicOff"), 1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(menu->musicBG->sprite, "musicOff");
  ASSERT_TRUE(tap("soundFtn"));
  EXPECT_EQ(prefs.getInt("SoundOff"), 1);
  EXPECT_EQ(menu->soundBG->sprite, "soundOff");

  // The next visit starts from what was stored.
  open("mainMenuScreen");
  music = obj("BgMusic")->getComponent<eng::AudioSource>();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(MainMenuScript::Instance->soundBool);
  EXPECT_EQ(MainMenuScript::Instance->soundBG->sprite, "soundOff");
}

TEST_F(MainMenu, SettingsPanelFoldsAwayWhenToggledAgain) {
  ASSERT_TRUE(tap("settingFtn"));
  EXPECT_TRUE(shown("settingPanel"));
  ASSERT_TRUE(tap("settingFtn"));
  EXPECT_TRUE(shown("settingPanel")) << "it folds away first";
  seconds(0.7f);
  EXPECT_FALSE(shown("settingPanel"));
}

TEST_F(MainMenu, ComingSoonLabelsShowForASecondAfterTheLastPress) {
  ASSERT_TRUE(tap("multiPlayer"));
  EXPECT_TRUE(shown("comingSoonPlayer"));
  seconds(1.1f);
  EXPECT_FALSE(shown("comingSoonPlayer"));

  // Two more coming-soon buttons, each with its label as child 1.
  auto makeButton = [&](const char* name) {
    eng::GameObject* g = engine->createObject(name, &obj("buttonPanel")->transform());
    g->addComponent<eng::RectTransform>();
    auto* b = g->addComponent<eng::Button>();
    engine->createObject("caption", &g->transform());
    engine->createObject("comingSoon", &g->transform())->setActive(false);
    return b;
  };
  eng::Button* first = makeButton("leaderboard");
  eng::Button* second = makeButton("achievements");
  eng::GameObject* firstLabel = first->gameObject()->child(1);
  eng::GameObject* secondLabel = second->gameObject()->child(1);
  first->click();
  menu->ComingSoonFtn("leaderboard");
  EXPECT_TRUE(firstLabel->activeSelf());
  seconds(0.6f);
  second->click();
  menu->ComingSoonFtn("achievements");
  EXPECT_FALSE(firstLabel->activeSelf());
  EXPECT_TRUE(secondLabel->activeSelf());
  seconds(0.6f);
  EXPECT_TRUE(secondLabel->activeSelf()) << "the hide counts from the second press";
  seconds(0.5f);
  EXPECT_FALSE(secondLabel->activeSelf());
}

TEST_F(MainMenu, DailyBonusButtonFollowsTheTickets) {
  prefs.setInt("Tickets", 0);
  seconds(0.6f);
  eng::Image* icon = menu->dailyBonusBG.get();
  auto* anim = icon->gameObject()->getComponent<eng::Animation>();
  EXPECT_EQ(icon->sprite, "bonusOff");
  EXPECT_FALSE(anim->isPlaying());
  prefs.setInt("Tickets", 1);
  seconds(0.55f);
  EXPECT_EQ(icon->sprite, "bonusOn");
  EXPECT_TRUE(anim->isPlaying("daily bonus"));
}

TEST_F(MainMenu, PromotedGameFallsBackToItsStorePage) {
  ASSERT_TRUE(tap("openMoreFtn"));
  ASSERT_TRUE(tap("openApp"));
  ASSERT_EQ(os.urls.size(), 1u);
  EXPECT_EQ(os.urls[0], "market://details?id=" + menu->promotedGame);
  ASSERT_TRUE(tap("closeMoreFtn"));
  EXPECT_FALSE(shown("morePanel"));
}

struct SharingOs : racetest::FakeOs {
  void shareText(std::string_view subject, std::string_view text) override {
    shared.push_back(std::string(subject) + "|" + std::string(text));
  }
  std::vector<std::string> shared;
};

TEST_F(MainMenu, ShareSendsTheMessageAndClosesTheSlideIns) {
  SharingOs sharing;
  platform::services().os = &sharing;
  ASSERT_TRUE(tap("socialMediaFtn"));
  ASSERT_TRUE(tap("shareFtn"));
  ASSERT_EQ(sharing.shared.size(), 1u);
  EXPECT_NE(sharing.shared[0].find("Moto Melee"), std::string::npos);
  EXPECT_FALSE(menu->socialMediaPanelActive);
  platform::services().os = &os;
}

}  // namespace
