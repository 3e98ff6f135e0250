// The player profile: every entry the game keeps between runs, as named keys, plus the small
// helpers all components use to read and write them through platform::prefs().
//
// There is no profile object in memory: a component reads an entry when it needs it and writes it
// back at once. Keys built at run time (level unlocks, owned items, supplies, knock-out counters)
// come from the functions below, never from string pasting at the call site.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

namespace key {
// Economy and supplies (int).
inline constexpr std::string_view cash = "cash";
inline constexpr std::string_view tickets = "Tickets";
inline constexpr std::string_view shields = "shields";
inline constexpr std::string_view helmets = "helmets";
inline constexpr std::string_view boosts = "boosts";
inline constexpr std::string_view timers = "timers";
inline constexpr std::string_view ammos = "ammos";
inline constexpr std::string_view missile = "missile";

// Progress and unlocks.
inline constexpr std::string_view levels = "levels";             // int, selected level 1..16
inline constexpr std::string_view unlocker = "unlocker";         // int
inline constexpr std::string_view unlockBike = "UnlockBike";     // int 0/1
inline constexpr std::string_view missilePurchased = "missilePurchased";  // text flag

// Garage selections.
inline constexpr std::string_view bikeColor = "bikeColor";       // text
inline constexpr std::string_view shirtColor = "shirtColor";     // text
inline constexpr std::string_view batSelect = "batSelect";       // int 0 bat, 1 axe, 2 coloured bat
inline constexpr std::string_view batColor = "batColor";         // text
inline constexpr std::string_view pistolSelect = "pistolSelect"; // int 0 pistol, 1 shotgun, 2 missile
inline constexpr std::string_view shotgunUnlocked = "shotgunUnlocked";  // text flag

// Settings.
inline constexpr std::string_view soundOff = "SoundOff";         // int 0/1
inline constexpr std::string_view musicOff = "MusicOff";         // int 0/1
inline constexpr std::string_view sound = "sound";               // int, read with default 1
inline constexpr std::string_view tiltSpeed = "tiltSpeed";       // float
inline constexpr std::string_view volumeValue = "VolumnValue";   // float
inline constexpr std::string_view musicValue = "MusiceValue";    // float
inline constexpr std::string_view privacy = "Privacy";           // int
inline constexpr std::string_view invertTilt = "invertTilt";     // int 0/1, flips the tilt reading
inline constexpr std::string_view hasRated = "hasRated";         // text flag, the rate-us offer was taken

// Reward dates (date text, see formatDate) and flags (text flags).
inline constexpr std::string_view lastPlayed = "lastPlayed";
inline constexpr std::string_view nextDate = "nextDate";
inline constexpr std::string_view resetTime = "resetTime";
inline constexpr std::string_view tomorrow = "tomorrow";
inline constexpr std::string_view dayAfterTomorrow = "dayAfterTomorrow";
inline constexpr std::string_view finalDay = "finalDay";
inline constexpr std::string_view lastTimeButtonClicked = "lastTimeButtonClicked";
inline constexpr std::string_view day1Bonus = "Day1Bonus";
inline constexpr std::string_view day2Bonus = "Day2Bonus";
inline constexpr std::string_view day3Bonus = "Day3Bonus";
inline constexpr std::string_view day4Bonus = "Day4Bonus";
inline constexpr std::string_view finishedBonus = "finishedBonus";

// Scores, statistics and achievement counters.
inline constexpr std::string_view singleLevelScore = "singelLevelScore";       // int
inline constexpr std::string_view score = "score";                             // int, cleared when a race is left
inline constexpr std::string_view leaderBoardScore = "leaderBoardScore";       // int
inline constexpr std::string_view totalDistanceCovered = "totalDistaneCovered"; // float
inline constexpr std::string_view totalOpponentCrashed = "totalOpponentCrashed";
inline constexpr std::string_view opponentCrashedUsingAxe = "OpponentCrashedUsingAxe";
inline constexpr std::string_view opponentCrashedUsingPistol = "OpponentCrashedUsingPistol";
inline constexpr std::string_view opponentCrashedUsingShotgun = "OpponentCrashedUsingShotgun";
inline constexpr std::string_view boostTimerUsed = "boost/timerUsed";
inline constexpr std::string_view shieldUsed = "shieldUsed";
inline constexpr std::string_view helmetUsed = "helmetUsed";
inline constexpr std::string_view ticketUsed = "ticketUsed";
inline constexpr std::string_view ownBikeCostume = "ownBikeCostume";
inline constexpr std::string_view noOfScorePosted = "NoOfscorePosted";
inline constexpr std::string_view fireStormDestroyed = "fireStormDestroyed";  // text flag
inline constexpr std::string_view firstTime = "firstTime";                    // text
}  // namespace key

