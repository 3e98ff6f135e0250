/*
 * Builds the run-time keys and converts between stored entries and C++ types. Each read or write
 * goes straight to platform::prefs(), so no copy is held here that could go stale. Flags and dates
 * are kept as text and share createStringIfAbsent for first-run set-up; flag and parseDate
 * understand exactly what setFlag and formatDate write, so each pair has to change together. None
 * of these helpers calls save(): a caller that needs its writes flushed does that itself.
 */
#include <algorithm>
#include "game/profile/profile.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/services.h"

namespace profile {

std::string levelUnlockedKey(int n) { return "level" + std::to_string(n) + "Unlocked"; }

std::string purchasedKey(std::string_view item) {
  std::string k;
  // 9 is the length of "Purchased", so the key is built with at most one allocation.
  k.reserve(item.size() + 9);
  k.append(item).append("Purchased");
  return k;
}

std::string shirtName(int k) { return "shirt" + std::to_string(k); }

std::string shirtPurchasedKey(int k) { return purchasedKey(shirtName(k)); }

std::string_view supplyKey(Supply s) {
  switch (s) {
    case Supply::Shields: return key::shields;
    case Supply::Helmets: return key::helmets;
    case Supply::Boosts: return key::boosts;
    case Supply::Timers: return key::timers;
    case Supply::Ammos: return key::ammos;
    case Supply::Missile: return key::missile;
    case Supply::Cash: return key::cash;
  }
  // Reached only by a value outside the enumerators; it gives such a value a valid key.
  return key::cash;
}

// Searches through supplyKey, so the key texts live in one place. A new enumerator must also join
// this list, or its key gives nullopt.
std::optional<Supply> supplyFromKey(std::string_view name) {
  for (Supply s : {Supply::Shields, Supply::Helmets, Supply::Boosts, Supply::Timers, Supply::Ammos,
                   Supply::Missile, Supply::Cash})
    if (supplyKey(s) == name) return s;
  return std::nullopt;
}

std::string_view knockOutCounterKey(std::string_view weaponName) {
  // The match is case-sensitive: "Axe" would fall through to the total counter.
  if (weaponName.find("axe") != std::string_view::npos) return key::opponentCrashedUsingAxe;
  if (weaponName.find("pistol") != std::string_view::npos) return key::opponentCrashedUsingPistol;
  if (weaponName.find("shotgun") != std::string_view::npos) return key::opponentCrashedUsingShotgun;
  return key::totalOpponentCrashed;
}

bool flag(std::string_view key) { return platform::prefs().getString(key) == "true"; }

void setFlag(std::string_view key, bool on) { platform::prefs().setString(key, on ? "true" : "false"); }

// Clamping happens before the cast: 2147483647 + 1 gives 2147483648 in 64 bits and returns
// 2147483647.
int saturatingAdd(int64_t a, int64_t b) {
  const int64_t sum = a + b;  // two ints (or an int and a product of ints) fit in 64 bits
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int addInt(std::string_view key, int delta) {
  auto& p = platform::prefs();
  const int v = saturatingAdd(p.getInt(key), delta);
  p.setInt(key, v);
  return v;
}

bool createIntIfAbsent(std::string_view key, int value) {
  auto& p = platform::prefs();
  if (p.hasKey(key)) return false;
  p.setInt(key, value);
  return true;
}

bool createFloatIfAbsent(std::string_view key, float value) {
  auto& p = platform::prefs();
  if (p.hasKey(key)) return false;
  p.setFloat(key, value);
  return true;
}

bool createStringIfAbsent(std::string_view key, std::string_view value) {
  auto& p = platform::prefs();
  if (p.hasKey(key)) return false;
  p.setString(key, value);
  return true;
}

bool createFlagIfAbsent(std::string_view key, bool on) {
  return createStringIfAbsent(key, on ? "true" : "false");
}

// ---- dates ----

namespace {

using namespace std::chrono;

// The digit check comes first because from_chars alone would accept "-5" and would stop quietly at
// the first non-digit.
bool parseFixed(std::string_view s, size_t pos, size_t len, int& out) {
  if (pos + len > s.size()) return false;
  for (size_t i = pos; i < pos + len; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return r.ec == std::errc{};
}


}  // namespace

std::string formatDate(DateTime t) {
  // floor, unlike a truncating cast, goes down to midnight for dates before 1970 too, so t - day
  // is never negative.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<DateTime> parseDate(std::string_view s) {
  // Exactly "YYYY-MM-DD HH:MM:SS".
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  // Left unset on purpose: the || chain returns at the first field that fails, so none is read
  // before parseFixed has filled it.
  int y, mo, d, h, mi, se;
  if (!parseFixed(s, 0, 4, y) || !parseFixed(s, 5, 2, mo) || !parseFixed(s, 8, 2, d) ||
      !parseFixed(s, 11, 2, h) || !parseFixed(s, 14, 2, mi) || !parseFixed(s, 17, 2, se))
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ymd.ok() knows month lengths and leap years: 2023-02-29 is refused, 2024-02-29 passes.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{se};
}

DateEntry readDate(std::string_view key) {
  auto& p = platform::prefs();
  if (!p.hasKey(key)) return {};
  return {true, parseDate(p.getString(key))};
}

void writeDate(std::string_view key, DateTime t) { platform::prefs().setString(key, formatDate(t)); }

bool createDateIfAbsent(std::string_view key, DateTime t) {
  return createStringIfAbsent(key, formatDate(t));
}

// The difference is in whole seconds: 5400 s gives 1.5.
double hoursBetween(DateTime from, DateTime to) {
  return static_cast<double>((to - from).count()) / 3600.0;
}

DateTime now() { return platform::clock().now(); }

}  // namespace profile
