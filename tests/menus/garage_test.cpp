// The garage: bike choice and the harley lock, back rules, the way in from a race, the
// colour swap between the bikes, and dressing the showroom bike.
#include "menu_fixture.h"

#include "engine/graphics.h"

namespace {

using menutest::MenuFixture;

// Plays the garage screen through taps and back presses: choosing a bike, unlocking the harley,
// moving on to level selection and dressing the showroom. Tests set preferences and static flags
// first and then call enter, because the screen takes its opening state from them. Results are
// read from the objects on show, from the stored preferences, and from the adverts and events
// counted by the fixture's fakes.
struct Garage : MenuFixture {
  storeBtnHandlers* g = nullptr;
  void enter() {
    open("bikeSelection");
    // Fetched again at every opening, since a test may open the scene more than once and needs the
    // handler that is live now.
    g = storeBtnHandlers::Instance;
    ASSERT_NE(g, nullptr);
  }
  // True only when all three parts are up; a false answer may still leave one of them showing, so
  // tests that need them all gone ask for each by name.
  bool harleyLockShown() { return shown("unlockBikePannel") && shown("buyBtn") && shown("rewardBtn"); }
};

TEST_F(Garage, HarleyUnlocksAtFiftyThousand) {
  struct Case {
    int cash;
    bool unlocks;
    int cashAfter;
  };
  // One short of the price buys nothing and costs nothing; exactly the price is enough and leaves
  // 0.
  for (const Case c : {Case{49999, false, 49999}, Case{50000, true, 0}}) {
    prefs.setInt("cash", c.cash);
    // Preferences last across both cases, so the lock is put back each time.
    prefs.setInt("UnlockBike", 0);
    enter();
    EXPECT_EQ(g->bike, 0) << "a new player sees the heavy bike";
    EXPECT_FALSE(shown("arrowLeft"));
    ASSERT_TRUE(tap("nextBike"));
    EXPECT_EQ(bikeSelection::bikeCount, 2);
    EXPECT_TRUE(harleyLockShown());
    ASSERT_TRUE(tap("UnlockBikeWithCoins"));
    EXPECT_EQ(prefs.getInt("cash"), c.cashAfter) << c.cash;
    EXPECT_EQ(prefs.getInt("UnlockBike"), c.unlocks ? 1 : 0) << c.cash;
    EXPECT_EQ(shown("No_Enough_Cash"), !c.unlocks) << c.cash;
    EXPECT_EQ(harleyLockShown(), !c.unlocks) << c.cash;
    seconds(2.1f);
    EXPECT_FALSE(shown("No_Enough_Cash")) << "the notice goes after 2 s";
    // Back to the heavy bike, which the next case expects to find on opening.
    tap("previousBike");
  }
}

TEST_F(Garage, RewardedAdvertOfKindNineUnlocksTheHarleyAtOnce) {
  enter();
  ASSERT_TRUE(tap("nextBike"));
  ASSERT_TRUE(harleyLockShown());
  ASSERT_TRUE(tap("rewardBtn"));  // a completed advert pays the reward
  // The tap leaves the kind of reward in a static, which tells the reward code what to pay out
  // when the advert completes.
  EXPECT_EQ(RewardManager::_ID, RewardManager::kUnlockHarley);
  EXPECT_EQ(ads.count(platform::AdKind::Rewarded), 1);
  EXPECT_EQ(prefs.getInt("UnlockBike"), 1);
  EXPECT_FALSE(shown("rewardBtn"));
  EXPECT_FALSE(shown("buyBtn"));
  EXPECT_FALSE(shown("priceObject"));
  EXPECT_FALSE(shown("unlockBikePannel"));
}

TEST_F(Garage, SkippedAdvertUnlocksNothing) {
  enter();
  ASSERT_TRUE(tap("nextBike"));
  // Queued before the tap: without an outcome in the queue the advert counts as completed and
  // would pay the reward.
  ads.outcomes.push_back(platform::AdOutcome::Skipped);
  ASSERT_TRUE(tap("rewardBtn"));
  EXPECT_EQ(prefs.getInt("UnlockBike"), 0);
  EXPECT_TRUE(harleyLockShown());
}

// The lock stands over the lower half of the paint tab: from a weapon tab the locked harley
// opens on paint, and the shirt and weapon tabs put the lock away until paint is back.
TEST_F(Garage, HarleyLockNeverCoversTheShirtOrWeaponTiles) {
  enter();
  // Option 1 is the pistol tab and option 0 the bat tab.
  g->changeStoreOptionsFtn(1);
  ASSERT_TRUE(tap("nextBike"));
  EXPECT_TRUE(harleyLockShown());
  EXPECT_FALSE(shown("pistolPanel"));
  // The harley's colours stay hidden while it is locked, although the paint tab is the one open.
  EXPECT_FALSE(shown("harleyColourPanel"));
  g->changeStoreOptionsFtn(0);
  EXPECT_TRUE(shown("batPanel"));
  EXPECT_FALSE(shown("unlockBikePannel"));
  ASSERT_TRUE(tap("shirtClicked"));
  EXPECT_FALSE(shown("unlockBikePannel"));
  ASSERT_TRUE(tap("bikeClicked"));
  EXPECT_TRUE(harleyLockShown());
  // Still on the paint tab, so it is the change of bike alone that takes the lock away here.
  ASSERT_TRUE(tap("previousBike"));
  EXPECT_FALSE(shown("unlockBikePannel"));
  EXPECT_FALSE(shown("buyBtn"));
}

TEST_F(Garage, LockedHarleyStaysInTheGarage) {
  enter();
  ASSERT_TRUE(tap("nextBike"));
  ASSERT_TRUE(tap("nextBtnFtn"));
  EXPECT_FALSE(shown("levelSelection"));
  EXPECT_TRUE(shown("warningBox"));
  // Back closes the topmost thing first, so the warning has to go before the key can leave the
  // garage.
  back();
  EXPECT_FALSE(shown("warningBox"));
  EXPECT_EQ(scene(), "bikeSelection") << "the first back only closes the warning";
}

TEST_F(Garage, BackFromLevelSelectionThenToTheMainMenu) {
  enter();
  ASSERT_TRUE(tap("nextBtnFtn"));
  EXPECT_TRUE(shown("levelSelection"));
  EXPECT_FALSE(shown("bikeModels"));
  EXPECT_TRUE(storeBtnHandlers::levelSelectionActive);
  // The name is matched letter for letter, so it has to be spelled just as the game sends it.
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "bike_selected_selecion"), 1);
  // The choices go out as versioned custom events: the heavy bike, the plain bat and the pistol
  // (all "0"), the yellow paint and the first shirt.
  const auto sent = [this](const char* item) { return std::count(analytics.events.begin(), analytics.events.end(), item); };
  EXPECT_EQ(sent("5.1.030"), 3);
  EXPECT_EQ(sent("5.1.03yellow"), 1);
  EXPECT_EQ(sent("5.1.03shirt1"), 1);
  back();
  EXPECT_FALSE(shown("levelSelection"));
  EXPECT_TRUE(shown("bikePanel"));
  EXPECT_TRUE(shown("bikeModels"));
  EXPECT_TRUE(shown("arrowRight"));
  EXPECT_FALSE(storeBtnHandlers::levelSelectionActive);
  EXPECT_EQ(ads.count(platform::AdKind::Interstitial), 0) << "the back key shows no advert";
  back();
  // Gives the scene change asked for by the second back a frame to take place.
  tick();
  EXPECT_EQ(scene(), "mainMenuScreen");
}

