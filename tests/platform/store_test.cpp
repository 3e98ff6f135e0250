// The preference store's rules, held by both the in-memory and the SQLite store.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/memory_prefs.h"
#include "platform/sqlite_prefs.h"

#include <sqlite3.h>
#include "temp_dir.h"

namespace {

using platform::PreferenceStore;

// Makes a store and can "restart the game" on the same data.
struct StoreMaker {
  virtual ~StoreMaker() = default;
  virtual PreferenceStore& store() = 0;
  virtual void reopen() = 0;
};

struct MemoryMaker : StoreMaker {
  platform::MemoryPreferenceStore s;
  PreferenceStore& store() override { return s; }
  void reopen() override {}  // memory keeps everything for the run
};

struct SqliteMaker : StoreMaker {
  TempDir dir;
  std::unique_ptr<platform::ProfileDatabase> db;
  std::unique_ptr<platform::SqlitePreferenceStore> s;
  SqliteMaker() { reopen(); }
  PreferenceStore& store() override { return *s; }
  void reopen() override {
    s.reset();
    db.reset();
    auto r = platform::ProfileDatabase::open(dir.file("profile.db"));
    EXPECT_TRUE(r.movedAsideTo.empty()) << r.problem;
    db = std::move(r.db);
    s = std::make_unique<platform::SqlitePreferenceStore>(*db);
  }
};

class StoreRules : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam())
      maker = std::make_unique<SqliteMaker>();
    else
      maker = std::make_unique<MemoryMaker>();
  }
  PreferenceStore& s() { return maker->store(); }
  std::unique_ptr<StoreMaker> maker;
};

TEST_P(StoreRules, AbsentKeysGiveTheDefaultAndCreateNothing) {
  EXPECT_EQ(s().getInt("cash"), 0);
  EXPECT_EQ(s().getInt("sound", 1), 1);
  EXPECT_EQ(s().getFloat("tiltSpeed"), 0.0f);
  EXPECT_EQ(s().getFloat("tiltSpeed", 0.003f), 0.003f);
  EXPECT_EQ(s().getString("batColor"), "");
  EXPECT_EQ(s().getString("batColor", "redBat"), "redBat");
  EXPECT_FALSE(s().hasKey("cash"));
  maker->reopen();
  EXPECT_FALSE(s().hasKey("cash"));
}

TEST_P(StoreRules, ValuesSurviveARestartWithTheirTypes) {
  s().setInt("cash", 12345);
  s().setInt("min", INT_MIN);
  s().setInt("max", INT_MAX);
  s().setString("bikeColor", "orange");
  s().setString("odd", std::string_view("a\0b\"'; DROP TABLE prefs;--\xc3\xa9", 28));
  s().setFloat("tiltSpeed", 0.003f);
  s().setInt("Tickets", 0);
  s().save();
  maker->reopen();
  EXPECT_EQ(s().getInt("cash"), 12345);
  EXPECT_EQ(s().getInt("min"), INT_MIN);
  EXPECT_EQ(s().getInt("max"), INT_MAX);
  EXPECT_EQ(s().getString("bikeColor"), "orange");
  EXPECT_EQ(s().getString("odd"), std::string("a\0b\"'; DROP TABLE prefs;--\xc3\xa9", 28));
  EXPECT_EQ(s().getFloat("tiltSpeed"), 0.003f);
  EXPECT_TRUE(s().hasKey("Tickets"));  // a stored 0 exists
}

TEST_P(StoreRules, KeysAreCaseSensitive) {
  s().setInt("SoundOff", 1);
  s().setInt("soundoff", 7);
  maker->reopen();
  EXPECT_EQ(s().getInt("SoundOff"), 1);
  EXPECT_EQ(s().getInt("soundoff"), 7);
  EXPECT_FALSE(s().hasKey("SOUNDOFF"));
}

TEST_P(StoreRules, AKeyHoldsOneTypeAtATime) {
  s().setString("levels", "3");
  EXPECT_EQ(s().getInt("levels", -1), -1);  // text is never read as a number
  s().setInt("levels", 4);                   // the later write wins, with its type
  maker->reopen();
  EXPECT_EQ(s().getInt("levels"), 4);
  EXPECT_EQ(s().getString("levels", "none"), "none");
  EXPECT_EQ(s().getFloat("levels", -1.f), -1.f);
}

