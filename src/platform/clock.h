// The phone's local clock: local wall-clock date and time to the second, no time zone. Every
// date-dependent part of the game (the daily rewards) asks this one interface, so a test or a
// scripted run that sets or advances it is seen by all of them at once.
#pragma once

#include <chrono>

namespace platform {

using LocalTime = std::chrono::local_seconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

// The machine's local time (what the phone shows).
class LocalClock : public Clock {
 public:
  LocalTime now() override;
};

// A clock that stands still until it is set or advanced: tests and scripted runs.
class SetClock : public Clock {
 public:
  // Starts at the machine's local time of its creation.
  SetClock();
  explicit SetClock(LocalTime t) : now_(t) {}
  LocalTime now() override { return now_; }
  void set(LocalTime t) { now_ = t; }
  void advance(std::chrono::seconds by) { now_ += by; }

 private:
  LocalTime now_;
};

// The installed clock (services().clock), or the machine's local clock when none is.
Clock& clock();

}  // namespace platform
