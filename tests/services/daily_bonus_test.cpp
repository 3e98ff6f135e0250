// The daily ticket and the five-day panel on a clock the test moves.
#include "services_fixture.h"

#include "game/menus/dailyBonus.h"

namespace {

using namespace servicestest;
namespace key = profile::key;

// Seeds dates and counters in the preferences, lets the bonus code run for some frames, then reads
// the preferences and the scene's objects back. The first cases create a bare dailyBonus object;
// the FiveDay cases load the menu scene and tap its buttons. Two times are at work: tick() and
// seconds() pass engine time, while advance() moves the calendar clock, so a day passes without
// running a day of frames. Stored values are put in place before the component or scene is
// created, and a frame has to run before results are read.
struct DailyBonus : ServicesFixture {
  dailyBonus* make() {
    // The scope ends after the return expression is evaluated, so the object and its component are
    // both created inside it.
    eng::Engine::BuildScope scope(*engine);
    return engine->createObject("daily")->addComponent<dailyBonus>();
  }
};

TEST_F(DailyBonus, NewInstallationGetsOneTicketOnTopOfWhatIsThere) {
  // -1 stands for a profile with no ticket entry at all: the key stays absent and 1 is expected.
  // With 1 stored, 2 is expected.
  for (int before : {-1, 1}) {
    // Both passes share one store. Without clearing, the second would find the dates written by
    // the first and no longer be a new installation.
    svc.prefs.clear();
    if (before >= 0) svc.prefs.setInt(key::tickets, before);
    make();
    tick();
    EXPECT_EQ(svc.prefs.getInt(key::tickets), before < 0 ? 1 : before + 1);
    EXPECT_EQ(date(key::lastPlayed), "2024-03-09 07:05:00");
    EXPECT_EQ(date(key::nextDate), "2024-03-10 07:05:00");
  }
}

TEST_F(DailyBonus, PaysOneTicketPerFullDayAway) {
  struct Case {
    std::chrono::seconds away;
    int paid;
  };
  // 77 hours hold three full days, so the odd 5 hours pay nothing; a minute short of a day pays
  // nothing, and exactly 24 hours already counts as one.
  for (const Case c : {Case{days{3} + hours{5}, 3}, Case{hours{23} + minutes{59}, 0}, Case{hours{24}, 1}}) {
    svc.prefs.clear();
    svc.prefs.setInt(key::tickets, 4);
    setDate(key::lastPlayed, t0 - c.away);
    // Keeps the stored pair consistent, one day apart. For 77 hours away the next date lies 53
    // hours in the past; for 23:59 it is still a minute ahead.
    setDate(key::nextDate, t0 - c.away + days{1});
    make();
    tick();
    EXPECT_EQ(svc.prefs.getInt(key::tickets), 4 + c.paid) << c.away.count();
    // A payout starts the next day from now; no payout leaves the dates alone.
    EXPECT_EQ(date(key::lastPlayed), profile::formatDate(c.paid ? t0 : t0 - c.away));
  }
}

TEST_F(DailyBonus, UnreadableDatePaysNothingAndChangesNothing) {
  svc.prefs.setInt(key::tickets, 2);
  svc.prefs.setString(key::lastPlayed, "last tuesday");
  // The next date is long past, so a payout would be due by that date alone; the unreadable
  // lastPlayed is what holds it back.
  setDate(key::nextDate, t0 - days{3});
  make();
  seconds(2);
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 2);
  EXPECT_EQ(date(key::lastPlayed), "last tuesday");
  EXPECT_EQ(date(key::nextDate), profile::formatDate(t0 - days{3}));
}

