// The spin wheel: its tickets, the swipe rule, the prize rules, and whole spins of the real strip
// in the main menu and of a one-tile fixture.
#include "services_fixture.h"

#include "engine/physics/physics.h"
#include "game/menus/resetDailySpin.h"

namespace {

using namespace servicestest;
namespace key = profile::key;

// The names with two keywords pin which one decides: "timer boost" pays boosts and not timers, and
// "cashShield" pays cash and not shields. "mystery" must give an empty result.
TEST(SpinPrizes, KindByNameAndAmountByChildName) {
  struct Case {
    const char* name;
    const char* key;  // nullptr: pays nothing
  };
  for (const Case c : {Case{"boost", "boosts"}, Case{"timer boost", "boosts"}, Case{"bullet", "ammos"},
                       Case{"timer", "timers"}, Case{"helmet", "helmets"}, Case{"cashShield", "cash"},
                       Case{"shield", "shields"}, Case{"mystery", nullptr}}) {
    const auto k = resetDailySpin::prizeKey(c.name);
    // value_or turns a missing key into "none", so a kind that is not recognised shows up as a
    // readable mismatch.
    if (c.key) EXPECT_EQ(k.value_or("none"), c.key) << c.name;
    else EXPECT_FALSE(k) << c.name;
  }
  EXPECT_EQ(resetDailySpin::prizeAmount("500"), 500);
  // The whole text has to be an integer that fits: the cases are empty, a trailing letter, a word,
  // a decimal, and eleven digits, which is beyond a 32-bit int.
  for (const char* bad : {"", "5x", "five", "1.5", "99999999999"}) EXPECT_FALSE(resetDailySpin::prizeAmount(bad)) << bad;
  EXPECT_EQ(resetDailySpin::wonMessage("cash", 500), "You have won 500 Coins !!");
  EXPECT_EQ(resetDailySpin::wonMessage("boost", 2), "You have won 2 boost!!");
}

struct SpinWheel : ServicesFixture {
  resetDailySpin* spin = nullptr;
  // The profile is written before the scene opens, so whatever the menu reads while it starts
  // already sees these tickets and dates.
  void openWheel(int tickets) {
    svc.prefs.setInt(key::tickets, tickets);
    setDate(key::lastPlayed, t0);  // no daily ticket today
    setDate(key::nextDate, t0 + days{1});
    open("mainMenuScreen");
    ASSERT_TRUE(tap("dailyBonus"));
    tick();
    spin = engine->findObjectOfType<resetDailySpin>();
    ASSERT_NE(spin, nullptr);
  }
  float stripSpeed() { return spin->getComponent<eng::RigidBody>()->speed(); }
  // bonusGiven is the busy flag, raised when a spin starts and dropped once the wheel is idle
  // again. The loop also ends after 3600 ticks, so a caller has to check the flag itself
  // afterwards.
  void untilIdle() {
    for (int i = 0; i < 60 * 60 && MainMenuScript::bonusGiven; ++i) tick();
  }
};

TEST_F(SpinWheel, OneTicketOneSpinThenTheNoTicketPanel) {
  openWheel(1);
  ASSERT_TRUE(tap("startSpinner"));
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 0);
  EXPECT_EQ(svc.prefs.getInt(key::ticketUsed), 1);
  EXPECT_TRUE(MainMenuScript::bonusGiven);
  // A button spin right after start-up has the plain launch: swipe strength 1.
  EXPECT_EQ(spin->swipeValue, 1);
  EXPECT_NEAR(spin->getComponent<eng::RigidBody>()->velocity().x, spin->velocity + 1.0f / 3, 1e-4);
  ASSERT_TRUE(tap("startSpinner"));  // rolling: ignored
  EXPECT_EQ(svc.prefs.getInt(key::ticketUsed), 1);
  seconds(1);
  EXPECT_GT(stripSpeed(), 0.05f);  // it spins visibly, slowing down
  untilIdle();
  ASSERT_FALSE(MainMenuScript::bonusGiven);
  EXPECT_TRUE(shown("ticketImage"));
  EXPECT_EQ(stripSpeed(), 0);
  // With no ticket left the tap must open the panel instead of spinning; ticketUsed staying at 1
  // shows that nothing was charged.
  ASSERT_TRUE(tap("startSpinner"));
  EXPECT_TRUE(MainMenuScript::insufficientTicket);
  EXPECT_TRUE(shown("insufficientTicketPanel"));
  EXPECT_EQ(svc.prefs.getInt(key::ticketUsed), 1);
}

TEST_F(SpinWheel, SwipeOfMoreThanThirtyPixelsSpins) {
  openWheel(5);
  // The limit is strict in both directions: a difference of exactly 30 is refused and costs no
  // ticket, while 31 spins.
  EXPECT_FALSE(spin->swipe(400, 370));
  EXPECT_FALSE(spin->swipe(370, 400));
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 5);
  EXPECT_TRUE(spin->swipe(370, 401));
  // The strength is the first argument minus the second, 370 - 401 = -31, so its sign keeps the
  // direction.
  EXPECT_EQ(spin->swipeValue, -31);
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 4);
}

