/*
 * Checks the profile's saved entries through the text and numbers that reach the preference store,
 * so a change in spelling or rounding shows up here. The key tests are pure lookups and need no
 * fixture. The entry tests call the profile functions, which take no store argument, and then look
 * in the installed test store for what was written, or plant a value there first. The date tests
 * go from text to time and back, and the last one swaps the clock behind the current time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "game/profile/profile.h"
#include "platform/test_services.h"

using namespace std::chrono;

namespace {

struct ProfileTest : ::testing::Test {
  // googletest builds a new fixture for each test, so every one starts with its own services.
  platform::TestServices services;
};

TEST(ProfileKeys, BuiltKeys) {
  EXPECT_EQ(profile::levelUnlockedKey(1), "level1Unlocked");
  EXPECT_EQ(profile::levelUnlockedKey(16), "level16Unlocked");
  EXPECT_EQ(profile::purchasedKey("yellow"), "yellowPurchased");
  EXPECT_EQ(profile::purchasedKey("redBat"), "redBatPurchased");
  EXPECT_EQ(profile::shirtPurchasedKey(10), "shirt10Purchased");
  EXPECT_EQ(profile::shirtPurchasedKey(1), profile::purchasedKey(profile::shirtName(1)));
}

// The weapon name is searched for a word, not compared whole: "bigaxeHit" counts as axe. With two
// words in one name the order of the checks decides, axe before pistol before shotgun, and a name
// with none of them falls to the total counter.
TEST(ProfileKeys, KnockOutCounterByWeaponName) {
  const std::pair<const char*, std::string_view> cases[] = {
      {"punch", profile::key::totalOpponentCrashed},
      {"kick", profile::key::totalOpponentCrashed},
      {"bat", profile::key::totalOpponentCrashed},
      {"missile", profile::key::totalOpponentCrashed},
      {"axe", profile::key::opponentCrashedUsingAxe},
      {"pistol", profile::key::opponentCrashedUsingPistol},
      {"shotgun", profile::key::opponentCrashedUsingShotgun},
      {"bigaxeHit", profile::key::opponentCrashedUsingAxe},
      {"axe pistol", profile::key::opponentCrashedUsingAxe},  // axe is tested first
      {"pistolshotgun", profile::key::opponentCrashedUsingPistol},
  };
  for (const auto& [weapon, key] : cases) EXPECT_EQ(profile::knockOutCounterKey(weapon), key) << weapon;
  // The table compares key constants with each other, so this pins the stored spelling itself.
  EXPECT_EQ(profile::key::totalOpponentCrashed, "totalOpponentCrashed");
}

TEST(ProfileKeys, SupplyKeysRoundTrip) {
  for (auto s : {profile::Supply::Shields, profile::Supply::Helmets, profile::Supply::Boosts,
                 profile::Supply::Timers, profile::Supply::Ammos, profile::Supply::Missile,
                 profile::Supply::Cash})
    EXPECT_EQ(profile::supplyFromKey(profile::supplyKey(s)), s);
  // A round trip passes with any set of distinct names; the literal fixes one of them.
  EXPECT_EQ(profile::supplyKey(profile::Supply::Ammos), "ammos");
  // Unknown text gives an empty result, and case matters: "Cash" is no key.
  EXPECT_FALSE(profile::supplyFromKey("bullet"));
  EXPECT_FALSE(profile::supplyFromKey("Cash"));
}

TEST_F(ProfileTest, TextFlagIsSetOnlyByExactTrue) {
  const std::pair<const char*, bool> cases[] = {
      {"true", true}, {"True", false}, {"TRUE", false}, {"1", false},
      {"yes", false}, {"", false},     {"true ", false}, {"false", false},
  };
  for (const auto& [text, set] : cases) {
    services.prefs.setString("Day1Bonus", text);
    EXPECT_EQ(profile::flag("Day1Bonus"), set) << '"' << text << '"';
  }
  EXPECT_FALSE(profile::flag("level9Unlocked"));  // absent
  services.prefs.setInt("UnlockBike", 1);           // an int flag is not a text flag
  EXPECT_FALSE(profile::flag("UnlockBike"));
  profile::setFlag("finishedBonus", true);
  EXPECT_EQ(services.prefs.getString("finishedBonus"), "true");
  // Clearing a flag stores "false" and keeps the key.
  profile::setFlag("finishedBonus", false);
  EXPECT_EQ(services.prefs.getString("finishedBonus"), "false");
}

TEST_F(ProfileTest, CreatedMeansTheKeyExistsNotThatItIsNonZero) {
  services.prefs.setInt("Tickets", 0);
  EXPECT_FALSE(profile::createIntIfAbsent("Tickets", 1));
  EXPECT_EQ(services.prefs.getInt("Tickets"), 0);
  // The result tells whether the entry was created: 3 is stored, and the later 7 is dropped.
  EXPECT_TRUE(profile::createIntIfAbsent("shields", 3));
  EXPECT_FALSE(profile::createIntIfAbsent("shields", 7));
  EXPECT_EQ(services.prefs.getInt("shields"), 3);

  // An empty string counts as an existing entry, just as the zero above does.
  services.prefs.setString("bikeColor", "");
  EXPECT_FALSE(profile::createStringIfAbsent("bikeColor", "yellow"));
  EXPECT_EQ(services.prefs.getString("bikeColor"), "");
  EXPECT_TRUE(profile::createFloatIfAbsent("tiltSpeed", 0.003f));
  EXPECT_EQ(services.prefs.getFloat("tiltSpeed"), 0.003f);
  EXPECT_TRUE(profile::createFlagIfAbsent("shotgunUnlocked", false));
  EXPECT_EQ(services.prefs.getString("shotgunUnlocked"), "false");
}

TEST_F(ProfileTest, AbsentEntriesReadAsDefaultsAndCountersStopAtTheIntLimits) {
  EXPECT_EQ(services.prefs.getInt(profile::key::cash), 0);
  EXPECT_EQ(services.prefs.getInt(profile::key::sound, 1), 1);
  EXPECT_EQ(services.prefs.getFloat(profile::key::volumeValue), 0.0f);
  EXPECT_EQ(services.prefs.getString(profile::key::batColor), "");
  EXPECT_FALSE(services.prefs.hasKey(profile::key::cash));  // reading created nothing

  EXPECT_EQ(profile::addInt(profile::key::cash, 500), 500);
  // 2,000,000,500 still fits below the limit of 2,147,483,647, so nothing is cut off yet.
  EXPECT_EQ(profile::addInt(profile::key::cash, 2'000'000'000), 2'000'000'500);
  EXPECT_EQ(profile::addInt(profile::key::cash, -70'000), 2'000'000'500 - 70'000);
  // At the limit money stops instead of wrapping round to a debt.
  EXPECT_EQ(profile::addInt(profile::key::cash, 2'000'000'000), INT32_MAX);
  EXPECT_EQ(profile::addInt(profile::key::cash, 1), INT32_MAX);
  // Five above the lowest int, minus ten, would pass the bottom by five; the counter stops there
  // too.
  services.prefs.setInt(profile::key::tickets, INT32_MIN + 5);
  EXPECT_EQ(profile::addInt(profile::key::tickets, -10), INT32_MIN);
}

// ---- dates ----

profile::DateTime at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  // Local time carries no zone, so daylight saving can't shift these dates on any machine.
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(ProfileDates, FormatAndParseRoundTripExactly) {
  // Includes a leap day, the last day of a century's 1999, and 2038-01-19 03:14:08, one second
  // past what a signed 32-bit count of seconds from 1970 can hold.
  const profile::DateTime cases[] = {
      at(2024, 3, 9, 7, 5, 0),   at(2024, 2, 29, 23, 59, 59), at(1999, 12, 31, 0, 0, 0),
      at(2038, 1, 19, 3, 14, 8), at(2100, 2, 28, 12, 0, 1),
  };
  for (auto t : cases) {
    const std::string text = profile::formatDate(t);
    // ASSERT ends the test on a mismatch, so the dereference below never meets an empty result.
    ASSERT_EQ(profile::parseDate(text), t) << text;
    EXPECT_EQ(profile::formatDate(*profile::parseDate(text)), text);
  }
  EXPECT_EQ(profile::formatDate(at(2024, 3, 9, 7, 5, 0)), "2024-03-09 07:05:00");
}

TEST(ProfileDates, UnreadableTextIsReportedNotDefaulted) {
  // Covers missing parts, stray spaces, days and times that don't exist, and other separators.
  // "2024-3-09 07:05:00 " has the right length of 19 characters, so a length check alone would let
  // it through.
  const char* bad[] = {
      "", "2024-03-09", "2024-03-09 07:05", "2024-03-09 07:05:00 ", " 2024-03-09 07:05:00",
      "2024-02-30 10:00:00", "2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-00-10 10:00:00",
      "2024-03-09 24:00:00", "2024-03-09 23:60:00", "2024-03-09 23:59:60", "2024/03/09 07:05:00",
      "2024-03-09T07:05:00", "2024-3-09 07:05:00 ", "20x4-03-09 07:05:00", "2024-03-09 +7:05:00",
      "3/9/2024 7:05:00 AM",
  };
  for (const char* text : bad) EXPECT_FALSE(profile::parseDate(text)) << '"' << text << '"';
}

TEST_F(ProfileTest, DateEntries) {
  const auto t = at(2024, 3, 9, 7, 5, 0);
  profile::writeDate(profile::key::lastPlayed, t);
  EXPECT_EQ(profile::readDate(profile::key::lastPlayed).value, t);

  // An absent entry and an unreadable one both lack a value; present and unreadable() tell them
  // apart.
  const auto absent = profile::readDate(profile::key::nextDate);
  EXPECT_FALSE(absent.present);
  EXPECT_FALSE(absent.value);
  EXPECT_FALSE(absent.unreadable());
  services.prefs.setString(profile::key::nextDate, "3/9/2024 7:05:00 AM");
  const auto bad = profile::readDate(profile::key::nextDate);
  EXPECT_TRUE(bad.unreadable());
  EXPECT_FALSE(bad.value);

  // Created only when absent; an unreadable entry stays as it is.
  EXPECT_FALSE(profile::createDateIfAbsent(profile::key::nextDate, t));
  EXPECT_TRUE(profile::readDate(profile::key::nextDate).unreadable());
  EXPECT_TRUE(profile::createDateIfAbsent(profile::key::finalDay, t + days{3}));
  EXPECT_EQ(services.prefs.getString(profile::key::finalDay), "2024-03-12 07:05:00");
  // Three days are 72 hours, plus 5.5 makes 77.5; the result is second minus first, so swapped
  // times give a negative number.
  EXPECT_DOUBLE_EQ(profile::hoursBetween(t, t + days{3} + hours{5} + minutes{30}), 77.5);
  EXPECT_DOUBLE_EQ(profile::hoursBetween(t + hours{2}, t), -2.0);
}

TEST_F(ProfileTest, NowIsTheInstalledClock) {
  const auto t = at(2024, 3, 9, 7, 5, 0);
  services.clock.set(t);
  EXPECT_EQ(profile::now(), t);
  services.clock.advance(hours{30});
  EXPECT_EQ(profile::now(), t + hours{30});
  // With no clock installed it is the machine's local time.
  platform::services().clock = nullptr;
  // The two clock readings happen moments apart and in no fixed order, hence abs and a tolerance
  // of one minute, 1/60 of an hour.
  EXPECT_LT(abs(profile::hoursBetween(platform::LocalClock().now(), profile::now())), 1.0 / 60);
}

}  // namespace
