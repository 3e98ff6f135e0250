// Revival: the hand-over from a death, the countdown ring, helmets, the helmet panel and the
// rewarded continue; and the health bar.
#include "race_fixture.h"
#include "game/services/adComponents.h"

#include "engine/ui/ui.h"
#include "game/rider/fillingSprite.h"
#include "game/rider/playerHealthBar.h"

namespace {

using platform::AdOutcome;
using racetest::RaceFixture;

// Follows a rider's death through its possible ends, then checks the health bar. With a helmet in
// stock a ring fills for three seconds, and the player spends a helmet or falls through to
// GameOver and its advert offer. Without one, the first death of a race gives a helmet, while
// later deaths open a helmet panel that holds the ring still. Each way back into the race returns
// to Idle and puts the bike 20 units further along. The stock lives in prefs, while reviveCounter
// and the mode are static and shared with the rest of the race.
struct Revival : RaceFixture {
  // A rider death while racing, as the rider controller reports it.
  void die() {
    // Both values are set before the call, as the hand-over depends on the mode: revivePlayer()
    // opens nothing in Pause, LevelComplete or GameOver.
    heavyBikeTurnControls::isdead = true;
    endlessmodeGraphics::gameMode = "Revival";
    g->revivePlayer();
  }
  eng::Image* ring() { return reviver->imageRefill.get(); }
};

// The free helmet brings the stock from 0 to 1, and the button spends it at once. The bike goes
// from -500 to -480, and both time settings must be back to normal for the race to run on
// properly.
TEST_F(Revival, FirstDeathWithNoHelmetsGivesOneAndTheHelmetButtonRevives) {
  prefs.setInt("helmets", 0);
  build(3, -500);
  racing();
  die();
  EXPECT_EQ(prefs.getInt("helmets"), 1);
  EXPECT_EQ(endlessmodeGraphics::reviveCounter, 1);
  EXPECT_TRUE(shown(g->canvas));
  tick();
  EXPECT_EQ(obj("helmetsText")->getComponent<eng::Text>()->text, "1X");

  ASSERT_TRUE(touch("revival"));
  EXPECT_EQ(prefs.getInt("helmets"), 0);
  EXPECT_EQ(prefs.getInt("helmetUsed"), 1);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_FLOAT_EQ(bikeZ(), -480);
  EXPECT_FALSE(shown(g->canvas));
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
}

// The gift tops up an empty stock only, so a player with four helmets neither gains nor loses one
// by dying.
TEST_F(Revival, FirstDeathKeepsAStockAboveOne) {
  prefs.setInt("helmets", 4);
  build(3);
  racing();
  die();
  EXPECT_EQ(prefs.getInt("helmets"), 4);
}

TEST_F(Revival, SecondDeathWithNoHelmetsOpensTheHelmetPanelAndTheRingWaits) {
  prefs.setInt("helmets", 0);
  build(3);
  racing();
  die();
  ASSERT_TRUE(tap("revival"));  // spends the free helmet
  ASSERT_EQ(prefs.getInt("helmets"), 0);

  die();
  EXPECT_EQ(prefs.getInt("helmets"), 0);
  EXPECT_TRUE(revivePlayer::stopTimer);
  EXPECT_TRUE(shown(reviver->bundlePanel));
  EXPECT_FALSE(shown(g->canvas)) << "the ring and its helmet button behind the helmet panel";
  EXPECT_FALSE(shown("helmetBtn"));
  EXPECT_TRUE(eng::AudioListener::paused());
  // Five seconds is longer than the ring's three, so a countdown still running behind the panel
  // would have ended the race by now.
  seconds(5);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
  EXPECT_FLOAT_EQ(ring()->fillAmount(), 0);

  // Closing the panel gives up: the revive offer follows.
  ASSERT_TRUE(tap("closeBundleFtn"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "GameOver");
  EXPECT_TRUE(shown(g->rewardIntersitialPanal));
  EXPECT_FALSE(shown(reviver->bundlePanel));
  EXPECT_FALSE(eng::AudioListener::paused());
}

TEST_F(Revival, HelmetPanelAdvertEarnsAHelmetThatRevives) {
  prefs.setInt("helmets", 0);
  // Set ahead of build(), which leaves the counter alone. With 0 here the death would hand out the
  // free helmet and the panel would never open.
  endlessmodeGraphics::reviveCounter = 1;  // not the race's first death
  build(3);
  racing();
  die();
  // The skipped advert earns nothing and the panel stays usable. The next one has no queued
  // outcome and counts as watched.
  ads.outcomes.push_back(AdOutcome::Skipped);
  ASSERT_TRUE(touch("helmetAd"));
  EXPECT_EQ(prefs.getInt("helmets"), 0);
  ASSERT_TRUE(touch("helmetAd"));
  EXPECT_EQ(prefs.getInt("helmets"), 1);
  EXPECT_TRUE(shown(reviver->helmetBundel));
  // The helmet panel covers the revival canvas: the earned helmet is spent from the panel.
  ASSERT_TRUE(touch("revival"));
  EXPECT_FALSE(shown(reviver->bundlePanel));
  EXPECT_FALSE(shown(reviver->helmetBundel));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_EQ(prefs.getInt("helmets"), 0);
  EXPECT_FALSE(revivePlayer::stopTimer);
}

// A helmet costs 500, taken from the stored cash and from the running balance alike, so 600
// becomes 100 in both. If only one were charged, the next write of the balance to "cash" would
// undo the payment.
TEST_F(Revival, HelmetPanelSellsAHelmetForCashFromStoreAndRunningBalance) {
  prefs.setInt("helmets", 0);
  prefs.setInt("cash", 600);
  heavyBikeTurnControls::score = 600;
  endlessmodeGraphics::reviveCounter = 1;
  build(3, -700);
  racing();
  die();
  ASSERT_TRUE(tap("buyHelmetsWithCash"));
  EXPECT_EQ(prefs.getInt("cash"), 100);
  EXPECT_EQ(heavyBikeTurnControls::score, 100);
  EXPECT_EQ(prefs.getInt("helmets"), 1);  // the pack; the restart spends none
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_FLOAT_EQ(bikeZ(), -680);

  die();
  // The bought helmet is still in stock, so this death opened the ring. Emptying the stock and
  // calling again takes the other branch without a further purchase or ride.
  prefs.setInt("helmets", 0);
  g->revivePlayer();  // straight to the helmet panel
  ASSERT_TRUE(tap("buyHelmetsWithCash"));  // 100 cash is not enough
  EXPECT_TRUE(shown(g->notEnoughCash));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
}

// At a scale of 0.2 the 2.9 seconds are only 0.58 of game time, which would fill the ring to about
// 0.19. The expected 0.97 proves that it runs on real time. Another 0.15 passes the three-second
// mark, and no helmet is spent by letting it expire.
TEST_F(Revival, RingExpiresAfterThreeSecondsOfRealTimeInSlowMotion) {
  prefs.setInt("helmets", 2);
  build(3);
  racing();
  die();
  eng::Time::setTimeScale(0.2f);
  seconds(2.9f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
  EXPECT_NEAR(ring()->fillAmount(), 2.9f / 3, 0.02f);
  seconds(0.15f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "GameOver");
  EXPECT_FLOAT_EQ(ring()->fillAmount(), 1);
  EXPECT_FALSE(shown(g->canvas));
  EXPECT_TRUE(shown(g->rewardIntersitialPanal));
  EXPECT_EQ(prefs.getInt("helmets"), 2);
}

TEST_F(Revival, RingStartsAfreshOnTheNextDeath) {
  prefs.setInt("helmets", 5);
  build(3);
  racing();
  die();
  seconds(2);
  ASSERT_TRUE(tap("revival"));
  seconds(10);  // a long ride: the ring's clock must not count it
  die();
  tick();
  // A fill of 0.05 is 0.15 seconds of the countdown, room for the one frame since the death but
  // not for the two seconds of the first one.
  EXPECT_LT(ring()->fillAmount(), 0.05f);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Revival");
}

TEST_F(Revival, RewardedContinueSpendsNoHelmet) {
  prefs.setInt("helmets", 2);
  build(3, -600);
  racing();
  die();
  seconds(3.1f);
  ASSERT_EQ(endlessmodeGraphics::gameMode, "GameOver");
  ASSERT_TRUE(shown(g->rewardIntersitialPanal));

  // The offer counts down from 4 and shows its advert by itself five seconds after it opened.
  auto* offer = g->rewardIntersitialPanal->getComponent<RewardIntersitialAdController>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->timerchangeTxt->text, "Your Ad Begins In 4");
  ads.outcomes.push_back(AdOutcome::Skipped);
  // The two waits add up to 5.1 seconds, so the text is seen at 0 before any advert has been
  // shown, and then the advert comes by itself.
  seconds(4.5f);
  EXPECT_EQ(offer->timerchangeTxt->text, "Your Ad Begins In 0");
  EXPECT_EQ(ads.count(platform::AdKind::RewardedInterstitial), 0);
  seconds(0.6f);
  EXPECT_EQ(ads.count(platform::AdKind::RewardedInterstitial), 1);
  EXPECT_FALSE(shown(reviver->Continue));  // skipped: nothing earned
  EXPECT_EQ(prefs.getInt("helmets"), 2);

  // Opened again, the next advert is watched to the end.
  g->rewardIntersitialPanal->setActive(false);
  g->rewardIntersitialPanal->setActive(true);
  // Reopening the panel starts its countdown over, hence the full wait again. The watched advert
  // adds a helmet, 2 + 1 = 3, and the continue that follows leaves all three in stock and does not
  // count as a helmet used.
  seconds(5.1f);
  EXPECT_EQ(prefs.getInt("helmets"), 3);
  EXPECT_TRUE(shown(reviver->Continue));
  EXPECT_FALSE(shown(g->rewardIntersitialPanal));
  ASSERT_TRUE(tap("RevivePlayerNow"));
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  EXPECT_EQ(prefs.getInt("helmets"), 3);
  EXPECT_EQ(prefs.getInt("helmetUsed"), 0);
  EXPECT_FLOAT_EQ(bikeZ(), -580);
  EXPECT_FALSE(shown(reviver->Continue));  // one continue per advert
}

// The stock is empty and the counter at 0, the very state in which a death would give a helmet, so
// a missing mode check would show in the stock, the counter or a panel.
TEST_F(Revival, ADeathOutsideIdleOpensNothing) {
  for (const char* mode : {"Pause", "LevelComplete", "GameOver"}) {
    prefs.setInt("helmets", 0);
    build(3);
    endlessmodeGraphics::gameMode = mode;
    g->revivePlayer();
    EXPECT_FALSE(shown(g->canvas)) << mode;
    EXPECT_FALSE(shown(reviver->bundlePanel)) << mode;
    EXPECT_EQ(endlessmodeGraphics::reviveCounter, 0) << mode;
    EXPECT_EQ(prefs.getInt("helmets"), 0) << mode;
  }
}

TEST_F(Revival, RivalsDropBackThenCloseUp) {
  build(3, -400);
  eng::GameObject* left = engine->createObject("opponentTallguys left");
  eng::GameObject* right = engine->createObject("opponentFatguy right");
  left->transform().setPosition({1, 0.3f, -380});
  right->transform().setPosition({4.7f, 0.3f, -390});
  reviver->leftBike = left;
  reviver->rightBike = right;
  racing();
  prefs.setInt("helmets", 3);
  die();
  ASSERT_TRUE(tap("revival"));
  // The revival moves the bike from -400 to -380, and the rivals are placed 200 behind that new
  // position, not behind the place of the crash. Both land at the same z although they started ten
  // units apart.
  EXPECT_FLOAT_EQ(left->transform().position().z, -380 - 200);
  EXPECT_FLOAT_EQ(left->transform().position().x, 0.95f);
  EXPECT_FLOAT_EQ(right->transform().position().z, -380 - 200);
  EXPECT_FLOAT_EQ(right->transform().position().y, 0.3f);
  seconds(2.6f);
  // The gap is measured from where the bike is now, so the rivals have closed up from 200 to 100
  // behind it within the 2.6 seconds.
  EXPECT_FLOAT_EQ(left->transform().position().z, bikeZ() - 100);
  EXPECT_FLOAT_EQ(right->transform().position().x, 4.7f);
}

// ---- Health bar -----------------------------------------------------------------------------

TEST(HealthBar, HealthShownForHitsTaken) {
  // Health is 3 minus the hits, held between 0 and 3. The entries belong to the counts -1 to 4,
  // which is why the index is c + 1.
  const int shown[] = {3, 3, 2, 1, 0, 0};
  for (int c = -1; c <= 4; ++c) EXPECT_EQ(playerHealthBar::healthFor(c), shown[c + 1]) << c;
}

using HealthBarHud = RaceFixture;

// One unit of z is one metre, so 500 m left at -800 corresponds to a finish at z -300.
TEST_F(HealthBarHud, FiveHundredMetresToTheFinishOfLevelOneFromMinus800) {
  build(1, -800);
  eng::GameObject* finish = engine->createObject("levelClear");
  finish->tag = "Finish";
  auto* hb = engine->findObjectOfType<playerHealthBar>(true);
  ASSERT_NE(hb, nullptr);
  seconds(1.2f);
  EXPECT_FLOAT_EQ(hb->distance, 500);
  EXPECT_FLOAT_EQ(playerHealthBar::Remainingdistance, 500);
  EXPECT_EQ(hb->distanceText->text, "500 m");
  EXPECT_EQ(hb->speedText->text, "0Km/h");
}

TEST_F(HealthBarHud, SliderFollowsHitsAndDeath) {
  build(1, -800);
  auto* hb = engine->findObjectOfType<playerHealthBar>(true);
  tick();
  EXPECT_FLOAT_EQ(hb->healthSlider->value(), 3);
  // Death empties the slider by itself, with no hit set here. Clearing the level then hides the
  // whole bar, even with the rider still marked as dead.
  heavyBikeTurnControls::isdead = true;
  tick();
  EXPECT_FLOAT_EQ(hb->healthSlider->value(), 0);
  heavyBikeTurnControls::levelClear = true;
  tick();
  EXPECT_FALSE(hb->gameObject()->activeInHierarchy());
}

}  // namespace