TEST_F(Garage, BackButtonOnLevelSelectionAsksForAnAdvert) {
  enter();
  ASSERT_TRUE(tap("nextBtnFtn"));
  // The on-screen button and the back key lead to the same place, but only the button asks for an
  // advert.
  ASSERT_TRUE(tap("levelBack"));
  EXPECT_FALSE(shown("levelSelection"));
  EXPECT_EQ(ads.count(platform::AdKind::Interstitial), 1);
}

TEST_F(Garage, RaceMenuButtonOpensTheGarageOnLevelSelection) {
  // Has to be set before the scene opens, since it decides which screen the garage starts on.
  bikeSelection::backToMode = true;
  enter();
  EXPECT_TRUE(shown("levelSelection"));
  // Coming this way the whole bike canvas is off, so back has to switch on the canvas as well as
  // the panel inside it.
  EXPECT_FALSE(shown("bikeSelectionCanvas"));
  EXPECT_FALSE(shown("bikeModels"));
  EXPECT_TRUE(storeBtnHandlers::levelSelectionActive);
  back();
  EXPECT_TRUE(shown("bikeSelectionCanvas")) << "back shows the bike screen again";
  EXPECT_TRUE(shown("bikePanel"));
  EXPECT_TRUE(shown("bikeModels"));
}

