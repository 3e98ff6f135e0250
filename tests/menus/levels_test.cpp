// Level selection: the fresh strip, rings and locks after progress, the unlock offer, play
// and the missile-launcher purchase.
#include "menu_fixture.h"

#include "game/profile/profile.h"

namespace {

using menutest::MenuFixture;

// These tests drive the level selection screen through stored preferences and named buttons, then
// check what is stored and shown. A test writes its preferences first and calls enter(), which
// goes through the garage to the level strip and keeps the screen's script in ls. The helpers look
// up the objects level1 to level16 in the open scene, so they work only after enter().
struct Levels : MenuFixture {
  levelScript* ls = nullptr;
  void enter() {
    open("bikeSelection");
    ASSERT_TRUE(tap("nextBtnFtn"));
    tick();
    ls = levelScript::instance;
    ASSERT_NE(ls, nullptr);
  }
  bool locked(int n) { return obj("level" + std::to_string(n))->find("Lock")->activeSelf(); }
  // A ring that is switched off gives a default colour, not the one its image still holds, so a
  // hidden ring is not taken for a lit one.
  eng::Color ring(int n) {
    eng::GameObject* r = obj("level" + std::to_string(n))->find("Ring");
    return r->activeSelf() ? r->getComponent<eng::Image>()->color : eng::Color{};
  }
  // Gives the lowest level whose offer is switched on, or 0 for none. activeSelf ignores the
  // parents' state.
  int offerOn() {
    for (int n = 1; n <= 16; ++n)
      if (obj("level" + std::to_string(n))->find("unlockOffer")->activeSelf()) return n;
    return 0;
  }
  // What completing level n stores (the race flow does this at the finish).
  void completed(int n) {
    // The flags run to n + 1 because finishing a level also opens the next: completed(5) opens
    // levels 1 to 6 and stores 6 as the unlocker, which puts the offer on level 7.
    for (int k = 1; k <= n + 1; ++k) profile::setFlag(profile::levelUnlockedKey(k), true);
    prefs.setInt("unlocker", n + 1);
  }
};

TEST_F(Levels, FreshInstall) {
  enter();
  EXPECT_EQ(ls->levelNumber, 1);
  EXPECT_EQ(prefs.getInt("levels"), 1);
  EXPECT_EQ(prefs.getString("level1Unlocked"), "true");
  EXPECT_EQ(prefs.getString("level2Unlocked"), "false");
  EXPECT_FLOAT_EQ(ls->panelParent->anchoredPosition.x, 0);
  EXPECT_FALSE(locked(1));
  EXPECT_EQ(ring(1), obj("level1")->getComponent<preferenceAndTexture>()->orange);
  EXPECT_TRUE(locked(2));
  EXPECT_EQ(prefs.getInt("unlocker"), 1);
  EXPECT_EQ(offerOn(), 2);
  EXPECT_EQ(ls->levelNameText->text, "Level 1: Dust Road");
  EXPECT_TRUE(shown("selected1"));
  EXPECT_EQ(ls->selectedImg->transform().parent()->gameObject()->name, "level1");
}

TEST_F(Levels, AfterCompletingLevelFive) {
  completed(5);
  prefs.setInt("levels", 6);
  enter();
  const eng::Color green = obj("level1")->getComponent<preferenceAndTexture>()->green;
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(ring(n), green) << n;
  EXPECT_EQ(ring(6), obj("level6")->getComponent<preferenceAndTexture>()->orange);
  EXPECT_TRUE(locked(7));
  EXPECT_EQ(offerOn(), 7);
  EXPECT_FLOAT_EQ(ls->panelParent->anchoredPosition.x, -1431);
}

TEST_F(Levels, StripPositionByLevel) {
  // Neighbouring levels share a strip position: 5 and 7 both give -1431, while 8 moves on to
  // -2490. Level 17, one past the strip's last, stays at level 16's position.
  const std::pair<int, float> table[] = {{1, 0},      {2, 0},      {3, -490},   {4, -490},  {5, -1431},
                                         {7, -1431},  {8, -2490},  {10, -2490}, {11, -3521}, {12, -3521},
                                         {13, -4457}, {15, -4457}, {16, -4992}, {17, -4992}};
  for (auto [level, x] : table) EXPECT_FLOAT_EQ(levelScript::stripX(level), x) << level;
}

TEST_F(Levels, StoredZeroSelectsLevelOne) {
  prefs.setInt("levels", 0);
  prefs.setInt("unlocker", -3);
  enter();
  EXPECT_EQ(ls->levelNumber, 1);
  EXPECT_EQ(prefs.getInt("levels"), 1);
  EXPECT_EQ(prefs.getInt("unlocker"), 1);
}

TEST_F(Levels, PlayOnALockedLevelDoesNothing) {
  enter();
  // A locked level can still be selected and is stored as the choice; it is the play button that
  // refuses it.
  ASSERT_TRUE(tap("level3"));
  EXPECT_EQ(prefs.getInt("levels"), 3);
  ASSERT_TRUE(tap("LetsGo"));
  seconds(1);
  EXPECT_FALSE(shown("LevelLoading"));
  EXPECT_EQ(scene(), "bikeSelection");
}

TEST_F(Levels, PlayTwiceStartsOneLoad) {
  prefs.setInt("leaderBoardScore", 900);
  enter();
  ASSERT_TRUE(tap("LetsGo"));
  // The result is not asserted here; the event count at the end shows that this press was reported
  // too.
  tap("LetsGo");
  EXPECT_TRUE(shown("LevelLoading"));
  EXPECT_EQ(prefs.getInt("leaderBoardScore"), 0);
  // Taken after both presses but before the load happens, so a second load would make the count
  // rise by two.
  const int64_t loads = engine->scenes().loadCount();
  seconds(0.4f);
  EXPECT_NE(ls->Loadingtext->text.find("%"), std::string::npos);
  back();
  EXPECT_TRUE(shown("LevelLoading")) << "back waits while the level loads";
  seconds(0.5f);
  EXPECT_EQ(scene(), "desert");
  EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "Level_Selection"), 2)
      << "each press is reported; only one loads";
}

