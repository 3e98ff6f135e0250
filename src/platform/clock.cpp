/*
 * Supplies local time from the system, or from whichever clock is installed. clock() looks at the
 * services table on every call, so installing another clock takes effect at once.
 */
#include "platform/clock.h"

#include "platform/services.h"

#include <ctime>

namespace platform {

LocalTime LocalClock::now() {
  using namespace std::chrono;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0: 124 and 2 become March 2024.
  const year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                           day{static_cast<unsigned>(tm.tm_mday)}};
  // A leap second (tm_sec 60) folds into the next minute's first second.
  return local_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

SetClock::SetClock() : now_(LocalClock().now()) {}

Clock& clock() {
  if (Clock* c = services().clock) return *c;
  static LocalClock local;
  return local;
}

}  // namespace platform
