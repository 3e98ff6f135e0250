// The shop: what a fresh profile owns, buying with cash and with an advert, cancelling, the
// back key on a purchase view, and each tab's remembered price.
#include "menu_fixture.h"

#include "game/menus/menuKit.h"

namespace {

using menutest::MenuFixture;

// A test stores its prefs first and then calls enter(), so that the scene starts from them. `shop`
// is null until then, and price() and locked() read through the scene's objects, so neither may be
// used earlier.
struct Shop : MenuFixture {
  weaponHandler* shop = nullptr;
  // Opening the scene again takes the instance afresh, which lets a test enter more than once. The
  // ASSERT leaves only this helper when it fails, not the test that called it.
  void enter() {
    open("bikeSelection");
    shop = weaponHandler::instance;
    ASSERT_NE(shop, nullptr);
  }
  std::string price() const { return shop->priceText->text; }
  // Reads the lock object's own active flag, not whether its panel is open, so items on a tab that
  // is not showing can be checked too.
  bool locked(const eng::Ref<eng::Image>& lock) { return lock->gameObject()->activeSelf(); }
};

TEST_F(Shop, FreshProfileOwnsTheFreeItemsOnly) {
  enter();
  for (const char* key : {"pistolPurchased", "shirt1Purchased", "yellowPurchased"})
    EXPECT_EQ(prefs.getString(key), "true") << key;
  EXPECT_EQ(prefs.getString("shirtColor"), "shirt1");
  EXPECT_EQ(prefs.getString("bikeColor"), "yellow");
  EXPECT_EQ(prefs.getInt("batSelect"), 0);
  EXPECT_EQ(prefs.getInt("pistolSelect"), 0);
  EXPECT_FALSE(locked(shop->pistolLock));
  EXPECT_FALSE(locked(shop->shirtsLock[0]));
  // Starts at 1 because index 0 is the free shirt1, checked just above.
  for (size_t i = 1; i < shop->shirtsLock.size(); ++i) EXPECT_TRUE(locked(shop->shirtsLock[i])) << i;
  for (const auto* lock : {&shop->axeLock, &shop->batYellowLock, &shop->batBlueLock, &shop->batRedLock,
                           &shop->shotgunLock, &shop->missileLock, &shop->greyBikeLock, &shop->redBikeLock,
                           &shop->blueBikeLock, &shop->blackBikeLock, &shop->orangeHarleyLock})
    EXPECT_TRUE(locked(*lock));
}

// Both cases share one set of prefs, so their order matters: the refused purchase runs first and
// leaves the shotgun unowned for the second. One unit short, 49999 stays as it was; 50000 - 50000
// leaves 0.
TEST_F(Shop, ShotgunAtExactlyItsPrice) {
  struct Case {
    int cash;
    bool bought;
  };
  for (const Case c : {Case{49999, false}, Case{50000, true}}) {
    prefs.setInt("cash", c.cash);
    enter();
    storeBtnHandlers::Instance->changeStoreOptionsFtn(1);
    ASSERT_TRUE(tap("shotGunClicked"));
    EXPECT_EQ(price(), "50,000");
    EXPECT_TRUE(shop->gunPanelPurchasing);
    EXPECT_FALSE(shown("nextItem")) << "an unpaid gun cannot leave the garage";
    ASSERT_TRUE(tap("bikeBuyBtn"));
    EXPECT_EQ(prefs.getInt("cash"), c.bought ? 0 : c.cash);
    EXPECT_EQ(prefs.getString("shotgunPurchased"), c.bought ? "true" : "");
    // pistolSelect holds 0 for the pistol, 1 for the shotgun and 2 for the missile; a refused
    // purchase must leave the pistol in hand.
    EXPECT_EQ(prefs.getInt("pistolSelect"), c.bought ? 1 : 0);
    EXPECT_EQ(prefs.getString("shotgunUnlocked"), c.bought ? "true" : "");
    EXPECT_EQ(shown("No_Enough_Cash1"), !c.bought);
    EXPECT_EQ(shown("nextItem"), c.bought);
    EXPECT_EQ(locked(shop->shotgunLock), !c.bought);
  }
}

// The profile already owns and wears shirt3, which tells the two possible outcomes apart:
// cancelling goes to shirt1, not to the shirt worn before.
TEST_F(Shop, CancellingAnUnownedShirtPutsShirtOneBackOn) {
  prefs.setString("shirt3Purchased", "true");
  prefs.setString("shirtColor", "shirt3");
  enter();
  ASSERT_TRUE(tap("shirtClicked"));
  ASSERT_TRUE(tapIn("shirtPanel", "shirt7"));
  EXPECT_TRUE(shop->purchasingCostume);
  EXPECT_EQ(storeBtnHandlers::Instance->bikerTexture, "shirt7") << "tried on at once";
  ASSERT_TRUE(tap("cancelPurchase"));
  EXPECT_EQ(prefs.getString("shirtColor"), "shirt1");
  EXPECT_EQ(storeBtnHandlers::Instance->bikerTexture, "shirt1");
  EXPECT_FALSE(shop->purchasingCostume);
  EXPECT_TRUE(shown("nextItem"));
  EXPECT_EQ(price(), "");
}

TEST_F(Shop, AxeBoughtThenBackEquipsTheBatAgain) {
  // The axe costs 10000, so 12000 leaves 2000. The same 2000 at the end shows that choosing the
  // owned axe again charges nothing.
  prefs.setInt("cash", 12000);
  enter();
  storeBtnHandlers::Instance->changeStoreOptionsFtn(0);
  ASSERT_TRUE(tap("axeClicked"));
  ASSERT_TRUE(tap("bikeBuyBtn"));
  EXPECT_EQ(prefs.getInt("cash"), 2000);
  EXPECT_EQ(prefs.getInt("batSelect"), 1);
  back();
  EXPECT_EQ(prefs.getInt("batSelect"), 0) << "back on a purchase view selects the bat";
  EXPECT_EQ(prefs.getString("axePurchased"), "true");
  EXPECT_EQ(scene(), "bikeSelection");
  ASSERT_TRUE(tap("axeClicked"));
  EXPECT_EQ(price(), "") << "owned now: no price";
  EXPECT_EQ(prefs.getInt("batSelect"), 1);
  EXPECT_EQ(prefs.getInt("cash"), 2000);
}

TEST_F(Shop, OwnedLongBatClearsTheTabsPrice) {
  prefs.setString("redBatPurchased", "true");
  enter();
  storeBtnHandlers::Instance->changeStoreOptionsFtn(0);
  // The unowned blue bat comes first to give the tab a price; without it, the empty price at the
  // end would prove nothing.
  ASSERT_TRUE(tapIn("batPanel", "blueBat"));
  EXPECT_EQ(price(), "16000");
  ASSERT_TRUE(tapIn("batPanel", "redBat"));
  EXPECT_EQ(prefs.getInt("batSelect"), 2);
  EXPECT_EQ(prefs.getString("batColor"), "redBat");
  EXPECT_FLOAT_EQ(shop->batDamage->fillAmount(), weaponHandler::kRedBat.damage);
  // Leaving for the guns and coming back makes the bat tab show its remembered price, which the
  // owned red bat must have cleared.
  storeBtnHandlers::Instance->changeStoreOptionsFtn(1);
  storeBtnHandlers::Instance->changeStoreOptionsFtn(0);
  EXPECT_EQ(price(), "");
  EXPECT_FALSE(shown("cart"));
  EXPECT_TRUE(shown("nextItem"));
}

TEST_F(Shop, AdvertGrantsTheSelectedColourForFree) {
  // Far below the price of 4000, so only the advert can have granted the colour.
  prefs.setInt("cash", 100);
  enter();
  ASSERT_TRUE(tap("bikeClicked"));
  ASSERT_TRUE(tapIn("heavyColourPanel", "blue"));
  EXPECT_EQ(price(), "4000");
  ASSERT_TRUE(tap("buyItemAd"));
  // SetUp puts _ID at -1, so this value comes from the tap.
  EXPECT_EQ(RewardManager::_ID, RewardManager::kShopItem);
  EXPECT_EQ(prefs.getString("bluePurchased"), "true");
  EXPECT_EQ(prefs.getString("bikeColor"), "blue");
  EXPECT_EQ(prefs.getInt("ownBikeCostume"), 1);
  EXPECT_EQ(prefs.getInt("cash"), 100);
  EXPECT_FALSE(locked(shop->blueBikeLock));
  EXPECT_FALSE(locked(shop->blueHarleyLock)) << "one key for both bikes' blue";
}

TEST_F(Shop, MarksFollowTheStoredChoices) {
  prefs.setInt("pistolSelect", 2);
  prefs.setInt("batSelect", 2);
  prefs.setString("batColor", "blueBat");
  enter();
  // Finds a mark by the name of the tile it sits on. An item missing from the bar gives a default
  // Color.
  auto markOf = [&](const weaponHandler::Bar& bar, std::string_view item) {
    for (const auto& m : bar)
      if (m->transform().parent()->gameObject()->name == item) return m->color;
    return eng::Color{};
  };
  EXPECT_EQ(markOf(shop->pistolBarImage, "missile"), shop->green);
  EXPECT_EQ(markOf(shop->pistolBarImage, "pistol"), shop->white);
  // batSelect 2 stands for the long bats as a group; batColor picks which of them is marked.
  EXPECT_EQ(markOf(shop->batBarImage, "blueBat"), shop->green);
  // No shirt was stored here, so this mark comes from the fresh profile's default.
  EXPECT_EQ(markOf(shop->bikerBarImage, "shirt1"), shop->green);
}

TEST(ShopPrices, PriceTextsReadAsWholeNumbers) {
  struct Case {
    const char* text;
    int value;
  };
  // Currency sign, space and thousands comma are skipped, so "$ 1,500" reads as 1500. Text without
  // a number gives -1, which cannot be confused with a price of 0.
  for (const Case c : {Case{"50,000", 50000}, Case{"$ 1,500", 1500}, Case{"4000", 4000}, Case{"", -1},
                       Case{"free", -1}})
    EXPECT_EQ(menus::parsePrice(c.text), c.value) << c.text;
}

}  // namespace