TEST_F(Garage, BlackAndOrangeFollowTheBikeShown) {
  prefs.setString("bikeColor", "black");
  prefs.setString("blackPurchased", "true");
  // Owned already, so the harley's colours are not held back by its lock.
  prefs.setInt("UnlockBike", 1);
  enter();
  ASSERT_TRUE(tap("nextBike"));
  // The swap is written to the stored choice and not just painted on: black on the heavy bike
  // becomes orange on the harley, and the other way round on the way back.
  EXPECT_EQ(prefs.getString("bikeColor"), "orange");
  // Texture names are the bike followed by the colour, as in harley + orange.
  EXPECT_EQ(g->bikeTexture, "harleyorange");
  ASSERT_TRUE(tap("previousBike"));
  EXPECT_EQ(prefs.getString("bikeColor"), "black");
  EXPECT_EQ(g->bikeTexture, "heavyblack");
}

TEST_F(Garage, DressingRepaintsTheShowroomBikeAndRider) {
  prefs.setString("bikeColor", "blue");
  prefs.setString("shirtColor", "shirt4");
  enter();
  auto material = [&](const char* path) {
    eng::Transform* t = g->heavyBike->transform().findDeep(path);
    // A part that is not found gives null, which the first check below catches before any material
    // is read.
    return t ? t->gameObject()->getComponent<eng::MeshRenderer>()->material : nullptr;
  };
  ASSERT_NE(material("bike_crb"), nullptr);
  EXPECT_EQ(material("bike_crb")->mainTexture, eng::Resources::texture("heavyblue"));
  EXPECT_EQ(material("biker_fat-022")->mainTexture, eng::Resources::texture("shirt4"));
  // Every painted part shares the repainted material.
  EXPECT_EQ(material("tank"), material("bike_crb"));
}

TEST_F(Garage, RidersShowTheChosenWeapons) {
  prefs.setInt("batSelect", 1);
  prefs.setInt("pistolSelect", 0);
  enter();
  auto onShow = [&](const char* group) {
    std::string shownItem;
    eng::Transform* t = g->heavyBike->transform().findDeep(group);
    // Joins the names of all items switched on, so the result equals a single name only if exactly
    // one is on; two at once would give something like "axebat" and fail.
    for (eng::Transform* c : t->children())
      if (c->gameObject()->activeSelf()) shownItem += c->gameObject()->name;
    return shownItem;
  };
  EXPECT_EQ(onShow("melee"), "axe");
  EXPECT_EQ(onShow("gun"), "pistol");
  storeBtnHandlers::Instance->changeStoreOptionsFtn(1);
  ASSERT_TRUE(tap("shotGunClicked"));
  EXPECT_EQ(onShow("gun"), "shotgun") << "tried on before it is bought";
  // Cancelling goes back to the stored weapon, pistolSelect 0, because trying one on does not
  // change the choice.
  ASSERT_TRUE(tap("cancelPurchase"));
  EXPECT_EQ(onShow("gun"), "pistol");
}

TEST_F(Garage, CustomisationStepsShowOnePanelAtATime) {
  enter();
  // The paint heading shows exactly while the paint colours do, from the first opening on.
  auto paintHeadingAgreesWithColours = [&] {
    std::vector<eng::Text*> texts;
    // The flag brings in inactive texts as well; the loop then counts only a heading that is
    // really visible.
    obj("garage")->getComponentsInChildren(texts, true);
    bool heading = false;
    for (const eng::Text* t : texts) heading |= t->text == "Bike paint" && t->gameObject()->activeInHierarchy();
    // Equality works both ways: a heading without colours fails, and so do colours without a
    // heading.
    return heading == (shown("heavyColourPanel") || shown("harleyColourPanel"));
  };
  EXPECT_TRUE(paintHeadingAgreesWithColours()) << "first opening";
  struct Step {
    int number;
    const char* shown;
    const char* hidden;
  };
  // Each row names the step number after the call, the panel that must be on and one that must be
  // off. The fifth step ends on the bike's specs, with the last weapon panel closed.
  for (const Step s : {Step{1, "heavyColourPanel", "shirtPanel"}, Step{2, "shirtPanel", "batPanel"},
                       Step{3, "batPanel", "pistolPanel"}, Step{4, "pistolPanel", "batPanel"},
                       Step{5, "bikeSpecs", "pistolPanel"}}) {
    g->NextPlayerCharacteristic();
    EXPECT_EQ(g->characteristicNumber, s.number);
    // activeSelf reads the panel's own switch, whatever the state of its parents.
    EXPECT_TRUE(obj(s.shown)->activeSelf()) << s.number;
    EXPECT_FALSE(obj(s.hidden)->activeSelf()) << s.number;
    EXPECT_TRUE(paintHeadingAgreesWithColours()) << s.number;
  }
}

}  // namespace