TEST_F(Levels, UnlockOfferOpensTheLevelAfterAnAdvert) {
  completed(1);  // level 2 open, the offer on level 3
  enter();
  eng::GameObject* offer = obj("level3")->find("unlockOffer");
  ASSERT_TRUE(offer->activeInHierarchy());
  // The offers share one name across the levels, so level 3's own button is pressed directly. No
  // frame runs before the next checks: the reward has to be stored within the press.
  ASSERT_TRUE(offer->getComponent<eng::Button>() && eng::UiSystem::of(*engine).press(offer->getComponent<eng::Button>()));
  EXPECT_EQ(RewardManager::_ID, RewardManager::kUnlockLevel);
  EXPECT_EQ(ls->meeId, 3);
  EXPECT_EQ(prefs.getString("level3Unlocked"), "true");
  EXPECT_EQ(prefs.getInt("unlocker"), 3);
  EXPECT_EQ(prefs.getInt("levels"), 2);
  tick();
  EXPECT_FALSE(locked(3));
  EXPECT_EQ(offerOn(), 4);
}

TEST_F(Levels, MissileLauncherAtSeventyThousand) {
  struct Case {
    int cash;
    bool bought;
  };
  // The refused purchase comes first because preferences carry over between the cases: after a
  // purchase missilePurchased would no longer be empty. 69999 is one short, and 70000 is spent
  // down to exactly 0.
  for (const Case c : {Case{69999, false}, Case{70000, true}}) {
    prefs.setInt("cash", c.cash);
    prefs.setInt("pistolSelect", 0);
    enter();
    ASSERT_TRUE(tap("BuyMissileLauncher"));
    EXPECT_EQ(prefs.getInt("cash"), c.bought ? 0 : c.cash) << c.cash;
    EXPECT_EQ(prefs.getInt("pistolSelect"), c.bought ? 2 : 0) << c.cash;
    EXPECT_EQ(prefs.getString("missilePurchased"), c.bought ? "true" : "") << c.cash;
    EXPECT_EQ(shown("LevelLoading"), c.bought) << "buying starts the level";
  }
}

// The garage has no mission map: its flags stay down, and a mission place only starts an
// unlocked level.
TEST_F(Levels, MissionPlaceStartsOnlyAnUnlockedLevel) {
  enter();
  EXPECT_FALSE(LevelPlanesFuncs::playBtnClicked);
  EXPECT_FALSE(LevelPlanesFuncs::clickeallowed);
  EXPECT_FALSE(LevelPlanesFuncs::isPlayClicked);
  eng::GameObject* place = engine->createObject("mission");
  auto* m = place->addComponent<MissionSelection_CS>();
  eng::GameObject* button = engine->createObject("playBtn", &place->transform());
  m->playBtnColor = button->addComponent<eng::Image>();
  m->levelNumber = "4";
  // Despite its name, Locked() sets the button's picture for either state, from the stored flag of
  // levelNumber; the same call below gives the unlocked picture.
  m->Locked();
  EXPECT_EQ(m->playBtnColor->sprite, m->playLocked);
  m->PlayClicked();
  EXPECT_FALSE(LevelPlanesFuncs::isPlayClicked);
  prefs.setString("level4Unlocked", "true");
  // Raised by hand so that the check below can see PlayClicked() lower it.
  bikeSelection::backFromLevel = true;
  m->Locked();
  EXPECT_EQ(m->playBtnColor->sprite, m->playUnlock);
  m->PlayClicked();
  EXPECT_TRUE(LevelPlanesFuncs::isPlayClicked);
  EXPECT_FALSE(bikeSelection::backFromLevel);
  EXPECT_EQ(prefs.getInt("levels"), 4);
  // The two waits bracket the delay before the race loads: still in the garage after 2.9 s, in the
  // desert by 3.1 s.
  seconds(2.9f);
  EXPECT_EQ(scene(), "bikeSelection");
  seconds(0.2f);
  EXPECT_EQ(scene(), "desert");
  // The flag is static and outlives the scene, so it is lowered for the tests that expect it down.
  LevelPlanesFuncs::isPlayClicked = false;
}

}  // namespace
