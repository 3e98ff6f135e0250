// The main menu: first-run supplies, play, the back-key rules, settings, coming-soon labels,
// the daily-bonus button and the outside links.
#include "menu_fixture.h"

#include "contrast.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/graphics.h"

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

// The settings button is highlighted while its panel is open and afterwards looks as it did
// before, after every way of closing the panel (not a blank white square).
TEST_F(MainMenu, TheSettingsButtonLooksAsBeforeOnceItsPanelCloses) {
  eng::GameObject* btn = engine->find("settingBtn");
  ASSERT_NE(btn, nullptr);
  auto looks = [&] {
    std::vector<eng::Image*> images;
    btn->getComponentsInChildren<eng::Image>(images);
    std::vector<eng::Color> c;
    for (eng::Image* i : images) c.push_back(i->color);
    return c;
  };
  auto same = [](const std::vector<eng::Color>& a, const std::vector<eng::Color>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) return false;
    return true;
  };
  const auto resting = looks();
  for (const char* closer : {"settingFtn", "helpFtn", "playFtn"}) {
    SCOPED_TRACE(closer);
    ASSERT_TRUE(tap("settingFtn"));
    EXPECT_FALSE(same(looks(), resting)) << "the open panel's button is not highlighted";
    ASSERT_TRUE(tap(closer));
    EXPECT_TRUE(same(looks(), resting));
    if (std::string_view(closer) == "helpFtn") tap("closehelpFtn");
    seconds(0.7f);
  }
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

// The title reads over the stage behind it: every widget drawn under its middle, laid over the
// stage's sky and its fog, leaves the letters at 3:1 or more (large text).
TEST_F(MainMenu, TheTitleStandsOutFromTheSkyBehindIt) {
  const auto& rs = eng::RenderSettings::current();
  for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}}) {
    eng::Screen::setSize(w, h);
    tick();
    const auto& items = eng::UiSystem::of(*engine).drawList();
    bool found = false;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto* t = dynamic_cast<const eng::Text*>(items[i].graphic);
      if (!t || t->text != "MOTO MELEE" || !t->gameObject()->activeInHierarchy()) continue;
      found = true;
      const eng::Vec2 p{items[i].rect.x + items[i].rect.width / 2, items[i].rect.y + items[i].rect.height / 2};
      for (eng::Color world : {rs.sky, rs.fogColor}) {
        eng::Color back = world;
        for (size_t j = 0; j < i; ++j)
          if (const auto* img = dynamic_cast<const eng::Image*>(items[j].graphic); img && items[j].rect.contains(p))
            back = contrast::over(back, img->color);
        EXPECT_GE(contrast::ratio(t->color, back), 3.0f) << w << "x" << h;
      }
    }
    EXPECT_TRUE(found) << w << "x" << h;
  }
  eng::Screen::setSize(1280, 720);
}

