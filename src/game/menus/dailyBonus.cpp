/*
 * Pays tickets and cash by comparing dates saved in the profile with the current time. dailyBonus
 * pays by itself, one ticket for each full 24 hours since the last payment, while fiveDayBonus
 * runs a four-step cycle whose rewards the player claims by button. Each loads its dates in
 * awake() and sets ready_ only when they could all be read; until then its repeating routine
 * changes nothing. Claimed days are kept as profile flags, backed by static guards that outlive
 * the scene.
 */
#include "game/menus/dailyBonus.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/ui/ui.h"
#include "game/menus/menuKit.h"
#include "platform/services.h"

namespace {

namespace key = profile::key;
using namespace std::chrono;
using profile::DateTime;

constexpr days kDay{1};

// The claim guards outlive the panel and the scene.
eng::InspectorFields fields{eng::Keep::process,
                            {{"fiveDayBonus.isDone1", &fiveDayBonus::isDone1},
                             {"fiveDayBonus.isDone2", &fiveDayBonus::isDone2},
                             {"fiveDayBonus.isDone3", &fiveDayBonus::isDone3},
                             {"fiveDayBonus.isDone4", &fiveDayBonus::isDone4},
                             {"dailyBonus.lastPlayedstring", &dailyBonus::lastPlayedstring},
                             {"dailyBonus.nextDaystring", &dailyBonus::nextDaystring}}};

// Reads a date entry into its remembered value and text; false when it exists and is unreadable.
// An absent entry is created with `fallback` when one is given.
bool readOrCreate(std::string_view k, DateTime fallback, DateTime& value, std::string& text) {
  const profile::DateEntry e = profile::readDate(k);
  // An unreadable entry is left as it stands, not replaced by the fallback; the caller then gives
  // up before setting ready_.
  if (e.unreadable()) return false;
  if (e.present) {
    value = *e.value;
  } else {
    value = fallback;
    profile::writeDate(k, value);
  }
  text = profile::formatDate(value);
  return true;
}

// Keeps the member, its text and the profile entry in step. It does not call save(), so a caller
// can change several entries and save them once.
void remember(std::string_view k, DateTime t, DateTime& value, std::string& text) {
  value = t;
  text = profile::formatDate(t);
  profile::writeDate(k, t);
}

}  // namespace

// ---- dailyBonus ----

void dailyBonus::awake() {
  NoOfReward = 0;
  currentTime = profile::now();
  if (!readOrCreate(key::nextDate, currentTime + kDay, nextDay, nextDaystring)) return;
  const profile::DateEntry last = profile::readDate(key::lastPlayed);
  if (last.unreadable()) return;
  if (last.present) {
    lastPlayedTime = *last.value;
    lastPlayedstring = profile::formatDate(lastPlayedTime);
    hours = profile::hoursBetween(lastPlayedTime, currentTime);
  } else {
    // A new installation: its first ticket now.
    remember(key::lastPlayed, currentTime, lastPlayedTime, lastPlayedstring);
    platform::prefs().save();
    // Exactly one day's worth, so giveBonus() below passes its check and pays 24 / 24 = 1 ticket.
    hours = 24;
  }
  ready_ = true;
  giveBonus();
}

void dailyBonus::onEnable() { startRoutine(routine()); }

eng::Routine dailyBonus::routine() {
  for (;;) {
    // Waits before the first check because awake() has already made the same decision.
    co_await eng::waitSeconds{kCheckEvery};
    checkNextDay();
  }
}

void dailyBonus::giveBonus() {
  // The cast drops part days: 50 hours pays 2 tickets, and 23 hours gives 0 and stops at the next
  // line.
  NoOfReward = static_cast<int>(hours / 24);
  if (hours < 24 || NoOfReward < 1) return;
  currentTime = profile::now();
  // Both dates restart from now, so the next check finds less than a day and pays nothing. Hours
  // beyond the last full day are not carried over: after 50 hours, the odd 2 are gone.
  remember(key::nextDate, currentTime + kDay, nextDay, nextDaystring);
  remember(key::lastPlayed, currentTime, lastPlayedTime, lastPlayedstring);
  profile::addInt(key::tickets, NoOfReward);
  platform::prefs().save();
}

void dailyBonus::checkNextDay() {
  if (!ready_) return;
  const profile::DateEntry last = profile::readDate(key::lastPlayed);
  const profile::DateEntry next = profile::readDate(key::nextDate);
  // An empty value covers both an absent and an unreadable entry; neither leads to a payment.
  if (!last.value || !next.value) return;
  currentTime = profile::now();
  timeDifference = duration_cast<seconds>(*next.value - currentTime);
  if (timeDifference > seconds{0}) return;
  // The day mark passed with the menu open: the same decision as at creation.
  hours = profile::hoursBetween(*last.value, currentTime);
  giveBonus();
}

// ---- fiveDayBonus ----