TEST_F(DailyBonus, PaysWhileTheMenuStaysOpenAcrossTheDayMark) {
  svc.prefs.setInt(key::tickets, 0);
  setDate(key::lastPlayed, t0 - hours{23});
  setDate(key::nextDate, t0 + hours{1});
  make();
  // 90 frames with the clock still an hour short of the mark: frames alone must not pay.
  seconds(1.5f);
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 0);
  // Lands exactly on nextDate, 24 hours after lastPlayed, so the mark itself counts as reached.
  advance(hours{1});
  seconds(1.1f);
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 1);
  EXPECT_EQ(date(key::lastPlayed), profile::formatDate(t0 + hours{1}));
  // The payout moved lastPlayed to now, so further checks on the same clock find no full day.
  seconds(3);
  EXPECT_EQ(svc.prefs.getInt(key::tickets), 1);  // once
}

// ---- five-day panel ----

struct FiveDay : ServicesFixture {
  fiveDayBonus* panel = nullptr;
  // Balances at the latest opening of the panel, not at the start of the test. Every reopen()
  // takes them again, so the won amounts cover claims since then.
  int tickets0 = 0, cash0 = 0;
  // Returns void because the ASSERT macros leave the function with a plain return. The balances
  // are read last, so anything paid while the menu opens is not counted as won.
  void openPanel() {
    open("mainMenuScreen");
    ASSERT_TRUE(tap("dailyBonusFtn"));
    tick();
    panel = obj("dailyBonusPanel")->getComponent<fiveDayBonus>();
    ASSERT_NE(panel, nullptr);
    tickets0 = svc.prefs.getInt(key::tickets);
    cash0 = svc.prefs.getInt(key::cash);
  }
  // Goes through another scene so that the menu loads again with the moved clock and the stored
  // claims. The panel pointer is looked up afresh by openPanel().
  void reopen() {
    engine->scenes().load("bikeSelection");
    tick(2);
    openPanel();
  }
  int ticketsWon() { return svc.prefs.getInt(key::tickets) - tickets0; }
  int cashWon() { return svc.prefs.getInt(key::cash) - cash0; }
};

TEST_F(FiveDay, CountdownText) {
  EXPECT_EQ(fiveDayBonus::countdownText(hours{23} + minutes{5} + std::chrono::seconds{9}), "23:5:9");
  // Hours are not carried over into days, and fields are not padded with zeros.
  EXPECT_EQ(fiveDayBonus::countdownText(hours{72}), "72:0:0");
  // Each field is cut towards zero and keeps its own sign: -61 s is 0 hours, -1 minute and -1
  // second.
  EXPECT_EQ(fiveDayBonus::countdownText(std::chrono::seconds{-61}), "0:-1:-1");
}

TEST_F(FiveDay, NewInstallationOffersDayOneAndCountsDownTheRest) {
  openPanel();
  EXPECT_TRUE(shown("day1Get"));
  EXPECT_FALSE(shown("day2Get"));
  EXPECT_EQ(text("day2Timer"), "24:0:0");
  EXPECT_EQ(text("day3Timer"), "48:0:0");
  EXPECT_EQ(text("day4Timer"), "72:0:0");
  EXPECT_EQ(date(key::resetTime), "2024-03-09 07:05:00");
  // Three days after the reset time, the moment day 4's 72-hour countdown runs out.
  EXPECT_EQ(date(key::finalDay), "2024-03-12 07:05:00");
}

TEST_F(FiveDay, PressingAClaimTwicePaysOnce) {
  openPanel();
  ASSERT_TRUE(tap("giveBonus"));
  EXPECT_FALSE(tap("giveBonus"));  // the button is gone
  panel->giveBonus();              // and the operation itself pays once
  EXPECT_EQ(ticketsWon(), 1);
  EXPECT_EQ(cashWon(), 1000);
  EXPECT_TRUE(shown("done1"));
  EXPECT_EQ(svc.prefs.getString(key::day1Bonus), "true");
  panel->givetwoDayBonus();  // not due yet: nothing
  EXPECT_EQ(ticketsWon(), 1);
}