// The two show bikes stand apart on the screen once the second has rolled up: the screen
// boxes of their meshes do not meet on any screen shape, from the opening camera and all the
// way round its circle; and neither stands mostly behind the buttons at the screen's sides.
TEST_F(MainMenu, TheTwoShowBikesDoNotOverlapOnTheScreen) {
  seconds(2);
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto screenBox = [&](const char* name) {
    eng::GameObject* bike = obj(name);
    EXPECT_TRUE(bike && bike->activeInHierarchy()) << name;
    eng::Rect box{1e9f, 1e9f, -2e9f, -2e9f};
    float x1 = -1e9f, y1 = -1e9f;
    std::vector<eng::MeshRenderer*> parts;
    if (bike) bike->getComponentsInChildren(parts);
    for (const eng::MeshRenderer* r : parts) {
      const eng::Vec3 lo = r->mesh.boundsMin(), hi = r->mesh.boundsMax();
      for (int c = 0; c < 8; ++c) {
        const eng::Vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
        const eng::Vec3 p = cam->worldToScreenPoint(r->transform().transformPoint(corner));
        box.x = std::min(box.x, p.x);
        box.y = std::min(box.y, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
    box.width = x1 - box.x;
    box.height = y1 - box.y;
    return box;
  };
  // From the opening spot and then round the camera's whole circle (6 degrees a second).
  for (int step = 0; step <= 12; ++step) {
    for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}}) {
      eng::Screen::setSize(w, h);
      seconds(1 / 60.f);  // the camera follows the screen's shape in its frame
      const eng::Rect a = screenBox("menuRider"), b = screenBox("harleyShow");
      EXPECT_GT(a.width, 0);
      const bool overlap = a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
      EXPECT_FALSE(overlap) << w << "x" << h << " after " << step * 5 << " s: " << a.x << ".." << a.xMax()
                            << " and " << b.x << ".." << b.xMax();
      // The buttons do not overlap each other, so their shares of a bike add up.
      for (const auto& [bike, box] : {std::pair{"menuRider", a}, {"harleyShow", b}}) {
        float covered = 0;
        for (const char* name : {"dailyBonusBtn", "spinBtn", "moreBtn", "quitBtn", "settingBtn", "cashAdBtn"}) {
          const eng::Rect r = obj(name)->getComponent<eng::RectTransform>()->screenRect();
          const float ix = std::max(0.f, std::min(r.xMax(), box.xMax()) - std::max(r.x, box.x));
          const float iy = std::max(0.f, std::min(r.yMax(), box.yMax()) - std::max(r.y, box.y));
          covered += ix * iy;
        }
        EXPECT_LT(covered, 0.15f * box.width * box.height)
            << bike << " behind the side buttons at " << w << "x" << h << " after " << step * 5 << " s: "
            << covered / (box.width * box.height);
      }
    }
    eng::Screen::setSize(1280, 720);
    seconds(5);
  }
}

}  // namespace

namespace {

// The volume panel under the settings gear: on a fresh installation it opens at full volume
// (a volume never saved must not mute the game), the sound slider sets the menu's sounds and
// the music slider its music, and SAVE keeps both for the next time and for the race.
TEST_F(MainMenu, TheVolumePanelOpensAtFullVolumeAndSavesTheSliders) {
  ASSERT_TRUE(tap("settingFtn"));
  ASSERT_TRUE(tap("volumeBtn"));
  ASSERT_TRUE(shown("volumePanel"));
  auto* sound = obj("soundSlider")->getComponent<eng::Slider>();
  auto* music = obj("musicSlider")->getComponent<eng::Slider>();
  EXPECT_FLOAT_EQ(sound->value(), 1);
  EXPECT_FLOAT_EQ(music->value(), 1);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);

  sound->setValue(0.4f);
  music->setValue(0.25f);
  EXPECT_FLOAT_EQ(obj("mainMenuScreen")->getComponent<eng::AudioSource>()->volume, 0.4f);
  EXPECT_FLOAT_EQ(obj("BgMusic")->getComponent<eng::AudioSource>()->volume, 0.25f);
  ASSERT_TRUE(tap("SaveVolumn"));
  EXPECT_FLOAT_EQ(prefs.getFloat("VolumnValue"), 0.4f);
  EXPECT_FLOAT_EQ(prefs.getFloat("MusiceValue"), 0.25f);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.4f);

  back();  // the back key closes it
  EXPECT_FALSE(shown("volumePanel"));
  open("mainMenuScreen");
  ASSERT_TRUE(tap("settingFtn"));
  ASSERT_TRUE(tap("volumeBtn"));
  EXPECT_FLOAT_EQ(obj("soundSlider")->getComponent<eng::Slider>()->value(), 0.4f);
  EXPECT_FLOAT_EQ(obj("musicSlider")->getComponent<eng::Slider>()->value(), 0.25f);
}

// The "more" panel's advert test row asks the advertising service for each kind.
TEST_F(MainMenu, TheAdvertTestButtonsAskForAnInterstitialAndARewardedAdvert) {
  ASSERT_TRUE(tap("openMoreFtn"));
  const int interstitials = ads.count(platform::AdKind::Interstitial);
  ASSERT_TRUE(tap("showInt"));
  EXPECT_EQ(ads.count(platform::AdKind::Interstitial), interstitials + 1);
  ASSERT_TRUE(tap("showRev"));
  EXPECT_EQ(ads.count(platform::AdKind::Rewarded), 1);
}

}  // namespace