TEST_F(SpinWheel, SwipeByTouchOnTheOpenPanel) {
  openWheel(2);
  eng::TouchTracker finger;
  // Touches are staged before the tick that reads them. Running one frame after each finger call
  // gives down, move and up a frame of their own.
  const auto frame = [&] {
    finger.emit(engine->stagedInput().touches);
    tick();
  };
  finger.down(0, {700, 300});
  frame();
  finger.move(0, {600, 300});
  frame();
  finger.up(0, {600, 300});
  frame();
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 1);
  // End minus start: 600 - 700 = -100.
  EXPECT_EQ(spin->swipeValue, -100);
}

// A strip with one tile under the pointer, to see exactly what a stop pays.
struct OneTile : ServicesFixture {
  resetDailySpin* spin = nullptr;
  eng::GameObject* tile = nullptr;
  // Wires by hand the objects the wheel needs. The tile's object name selects the kind of prize,
  // and the name of its child is the amount.
  void build(const char* name, const char* amount) {
    eng::Engine::BuildScope scope(*engine);
    auto* strip = engine->createObject("strip");
    auto* rb = strip->addComponent<eng::RigidBody>();
    rb->setUseGravity(false);
    // Only movement along x is left free, so the strip slides sideways under the pointer without
    // turning or drifting.
    rb->setConstraints(eng::kFreezePositionY | eng::kFreezePositionZ | eng::kFreezeRotation);
    tile = engine->createObject(name, &strip->transform());
    auto* c = tile->addComponent<eng::BoxCollider>();
    c->setSize({5000, 1, 0.4f});  // wide enough to be under the pointer wherever it stops
    c->setTrigger(true);
    tile->addComponent<spinChild>();
    engine->createObject(amount, &tile->transform());
    spin = strip->addComponent<resetDailySpin>();
    spin->parent = strip;
    auto* pointer = engine->createObject("pointer");
    // The tile's collider is 0.4 deep and reaches z -0.2, so the pointer stands 0.3 in front of it
    // without touching.
    pointer->transform().setPosition({0, 0, -0.5f});
    spin->pointer = pointer;
    auto* target = engine->createObject("target");
    target->transform().setPosition({0, 3, 0});
    spin->target = target;
    auto* msg = engine->createObject("bonusText");
    msg->addComponent<eng::RectTransform>();
    spin->bonusText = msg->addComponent<eng::Text>();
  }
  // Gives exactly one ticket and runs until start_ drops, for at most 2400 ticks; the assertion
  // tells a real stop from running out of ticks. The prize is already in the profile by then, so
  // tests read it straight away.
  void spinToStop() {
    svc.prefs.setInt(key::tickets, 1);
    spin->startSpinner();
    for (int i = 0; i < 60 * 40 && spin->start_; ++i) tick();
    ASSERT_FALSE(spin->start_);
  }
};

TEST_F(OneTile, CashTilePaysAndTypesItsMessage) {
  build("cash", "500");
  spinToStop();
  EXPECT_EQ(svc.prefs.getInt(key::cash), 500);
  EXPECT_TRUE(spin->moveTowardTarget);
  seconds(5);  // flown out to the display point, typed
  EXPECT_EQ(spin->bonusText->text, "You have won 500 Coins !!");
  // The wheel stays busy while the message is on show. Going idle clears the text and puts the
  // strip back at its start position, ready for another spin.
  for (int i = 0; i < 60 * 10 && MainMenuScript::bonusGiven; ++i) tick();
  EXPECT_FALSE(MainMenuScript::bonusGiven);
  EXPECT_EQ(spin->bonusText->text, "");
  EXPECT_EQ(spin->transform().localPosition(), resetDailySpin::kStartPosition);
}

TEST_F(OneTile, TimerBoostTilePaysBoosts) {
  build("timer boost", "2");
  svc.prefs.setInt(key::boosts, 3);
  spinToStop();
  // The prize is added to the stock, 3 + 2 = 5, and the "timer" in the name pays nothing.
  EXPECT_EQ(svc.prefs.getInt(key::boosts), 5);
  EXPECT_EQ(svc.prefs.getInt(key::timers), 0);
}

TEST_F(OneTile, AmountThatIsNotAWholeNumberPaysNothing) {
  // The kind is valid here, so only the unreadable amount can hold back the payment.
  build("cash", "lots");
  spinToStop();
  EXPECT_EQ(svc.prefs.getInt(key::cash), 0);
}

TEST_F(OneTile, StopOverNoTileReturnsToIdle) {
  build("cash", "500");
  // The collider is 1 high, so it now spans y 49.5 to 50.5 while the pointer is at y 0.
  tile->transform().setLocalPosition({0, 50, 0});  // nowhere near the pointer
  spinToStop();
  EXPECT_EQ(svc.prefs.getInt(key::cash), 0);
  // With no prize to show, the wheel has to free itself within this time, or it would stay locked
  // against further spins.
  seconds(1.1f);
  EXPECT_FALSE(MainMenuScript::bonusGiven);
}

}  // namespace