TEST_F(FiveDay, DayTwoAfterThirtyHoursWhileDayThreeCountsDown) {
  openPanel();
  ASSERT_TRUE(tap("giveBonus"));
  // Day 2 fell due at 24 hours, six hours ago; day 3 is due at 48, which leaves 18.
  advance(hours{30});
  reopen();
  EXPECT_TRUE(shown("day2Get"));
  EXPECT_FALSE(shown("day2Countdown"));
  EXPECT_EQ(text("day3Timer"), "18:0:0");
  EXPECT_FALSE(shown("day3Get"));
  ASSERT_TRUE(tap("givetwoDayBonus"));
  EXPECT_EQ(ticketsWon(), 1);
  // Day 2 alone: reopen() took the balances after day 1's 1000 had been paid.
  EXPECT_EQ(cashWon(), 2000);
}

TEST_F(FiveDay, TwoDueDaysLeftUnclaimedBreakTheStreak) {
  openPanel();
  ASSERT_TRUE(tap("giveBonus"));
  advance(days{1});
  reopen();
  ASSERT_TRUE(tap("givetwoDayBonus"));
  // Now five days after the start, with day 3 due at 48 hours and day 4 at 72.
  advance(days{4});
  reopen();
  // Days 3 and 4 were both due: a new cycle from now, day 1 claimable again.
  const auto now = t0 + days{5};
  EXPECT_EQ(date(key::resetTime), profile::formatDate(now));
  EXPECT_EQ(date(key::tomorrow), profile::formatDate(now + days{1}));
  EXPECT_EQ(svc.prefs.getString(key::day1Bonus), "false");
  EXPECT_EQ(svc.prefs.getString(key::day2Bonus), "false");
  EXPECT_TRUE(shown("day1Get"));
  EXPECT_FALSE(shown("day3Get"));
  EXPECT_FALSE(shown("day4Get"));
  EXPECT_EQ(text("day4Timer"), "72:0:0");
}

TEST_F(FiveDay, AfterDayFourTheNextCycleBeginsADayLater) {
  openPanel();
  ASSERT_TRUE(tap("giveBonus"));
  // Claims each day as it falls due, so two unclaimed days never pile up and break the streak.
  for (const char* op : {"givetwoDayBonus", "giveThreeDayBonus", "givefourDayBonus"}) {
    advance(days{1});
    reopen();
    ASSERT_TRUE(tap(op)) << op;
  }
  // These are day 4's amounts alone, since the balances were last taken by the reopen just before
  // that claim.
  EXPECT_EQ(ticketsWon(), 2);
  EXPECT_EQ(cashWon(), 7000);
  EXPECT_EQ(svc.prefs.getString(key::finishedBonus), "true");
  advance(hours{23});
  reopen();
  for (const char* mark : {"done1", "done2", "done3", "done4"}) EXPECT_TRUE(shown(mark)) << mark;
  // 25 hours after the last claim. The new cycle counts from this reopening, not from the 24-hour
  // mark: day 2 shows 24:0:0 rather than 23:0:0.
  advance(hours{2});
  reopen();
  EXPECT_EQ(svc.prefs.getString(key::finishedBonus), "false");
  EXPECT_TRUE(shown("day1Get"));
  EXPECT_FALSE(shown("done4"));
  EXPECT_EQ(text("day2Timer"), "24:0:0");
}

TEST_F(FiveDay, DayTwoFallsDueWithThePanelOpen) {
  openPanel();
  ASSERT_TRUE(tap("giveBonus"));
  // One second before day 2 is due. The panel stays open here, so its own update has to notice the
  // change, not a fresh load.
  advance(hours{24} - std::chrono::seconds{1});
  seconds(1.1f);
  EXPECT_FALSE(shown("day2Get"));
  EXPECT_EQ(text("day2Timer"), "0:0:1");
  advance(std::chrono::seconds{2});
  seconds(1.1f);
  EXPECT_TRUE(shown("day2Get"));
  EXPECT_TRUE(panel->day2BonusReady);
  EXPECT_FALSE(panel->day3BonusReady);
  EXPECT_TRUE(shown("day3Countdown"));
}

}  // namespace