// Each change committed at the end of its own frame: a value changed in place, then a new type
// for the same key, then a value again.
TEST_P(StoreRules, ChangesCommittedFrameAfterFrameSurviveARestart) {
  s().setInt("cash", 10);
  s().setString("bikeColor", "red");
  platform::commitPendingProfileWrites();
  s().setInt("cash", 20);
  s().setString("bikeColor", "blue");
  platform::commitPendingProfileWrites();
  s().setString("cash", "lots");
  s().setFloat("bikeColor", 0.5f);
  platform::commitPendingProfileWrites();
  s().setString("cash", "more");
  platform::commitPendingProfileWrites();
  maker->reopen();
  EXPECT_EQ(s().getString("cash"), "more");
  EXPECT_EQ(s().getInt("cash", -1), -1);
  EXPECT_EQ(s().getFloat("bikeColor"), 0.5f);
  EXPECT_EQ(s().getString("bikeColor", "none"), "none");
}

TEST_P(StoreRules, FloatsReadBackBitIdentical) {
  const float cases[] = {
      0.003f, 0.1f, -0.0f, 0.0f, 1e-45f /* smallest denormal */, std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::infinity(), 50000.0f, 16777217.0f, 3.14159274f,
      std::bit_cast<float>(0x7fc00001u) /* a NaN with a payload */,
      std::bit_cast<float>(0xffa00000u) /* a negative signalling NaN */,
  };
  for (size_t i = 0; i < std::size(cases); ++i) s().setFloat("f" + std::to_string(i), cases[i]);
  maker->reopen();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(s().getFloat("f" + std::to_string(i))),
              std::bit_cast<uint32_t>(cases[i]))
        << "case " << i;
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreRules, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(MemoryStore, CountsSaves) {
  platform::MemoryPreferenceStore s;
  s.setInt("ammos", 20);
  EXPECT_TRUE(s.unsavedChanges());
  s.save();
  EXPECT_EQ(s.saveCount(), 1);
  EXPECT_FALSE(s.unsavedChanges());
}

// A profile made with 4 KiB pages (as every profile once was) is rewritten with small pages
// when the game has its folder to itself, and keeps everything; a copy that shares the folder
// leaves the file as it is.
TEST(SqliteStore, AnOlderProfileTakesSmallPagesWithEverythingKept) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  auto pageSize = [&] {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
    const int size = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return size;
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=4096; CREATE TABLE meta(key TEXT PRIMARY KEY, value NOT NULL);",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive);
    auto r = platform::ProfileDatabase::open(path, {.exclusive = exclusive});
    ASSERT_TRUE(r.db) << r.problem;
    EXPECT_TRUE(r.movedAsideTo.empty());
    {
      platform::SqlitePreferenceStore s(*r.db);
      if (!exclusive) {
        for (int k = 0; k < 300; ++k) s.setString("key" + std::to_string(k), std::string(40, 'a' + k % 26));
        s.setInt("cash", 1234);
        s.save();
      } else {
        EXPECT_EQ(s.getInt("cash"), 1234);
        EXPECT_EQ(s.getString("key299"), std::string(40, 'a' + 299 % 26));
        s.setInt("cash", 99);
      }
    }
    r.db.reset();
    EXPECT_EQ(pageSize(), exclusive ? platform::ProfileDatabase::kPageSize : 4096);
  }
  auto again = platform::ProfileDatabase::open(path, {.exclusive = true});
  ASSERT_TRUE(again.db);
  platform::SqlitePreferenceStore s(*again.db);
  EXPECT_EQ(s.getInt("cash"), 99);
  EXPECT_EQ(s.getString("key0"), std::string(40, 'a'));
}

TEST(SqliteStore, TableHasTheAgreedShape) {
  SqliteMaker m;
  m.store().setInt("cash", 5);
  m.store().setFloat("tiltSpeed", 0.5f);
  m.store().setString("bikeColor", "red");
  m.s.reset();
  m.db.reset();
  // Read back with a plain connection, as a maintainer with the sqlite3 tool would.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(m.dir.file("profile.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value) FROM prefs ORDER BY key", -1, &st,
                               nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW)
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + " " +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
  sqlite3_finalize(st);
  std::string mode;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"bikeColor text text", "cash int integer",
                                            "tiltSpeed float real"}));
  EXPECT_EQ(mode, "wal");
}

