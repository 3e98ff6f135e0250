// The weapon HUD's boost and shield buttons and the supply panels: what they spend, when they
// pause the race, what buying with cash or an advert gives, and how the back key treats them.
#include "combat/combat_fixture.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/searchInapp.h"

namespace combattest {
namespace {

using Supplies = CombatFixture;

// The stock must be in the preferences before race(), since the bar's step count, startedValue, is
// checked at 3 straight after the start. That count is the divisor for each later step of the bar.
TEST_F(Supplies, EachBoostEmptiesItsShareOfTheBarAndABoughtOneRefillsIt) {
  prefs.setInt("boosts", 3);
  prefs.setInt("cash", 800);
  race();
  ASSERT_TRUE(w->boostFG);
  EXPECT_EQ(weaponAI::startedValue, 3);
  // With three boosts, the taps leave the bar at 2/3, 1/3 and 0 while the stored count goes 2, 1,
  // 0. The booster's counter shows that each tap starts one boost.
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(tapButton("boostBtn"));
    EXPECT_EQ(booster->started, i);
    EXPECT_NEAR(w->boostFG->fillAmount(), 1 - i / 3.0f, 1e-5f);
    EXPECT_EQ(prefs.getInt("boosts"), 3 - i);
  }
  EXPECT_EQ(prefs.getInt("boost/timerUsed"), 3);

  ASSERT_TRUE(tapButton("boostBtn"));  // none left: the boost panel over the paused race
  EXPECT_EQ(booster->started, 3);
  EXPECT_TRUE(weaponAI::boostBundleOpened);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(w->totalCoinsText->text, "800");