inline constexpr int kLevelCount = 16;

// "level" + n + "Unlocked", n in decimal without padding ("level7Unlocked").
std::string levelUnlockedKey(int n);
// item + "Purchased" ("yellowPurchased", "axePurchased", "shirt3Purchased").
std::string purchasedKey(std::string_view item);
// "shirt" + k + "Purchased" for shirt slot k (from 1).
std::string shirtPurchasedKey(int k);
// "shirt" + k, the shirt's texture and "shirtColor" value.
std::string shirtName(int k);

// The entries a supply purchase or a spin-wheel prize can add to.
enum class Supply { Shields, Helmets, Boosts, Timers, Ammos, Missile, Cash };
std::string_view supplyKey(Supply s);
// The supply whose key is `name` ("shields", …, "cash"); nullopt for any other text.
std::optional<Supply> supplyFromKey(std::string_view name);

// The knock-out counter a blow raises, chosen by substring of the weapon name: "axe" first,
// then "pistol", then "shotgun", else "totalOpponentCrashed" (punch, kick, bat, missile).
std::string_view knockOutCounterKey(std::string_view weaponName);

// Text flags: set only when the stored text is exactly "true" ("True", "1", "yes" are not).
bool flag(std::string_view key);
void setFlag(std::string_view key, bool on);  // writes "true" or "false"

// Money and counters stop at the ends of the int range instead of wrapping round.
int saturatingAdd(int64_t a, int64_t b);
// Adds `delta` to an int entry (absent counts as 0), stopping at the int limits, and returns the
// new value.
int addInt(std::string_view key, int delta);

// First-run set-up: write the value only when the key does not exist (existence, not zero, is
// what counts). They return whether they wrote.
bool createIntIfAbsent(std::string_view key, int value);
bool createFloatIfAbsent(std::string_view key, float value);
bool createStringIfAbsent(std::string_view key, std::string_view value);
bool createFlagIfAbsent(std::string_view key, bool on);

// Local wall-clock date and time to the second, no time zone.
using DateTime = std::chrono::local_seconds;

// The one stored text form: "YYYY-MM-DD HH:MM:SS" ("2024-03-09 07:05:00"). parseDate accepts
// exactly what formatDate writes (with a valid calendar date and time) and nothing else, so an
// unreadable entry is reported, never replaced by a default date.
std::string formatDate(DateTime t);
std::optional<DateTime> parseDate(std::string_view text);

// A date entry as stored. An entry that exists but does not parse is unreadable: the caller
// decides what that means (the daily bonus pays nothing), it is never turned into some date.
struct DateEntry {
  bool present = false;           // the key exists
  std::optional<DateTime> value;  // nullopt when absent or unreadable
  bool unreadable() const { return present && !value; }
};
DateEntry readDate(std::string_view key);
void writeDate(std::string_view key, DateTime t);
// First-run set-up of a date entry; returns whether it wrote.
bool createDateIfAbsent(std::string_view key, DateTime t);

// (to − from) in hours with fractions; negative when `to` is earlier.
double hoursBetween(DateTime from, DateTime to);

// The phone's local date and time now (to the second), from the platform's clock; tests and
// scripted runs set or advance that clock, the game itself never does.
DateTime now();

}  // namespace profile
