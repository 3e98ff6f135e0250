// The daily rewards of the main menu, on the phone's local clock (platform/clock.h).
//
// dailyBonus    one spin-wheel ticket for every full 24 hours since its last payout; a new
//               installation gets one at once. It sits on an always-active object of the menu, so
//               it pays when the menu opens; it also pays while the menu stays open across the
//               day mark (the once-a-second check takes the same decision on the hours since the
//               last payout).
// fiveDayBonus  the panel of four daily rewards of tickets and cash: day 1 at once, days 2 to 4
//               one, two and three days after the cycle began, each behind a live countdown.
//               Claiming day 4 ends the cycle (a new one begins a day later); leaving two
//               consecutive due days unclaimed breaks the streak and starts a new cycle at once.
//
// A stored date that cannot be read stops the step that read it: nothing is paid and nothing
// else is written by that step.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/profile/profile.h"

#include <chrono>
#include <string>

namespace eng {
class AudioClip;
class Text;
}  // namespace eng

class dailyBonus : public eng::Component {
 public:
  ENG_COMPONENT(dailyBonus)
  static constexpr float kCheckEvery = 1;  // s

  int NoOfReward = 0;  // tickets of the latest payout decision
  double hours = 0;    // hours since the last payout, as computed at creation

  static inline profile::DateTime currentTime{}, lastPlayedTime{}, nextDay{};
  static inline std::string lastPlayedstring, nextDaystring;
  static inline std::chrono::seconds timeDifference{0};  // left until the remembered next day

  void awake() override;
  void onEnable() override;
  // The payout decision on `hours`.
  void giveBonus();
  // One step of the once-a-second routine.
  void checkNextDay();

 private:
  eng::Routine routine();
  bool ready_ = false;  // creation read its dates
};

class fiveDayBonus : public eng::Component {
 public:
  ENG_COMPONENT(fiveDayBonus)
  static constexpr float kCountdownEvery = 1;  // s
  struct Reward {
    int tickets, cash;
  };
  // Days 1 to 4.
  static constexpr Reward kRewards[4] = {{1, 1000}, {1, 2000}, {1, 5000}, {2, 7000}};

  const eng::AudioClip* getSound = nullptr;
  eng::Ref<eng::Text> day2Timer, day3Timer, day4Timer;
  eng::Ref<eng::GameObject> day1Get, day2Get, day3Get, day4Get;
  eng::Ref<eng::GameObject> day2Countdown, day3Countdown, day4Countdown;
  eng::Ref<eng::GameObject> done1, done2, done3, done4;
  bool day2BonusReady = false, day3BonusReady = false, day4BonusReady = false;
  double nextDayhours = 0, dayAfterTomorrowhours = 0, finalDayhours = 0, resetTimehours = 0;

  static inline profile::DateTime currentTime{}, lastPlayedTime{}, nextDay{}, dayAfterTomorrow{},
      finalDay{}, resetTime{};
  static inline std::string lastPlayedstring, nextDaystring, dayAfterTomorrowstring, finalDaystring,
      resetTimestring;
  static inline std::chrono::seconds nextDaySpan{0}, dayAfterTomorrowSpan{0}, finalDaySpan{0};
  static inline bool isDone1 = false, isDone2 = false, isDone3 = false, isDone4 = false;

  fiveDayBonus();
  void awake() override;
  void onEnable() override;

  void giveBonus();          // day 1
  void givetwoDayBonus();    // day 2
  void giveThreeDayBonus();  // day 3
  void givefourDayBonus();   // day 4
  void resetDailyBonus();    // a new cycle from the latest "now"
  void finishDailyBonus();   // the cycle is over; the next begins a day after this claim
  // One step of the countdown routine.
  void countdownStep();

  // "23:5:9": whole hours (toward zero), then the minutes and seconds parts, unpadded.
  static std::string countdownText(std::chrono::seconds left);

 private:
  struct Day;
  Day day(int n);  // n = 1..4
  void claim(int n);
  void refreshDays();  // countdown texts and the days that have fallen due
  eng::Routine routine();
  bool ready_ = false;  // creation read its dates
};