  // The price is 500, so 800 falls to 300. The one boost bought is measured against a new step
  // count of 1, which is why the bar reads full and not one third.
  ASSERT_TRUE(tapButton("boost_coin"));
  EXPECT_EQ(prefs.getInt("cash"), 300);
  EXPECT_EQ(heavyBikeTurnControls::score, 300);  // the running balance pays too
  EXPECT_EQ(prefs.getInt("boosts"), 1);
  EXPECT_FLOAT_EQ(w->boostFG->fillAmount(), 1);
  EXPECT_FALSE(weaponAI::boostBundleOpened);
  EXPECT_FALSE(shown(w->boostPanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(weaponAI::startedValue, 1);  // the bar is one step now
}

// Each refusal is set up alone and undone before the next, so no condition can hide behind
// another. The last click changes nothing but succeeds, which proves that the three conditions
// blocked the earlier ones. BoostClick() is called directly, so the refusal has to come from the
// method and not from a disabled button.
TEST_F(Supplies, BoostIsIgnoredOutsideIdleDuringABoostAndInFlight) {
  prefs.setInt("boosts", 5);
  race();
  heavyBikeTurns::boostbool = true;
  w->BoostClick();
  heavyBikeTurns::boostbool = false;
  bike->flyoverStart = true;
  w->BoostClick();
  bike->flyoverStart = false;
  endlessmodeGraphics::gameMode = "Pause";
  w->BoostClick();
  endlessmodeGraphics::gameMode = "Idle";
  EXPECT_EQ(booster->started, 0);
  EXPECT_EQ(prefs.getInt("boosts"), 5);
  w->BoostClick();
  EXPECT_EQ(booster->started, 1);
}

// Three clicks cover three outcomes: with a shield up nothing is spent and no panel opens, with
// one in stock it goes from 1 to 0 and is counted as used, and with an empty stock the panel
// opens.
TEST_F(Supplies, ShieldButtonSpendsAShieldOnlyWhenNoneIsUp) {
  prefs.setInt("shields", 1);
  race();
  heavyBikeTurns::shieldOn = true;
  w->shieldBtnClicked();
  EXPECT_EQ(prefs.getInt("shields"), 1);
  EXPECT_FALSE(heavyBikeTurns::activateShield);
  EXPECT_FALSE(weaponAI::shieldBundleOpened);

  heavyBikeTurns::shieldOn = false;
  w->shieldBtnClicked();
  EXPECT_EQ(prefs.getInt("shields"), 0);
  EXPECT_EQ(prefs.getInt("shieldUsed"), 1);
  EXPECT_TRUE(heavyBikeTurns::activateShield);

  // The flag is cleared by hand because the previous click raised it; otherwise the last check
  // could not tell whether the empty click had raised it again. The volume starts at 0.4 so that a
  // reading of 1 can only come from the click.
  heavyBikeTurns::activateShield = false;
  eng::AudioListener::setVolume(0.4f);
  w->shieldBtnClicked();  // none left: the shield panel, with the sound on full
  EXPECT_TRUE(weaponAI::shieldBundleOpened);
  EXPECT_EQ(eng::AudioListener::volume(), 1);
  EXPECT_FALSE(heavyBikeTurns::activateShield);
}

TEST_F(Supplies, BackKeyClosesTheAmmunitionAndMissilePanelsWithoutPausing) {
  // Selection 0 draws on "ammos" and 2 on "missile". Both stocks are emptied on each pass, and
  // race() starts afresh so that the new selection applies.
  for (int gun : {0, 2}) {
    SCOPED_TRACE(gun == 0 ? "rounds" : "missiles");
    prefs.setInt("pistolSelect", gun);
    prefs.setInt("ammos", 0);
    prefs.setInt("missile", 0);
    race();
    w->WeaponFire();
    ASSERT_TRUE(weaponAI::ammoBundleOpened || weaponAI::missileBundleOpened);
    key(eng::Key::Escape);
    EXPECT_FALSE(weaponAI::ammoBundleOpened || weaponAI::missileBundleOpened);
    EXPECT_FALSE(shown(w->ammoPanel) || shown(w->missilePanel));
    // One press must do one job: the Escape that closes the panel must not also reach the pause
    // menu.
    EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
    EXPECT_FALSE(endlessmodeGraphics::instance->pausePanel->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1);
  }
}

TEST_F(Supplies, BoostAdvertResumesTheRaceButTheBackKeyStillClosesPanels) {
  prefs.setInt("boosts", 0);
  race();
  w->BoostClick();
  ASSERT_TRUE(weaponAI::boostBundleOpened);
  // No outcome is queued, so the advert double pays out and the stock goes from 0 to 1.
  ASSERT_TRUE(tapButton("watchBoostAd"));
  EXPECT_EQ(prefs.getInt("boosts"), 1);
  EXPECT_FALSE(shown(w->boostPanel));
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_TRUE(weaponAI::boostBundleOpened);  // until a panel is closed
  EXPECT_TRUE(shown(w->cashBg));

  // The flag left set by the advert uses up this press, which also clears the cash background.
  key(eng::Key::Escape);
  EXPECT_FALSE(endlessmodeGraphics::instance->pausePanel->activeSelf());
  EXPECT_FALSE(weaponAI::boostBundleOpened);
  EXPECT_FALSE(shown(w->cashBg));
  key(eng::Key::Escape);  // now the back key pauses
  EXPECT_TRUE(endlessmodeGraphics::instance->pausePanel->activeSelf());
}

TEST_F(Supplies, AmmunitionAdvertAddsThreeRoundsAndLeavesThePanelOpen) {
  prefs.setInt("ammos", 0);
  race();
  w->WeaponFire();
  // The queued outcome serves the first tap only; the second finds the queue empty and is
  // rewarded.
  ads.outcomes.push_back(platform::AdOutcome::Skipped);
  ASSERT_TRUE(tapButton("watchAmmoAd"));
  EXPECT_EQ(prefs.getInt("ammos"), 0);  // a skipped advert earns nothing
  ASSERT_TRUE(tapButton("watchAmmoAd"));
  EXPECT_EQ(prefs.getInt("ammos"), 3);
  EXPECT_FALSE(shown(w->bulletBundel));
  EXPECT_TRUE(weaponAI::ammoBundleOpened);
  EXPECT_EQ(eng::Time::timeScale(), 0);
}

// The order matters: the advert leaves the panel open for Return to buy from, while the purchase
// closes it. Rounds go 0, 3, 13 and the cash goes from 500 to 0.
TEST_F(Supplies, PanelKeysBuyAndAskForTheAdvert) {
  prefs.setInt("ammos", 0);
  prefs.setInt("cash", 500);
  race();
  w->WeaponFire();
  key(eng::Key::Tab);
  EXPECT_EQ(prefs.getInt("ammos"), 3);
  key(eng::Key::Return);
  EXPECT_EQ(prefs.getInt("ammos"), 13);
  EXPECT_EQ(prefs.getInt("cash"), 0);
  EXPECT_FALSE(weaponAI::ammoBundleOpened);
}

TEST_F(Supplies, BoostAndShieldKeysPressTheirButtonsOnlyWhileRacing) {
  prefs.setInt("boosts", 2);
  prefs.setInt("shields", 2);
  race();
  // The same two keys are tried paused and then resumed, so only the pause can explain the
  // difference.
  endlessmodeGraphics::instance->Paused();
  key(eng::Key::B);
  key(eng::Key::V);
  EXPECT_EQ(booster->started, 0);
  EXPECT_EQ(prefs.getInt("shields"), 2);
  endlessmodeGraphics::instance->resumeFtn();
  key(eng::Key::B);
  key(eng::Key::V);
  EXPECT_EQ(booster->started, 1);
  EXPECT_EQ(prefs.getInt("shields"), 1);
}

TEST_F(Supplies, CashPurchases) {
  race();
  const struct {
    const char* button;
    const char* entry;
    int cash;
    int gained;
  } cases[] = {
      {"bullet_coin", "ammos", 500, 10}, {"missile_coin", "missile", 700, 5},
      {"shield_coin", "shields", 1000, 1}, {"bullet_coin", "ammos", 499, 0},
  };
  // The race is started once, so stocks carry over between rows and only the difference is
  // checked: rounds go from 20 to 30, then stay at 30 in the last row. Cash of 500 is just enough
  // and 499 just too little.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    prefs.setInt("cash", c.cash);
    const int before = prefs.getInt(c.entry);
    // No panel has been opened here, so the button is looked up among inactive objects and clicked
    // directly; tapButton() presses only buttons that can interact.
    engine->findIncludingInactive(c.button)->getComponent<eng::Button>()->click();
    EXPECT_EQ(prefs.getInt(c.entry) - before, c.gained);
    EXPECT_EQ(prefs.getInt("cash"), c.gained ? c.cash - 500 : c.cash);
  }
}

TEST_F(Supplies, SlowMotionChargesForCashCloseTheCamerasOffer) {
  prefs.setInt("timers", 0);
  prefs.setInt("cash", 600);
  race();
  PhycamViews* views = PhycamViews::instance;
  ASSERT_NE(views, nullptr);
  views->SlowMotion();  // none left: the camera's offer over the paused race
  ASSERT_TRUE(PhycamViews::slowBundleOpened);
  ASSERT_TRUE(tapButton("timer_coin"));
  EXPECT_EQ(prefs.getInt("timers"), 3);
  EXPECT_EQ(prefs.getInt("cash"), 100);
  EXPECT_FALSE(PhycamViews::slowBundleOpened);
  EXPECT_FLOAT_EQ(views->timerFG->fillAmount(), 1);
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

// The balance is set to match the stored cash, so both should fall from 900 to 400. The position
// is read before the click, because the purchase itself moves the bike 20 further along the road.
TEST_F(Supplies, HelmetPackFromTheHelmetPanelRestartsTheRider) {
  prefs.setInt("helmets", 0);
  prefs.setInt("cash", 900);
  race();
  heavyBikeTurnControls::score = 900;
  endlessmodeGraphics::gameMode = "Revival";
  const float z = bikePos().z;
  engine->findIncludingInactive("helmet_coin")->getComponent<eng::Button>()->click();
  EXPECT_EQ(prefs.getInt("cash"), 400);
  EXPECT_EQ(heavyBikeTurnControls::score, 400);
  EXPECT_EQ(prefs.getInt("helmets"), 1);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_NEAR(bikePos().z, z + 20, 0.01f);
}

TEST_F(Supplies, HudShowsOnlyWhileTheRaceRunsWithTheLoadoutsButtons) {
  prefs.setInt("pistolSelect", 2);
  prefs.setInt("batSelect", 1);
  prefs.setInt("missile", 7);
  // The race is loaded without race(), which would run past the opening move and miss the hidden
  // HUD.
  loadRace();
  weaponAI* weapons = weaponAI::instance;
  frames(1);
  EXPECT_FALSE(shown(weapons->canvas));  // the opening camera move
  tiltControl::startTiltAfterCam = true;
  frames(6);
  EXPECT_TRUE(shown(weapons->canvas));
  EXPECT_TRUE(shown(weapons->boostBG));
  EXPECT_EQ(weapons->bullets->text, "7");
  EXPECT_EQ(weapons->bulletBtnBG->sprite, weapons->missileBtn);
  EXPECT_EQ(weapons->axeLeft->sprite, weapons->axeLeftSprite);
  EXPECT_FALSE(shown(weapons->carHitHolder));
  heavyBikeTurnControls::isdead = true;
  frames(1);
  EXPECT_FALSE(shown(weapons->canvas));
}

// The empty scene has no race in it, so buying takes 500 from the stored cash, 1200 to 700, and
// leaves the running balance at its marker value of 77.
TEST(SearchInapp, OutsideARaceOnlyTheEntriesChange) {
  platform::MemoryPreferenceStore prefs;
  auto* saved = platform::services().prefs;
  platform::services().prefs = &prefs;
  eng::Engine e;
  e.scenes().registerScene("bikeSelection", 2, [](eng::Engine&) {});
  e.scenes().load("bikeSelection");
  e.tick(1 / 60.f);
  prefs.setInt("cash", 1200);
  heavyBikeTurnControls::score = 77;
  EXPECT_TRUE(searchInapp::buy("helmets", 2));
  EXPECT_EQ(prefs.getInt("helmets"), 2);
  EXPECT_EQ(prefs.getInt("cash"), 700);
  EXPECT_EQ(heavyBikeTurnControls::score, 77);
  // The services outlive this test but the store is a local, so the old pointer must go back
  // before it is destroyed. The checks above are all EXPECT, so a failed one cannot skip this
  // line.
  platform::services().prefs = saved;
}

}  // namespace
}  // namespace combattest