struct fiveDayBonus::Day {
  // One row of pointers to the members and statics of a day, so the same code can serve all four
  // and writes go straight to the component. Day 1 has no due date: its countdown, timer, ready,
  // date and span pointers are null, so code that starts at day 1 must test them, while loops from
  // 2 to 4 may use them directly.
  eng::Ref<eng::GameObject>* get;
  eng::Ref<eng::GameObject>* mark;
  eng::Ref<eng::GameObject>* countdown;  // days 2 to 4
  eng::Ref<eng::Text>* timer;
  bool* ready;
  bool* guard;
  std::string_view entry;
  std::string_view dateKey;
  DateTime* date;
  std::string* dateText;
  seconds* span;
  double* hoursLeft;
  int days;  // after the start of the cycle
};

// Takes 1 to 4; any number other than 1, 2 or 3 yields the day 4 row.
fiveDayBonus::Day fiveDayBonus::day(int n) {
  switch (n) {
    case 1: return {&day1Get, &done1, nullptr, nullptr, nullptr, &isDone1, key::day1Bonus, {}, nullptr, nullptr, nullptr, nullptr, 0};
    case 2: return {&day2Get, &done2, &day2Countdown, &day2Timer, &day2BonusReady, &isDone2, key::day2Bonus, key::tomorrow, &nextDay, &nextDaystring, &nextDaySpan, &nextDayhours, 1};
    case 3: return {&day3Get, &done3, &day3Countdown, &day3Timer, &day3BonusReady, &isDone3, key::day3Bonus, key::dayAfterTomorrow, &dayAfterTomorrow, &dayAfterTomorrowstring, &dayAfterTomorrowSpan, &dayAfterTomorrowhours, 2};
    default: return {&day4Get, &done4, &day4Countdown, &day4Timer, &day4BonusReady, &isDone4, key::day4Bonus, key::finalDay, &finalDay, &finalDaystring, &finalDaySpan, &finalDayhours, 3};
  }
}

fiveDayBonus::fiveDayBonus() {
  defineOp("giveBonus", [this] { giveBonus(); });
  defineOp("givetwoDayBonus", [this] { givetwoDayBonus(); });
  defineOp("giveThreeDayBonus", [this] { giveThreeDayBonus(); });
  defineOp("givefourDayBonus", [this] { givefourDayBonus(); });
}

void fiveDayBonus::awake() {
  if (auto* s = getComponent<eng::AudioSource>()) s->setEnabled(menus::soundOn());
  // The marks of the days already claimed.
  if (profile::flag(key::day1Bonus)) {
    isDone1 = true;
    menus::show(done1, true);
    menus::show(day1Get, false);
  } else {
    menus::show(done1, false);
    menus::show(day1Get, true);
  }
  // This comes before the dates are read, so claimed days look claimed even if an unreadable date
  // ends awake() early. Unclaimed days are left alone here; refreshDays() reveals their buttons
  // once they are due.
  for (int n = 2; n <= 4; ++n) {
    Day d = day(n);
    if (!profile::flag(d.entry)) continue;
    menus::show(*d.mark, true);
    menus::show(*d.get, false);
    menus::show(*d.countdown, false);
  }

  currentTime = profile::now();
  const profile::DateEntry reset = profile::readDate(key::resetTime);
  if (reset.unreadable()) return;
  if (reset.present) {
    resetTime = *reset.value;
    resetTimestring = profile::formatDate(resetTime);
    resetTimehours = profile::hoursBetween(resetTime, currentTime);
    // Zero or more hours means the reset time has come. If day 4 was claimed at 10:00, the reset
    // time is 10:00 the next day: opening at 9:00 gives -1 and keeps the finished cycle, opening
    // at 11:00 gives 1 and starts a new one.
    if (resetTimehours >= 0 && profile::flag(key::finishedBonus)) {
      profile::setFlag(key::finishedBonus, false);
      resetDailyBonus();
    }
  } else {
    remember(key::resetTime, currentTime, resetTime, resetTimestring);
  }
  for (int n : {4, 2, 3}) {
    Day d = day(n);
    // Missing dates are set 1, 2 and 3 days ahead for days 2, 3 and 4. After a reset just above,
    // the entries already exist and are simply read back.
    if (!readOrCreate(d.dateKey, currentTime + days{d.days}, *d.date, *d.dateText)) return;
  }
  if (!readOrCreate(key::lastTimeButtonClicked, currentTime, lastPlayedTime, lastPlayedstring)) return;
  platform::prefs().save();
  ready_ = true;
}

void fiveDayBonus::onEnable() { startRoutine(routine()); }

eng::Routine fiveDayBonus::routine() {
  for (;;) {
    // Steps before the first wait, so the panel need not sit through a whole interval with old
    // times.
    countdownStep();
    co_await eng::waitSeconds{kCountdownEvery};
  }
}

std::string fiveDayBonus::countdownText(seconds left) {
  // Hours are not wrapped into days and nothing is padded: two days reads "48:0:0" and 3725
  // seconds reads "1:2:5".
  const auto h = duration_cast<hours>(left);
  const auto m = duration_cast<minutes>(left - h);
  const auto s = left - h - m;
  return std::to_string(h.count()) + ":" + std::to_string(m.count()) + ":" + std::to_string(s.count());
}