TEST(SqliteStore, ARowTypedInByHandMeansWhatItSays) {
  SqliteMaker m;
  m.store().setFloat("tiltSpeed", 0.003f);
  m.store().setFloat("odd", std::bit_cast<float>(0x7fc00001u));
  m.s.reset();
  m.db.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(m.dir.file("profile.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 5 WHERE key = 'tiltSpeed'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  m.reopen();
  EXPECT_EQ(m.store().getFloat("tiltSpeed"), 5.0f);  // the number 5, not the bits 5
  EXPECT_EQ(std::bit_cast<uint32_t>(m.store().getFloat("odd")), 0x7fc00001u);
}

TEST(SqliteStore, SettingTheStoredValueAgainCommitsNothing) {
  SqliteMaker m;
  const float nan = std::bit_cast<float>(0x7fc00001u);
  m.store().setString("level1Unlocked", "true");
  m.store().setFloat("zero", 0.0f);
  m.store().setFloat("nan", nan);
  m.store().setInt("n", 1);
  ASSERT_TRUE(m.s->commit());
  const int before = sqlite3_total_changes(m.db->handle());
  for (int frame = 0; frame < 3; ++frame) {
    m.store().setString("level1Unlocked", "true");
    m.store().setFloat("zero", 0.0f);
    m.store().setFloat("nan", nan);
    m.store().setInt("n", 1);
    ASSERT_TRUE(m.s->commit());
  }
  EXPECT_EQ(sqlite3_total_changes(m.db->handle()), before);
  // What differs only in its bits or its type is still a change; a frame writes each key once.
  m.store().setFloat("zero", -0.0f);
  m.store().setFloat("n", 2.0f);
  m.store().setFloat("n", 1.0f);
  EXPECT_EQ(m.s->pendingWrites(), 2u);
  ASSERT_TRUE(m.s->commit());
  EXPECT_EQ(sqlite3_total_changes(m.db->handle()), before + 2);
  m.reopen();
  EXPECT_EQ(std::bit_cast<uint32_t>(m.store().getFloat("zero")), 0x80000000u);
  EXPECT_EQ(m.store().getFloat("n", -1), 1.0f);
  EXPECT_EQ(m.store().getInt("n", -1), -1);
}


// Room made ahead for new keys: a new key takes it and reads back as written, one too long for
// it is stored all the same, the room never shows as an entry, and a copy has the entries only.
TEST(PrefTable, NewKeysTakeTheRoomMadeAheadAndNothingElseShows) {
  platform::PrefTable t;
  t.reserveNewKeys(2);
  EXPECT_EQ(t.spareKeys(), 2u);
  EXPECT_EQ(t.size(), 0u);
  const std::string longKey(platform::PrefTable::kSpareKeyLength + 10, 'k');
  t.set("shieldCount", int32_t{3});
  EXPECT_EQ(t.spareKeys(), 1u);
  t.set(longKey, int32_t{4});
  EXPECT_EQ(t.spareKeys(), 1u);
  t.set("name", std::string("rider"));
  EXPECT_EQ(t.spareKeys(), 0u);
  t.set("extra", 1.5f);
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t.getInt("shieldCount", 0), 3);
  EXPECT_EQ(t.getInt(longKey, 0), 4);
  EXPECT_EQ(t.getString("name", ""), "rider");
  EXPECT_EQ(t.getFloat("extra", 0), 1.5f);
  EXPECT_EQ(t.entries().begin()->first, "extra");  // sorted, no room-keeping key among them
  t.reserveNewKeys(3);
  const platform::PrefTable copy = t;
  EXPECT_EQ(copy.spareKeys(), 0u);
  EXPECT_EQ(copy.entries(), t.entries());
  EXPECT_EQ(t.size(), 4u);
}

// The pending keys' strings are kept across commits: each frame's keys, fewer or more than
// last time, shorter or longer, are the ones written.
TEST(SqliteStore, EachCommitWritesTheKeysOfItsOwnFrame) {
  SqliteMaker m;
  m.store().setInt("a key long enough to need its own room", 1);
  m.store().setInt("b", 2);
  ASSERT_TRUE(m.s->commit());
  m.store().setInt("c", 3);
  EXPECT_EQ(m.s->pendingWrites(), 1u);
  ASSERT_TRUE(m.s->commit());
  for (int i = 0; i < 20; ++i) m.store().setInt("key" + std::to_string(i), i);
  EXPECT_EQ(m.s->pendingWrites(), 20u);
  ASSERT_TRUE(m.s->commit());
  m.reopen();
  EXPECT_EQ(m.store().getInt("a key long enough to need its own room", -1), 1);
  EXPECT_EQ(m.store().getInt("b", -1), 2);
  EXPECT_EQ(m.store().getInt("c", -1), 3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(m.store().getInt("key" + std::to_string(i), -1), i);
}

}  // namespace