void fiveDayBonus::countdownStep() {
  if (!ready_) return;
  // Must be refreshed first: refreshDays() measures from this member and resetDailyBonus() dates
  // the new cycle from it.
  currentTime = profile::now();
  if (profile::flag(key::finishedBonus)) {
    const profile::DateEntry reset = profile::readDate(key::resetTime);
    if (reset.unreadable()) return;
    if (reset.value && currentTime >= *reset.value) {
      profile::setFlag(key::finishedBonus, false);
      resetDailyBonus();
    }
  }
  refreshDays();
  // Two due days in a row left unclaimed: the streak is broken, and the panel shows the new cycle.
  if ((day2BonusReady && day3BonusReady) || (day3BonusReady && day4BonusReady)) {
    // Due dates lie a day apart. If day 2 falls due at 24 hours and is still unclaimed at 48, when
    // day 3 falls due, both are ready and the cycle restarts. Claiming day 2 in time clears its
    // ready flag and prevents this.
    resetDailyBonus();
    // The new dates are all ahead, so this pass only rewrites the countdowns and makes no day
    // ready.
    refreshDays();
  }
}

void fiveDayBonus::refreshDays() {
  for (int n = 2; n <= 4; ++n) {
    Day d = day(n);
    const seconds left = duration_cast<seconds>(*d.date - currentTime);
    *d.span = left;
    *d.hoursLeft = static_cast<double>(left.count()) / 3600.0;
    menus::setText(*d.timer, countdownText(left));
    // The profile flag keeps a claimed day from becoming ready again, although its date stays in
    // the past until the next reset.
    if (left <= seconds{0} && !profile::flag(d.entry)) {
      *d.ready = true;
      menus::show(*d.countdown, false);
      menus::show(*d.get, true);
    }
  }
}

// Pays day n, which must be 1 to 4 because it also indexes kRewards. A repeated press stops at the
// guard.
void fiveDayBonus::claim(int n) {
  Day d = day(n);
  // Days 2 to 4 pay only once due: their buttons show only then, and a claimed day never
  // becomes due again, so a stale guard after a restart cannot pay twice.
  if (*d.guard || (d.ready && !*d.ready)) return;
  *d.guard = true;
  auto& p = platform::prefs();
  // The claim is saved before the reward is added, so closing the game between the two saves
  // cannot lead to a second payment.
  profile::setFlag(d.entry, true);
  p.save();
  const Reward r = kRewards[n - 1];
  profile::addInt(key::tickets, r.tickets);
  profile::addInt(key::cash, r.cash);
  p.save();
  if (menus::soundOn()) menus::click(getComponent<eng::AudioSource>(), getSound);
  // Cleared so that a claimed day no longer counts towards the broken-streak test in
  // countdownStep().
  if (d.ready) *d.ready = false;
  menus::show(*d.mark, true);
  menus::show(*d.get, false);
  // The last day starts the one-day pause before the cycle begins again.
  if (n == 4) finishDailyBonus();
}

void fiveDayBonus::giveBonus() {
  claim(1);
  // In every case the day shows as claimed.
  menus::show(done1, true);
  menus::show(day1Get, false);
}

void fiveDayBonus::givetwoDayBonus() { claim(2); }
void fiveDayBonus::giveThreeDayBonus() { claim(3); }
void fiveDayBonus::givefourDayBonus() { claim(4); }

void fiveDayBonus::finishDailyBonus() {
  // The flag and the reset time work as a pair: awake() and countdownStep() start a new cycle only
  // when the flag is set and the time has come.
  profile::setFlag(key::finishedBonus, true);
  remember(key::resetTime, profile::now() + kDay, resetTime, resetTimestring);
  platform::prefs().save();
}

// Starts a new cycle at currentTime, which the caller must have just updated. A reset at noon
// makes day 1 claimable at once and days 2, 3 and 4 due at noon on the following three days.
void fiveDayBonus::resetDailyBonus() {
  const DateTime t = currentTime;
  remember(key::resetTime, t, resetTime, resetTimestring);
  for (int n = 2; n <= 4; ++n) {
    Day d = day(n);
    remember(d.dateKey, t + days{d.days}, *d.date, *d.dateText);
  }
  remember(key::lastTimeButtonClicked, t, lastPlayedTime, lastPlayedstring);
  platform::prefs().save();
  for (int n = 1; n <= 4; ++n) {
    Day d = day(n);
    // The flag, the guard and the ready state must all be cleared together; a flag or guard left
    // set would block the day in the new cycle.
    profile::setFlag(d.entry, false);
    *d.guard = false;
    menus::show(*d.mark, false);
    if (d.ready) *d.ready = false;
    if (n == 1) {
      menus::show(*d.get, true);
    } else {
      menus::show(*d.countdown, true);
      menus::show(*d.get, false);
    }
  }
}
