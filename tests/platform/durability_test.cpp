// What survives a kill, what a damaged database turns into, and two copies of the game at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <sqlite3.h>

#include "engine/log.h"
#include "platform/sqlite_prefs.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Opened {
  platform::ProfileDatabase::OpenResult r;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  explicit Opened(const std::string& path) : r(platform::ProfileDatabase::open(path)) {
    if (r.db) store = std::make_unique<platform::SqlitePreferenceStore>(*r.db);
  }
  ~Opened() {
    store.reset();
    r.db.reset();
  }
};

// A child that sets "cash" = i and "k<i>" = i, ends a frame (the game commits a frame's writes
// when it ends), saves every tenth, and reports each value once its frame ended; it runs until
// killed.
pid_t startWriter(const std::string& path, int reportFd) {
  const pid_t pid = fork();
  if (pid == 0) {
    eng::setLogToStderr(false);
    auto r = platform::ProfileDatabase::open(path);
    if (!r.db) _exit(2);
    platform::SqlitePreferenceStore s(*r.db);
    for (int i = 1;; ++i) {
      s.setInt("k" + std::to_string(i), i);
      s.setInt("cash", i);
      platform::commitPendingProfileWrites();
      if (i % 10 == 0) s.save();
      if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
  }
  return pid;
}

TEST(Durability, EverythingReportedAsSetSurvivesSigkill) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = startWriter(path, fds[1]);
  ASSERT_GT(pid, 0);
  close(fds[1]);
  int last = 0, v = 0;
  while (last < 300 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
  kill(pid, SIGKILL);
  // Values the child managed to report after we stopped listening count too.
  while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 300);

  Opened o(path);
  ASSERT_TRUE(o.r.db);
  EXPECT_TRUE(o.r.movedAsideTo.empty()) << o.r.problem;  // a kill is not damage
  EXPECT_GE(o.store->getInt("cash"), last);
  for (int i = 1; i <= last; ++i) ASSERT_EQ(o.store->getInt("k" + std::to_string(i), -1), i) << i;
}

// ---- damage ----

void truncateTo(const std::string& p, off_t n) { ASSERT_EQ(truncate(p.c_str(), n), 0); }

void overwrite(const std::string& p, off_t at, size_t n, unsigned char byte, bool flip) {
  const int fd = open(p.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  std::string buf(n, '\0');
  ASSERT_EQ(pread(fd, buf.data(), n, at), static_cast<ssize_t>(n));
  for (char& c : buf) c = static_cast<char>(flip ? (c ^ byte) : byte);
  ASSERT_EQ(pwrite(fd, buf.data(), n, at), static_cast<ssize_t>(n));
  close(fd);
}

// A profile worth keeping: 1234 cash among a few hundred entries, closed cleanly.
void makeProfile(const std::string& path) {
  Opened o(path);
  ASSERT_TRUE(o.r.db);
  for (int i = 0; i < 400; ++i) o.store->setString("item" + std::to_string(i) + "Purchased", "true");
  o.store->setInt("cash", 1234);
}

// The same, but the game was killed, so the latest writes live only in the -wal file.
void makeKilledProfile(const std::string& path) {
  makeProfile(path);
  const pid_t pid = fork();
  if (pid == 0) {
    eng::setLogToStderr(false);
    auto r = platform::ProfileDatabase::open(path);
    platform::SqlitePreferenceStore s(*r.db);
    s.setInt("cash", 5678);
    s.commit();  // the frame ended
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

// What opening a damaged profile must do: move aside only what SQLite cannot read, keep the rest
// and leave out only what is bad in it.
enum class Outcome { MovedAside, Kept, LeftAlone };

struct Damage {
  const char* name;
  bool killed;  // start from a killed session (its latest write is only in the -wal file)
  std::function<void(const std::string& path)> apply;
  Outcome outcome;
  std::optional<int> cash;                         // Kept: the cash read back (nullopt: absent)
  std::function<void(const Opened&)> check = {};  // anything else to hold afterwards
};

void sql(const std::string& path, const char* statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

void writeBytes(const std::string& p, const std::string& bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string randomBytes(size_t n) {
  std::string b(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : b) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return b;
}

class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, OnlyWhatCannotBeReadIsMovedAside) {
  const Damage& d = GetParam();
  TempDir dir;
  const std::string path = dir.file("profile.db");
  if (d.killed) {
    makeKilledProfile(path);
    ASSERT_TRUE(fs::exists(path + "-wal"));
  } else {
    makeProfile(path);
    ASSERT_FALSE(fs::exists(path + "-wal"));  // a clean close leaves one file
  }
  d.apply(path);
  const bool wasFolder = fs::is_directory(path);
  const std::string damaged = wasFolder ? "" : readFile(path);

  eng::setLogToStderr(false);
  std::optional<Opened> o(std::in_place, path);
  eng::setLogToStderr(true);
  const std::string logged = eng::lastLogLine();

  switch (d.outcome) {
    case Outcome::MovedAside: {
      ASSERT_FALSE(o->r.movedAsideTo.empty()) << "not detected";
      EXPECT_FALSE(o->r.problem.empty());
      // The damaged bytes are kept where the message says, untouched.
      if (wasFolder) EXPECT_TRUE(fs::is_directory(o->r.movedAsideTo));
      else EXPECT_TRUE(readFile(o->r.movedAsideTo) == damaged) << "the copy was changed";
      EXPECT_NE(logged.find("moved it to " + o->r.movedAsideTo), std::string::npos) << logged;
      // A fresh profile in its place: nothing of the damaged one is read as if it were true.
      ASSERT_TRUE(o->store);
      EXPECT_FALSE(o->store->hasKey("cash"));
      break;
    }
    case Outcome::Kept:
      EXPECT_TRUE(o->r.movedAsideTo.empty()) << o->r.problem;
      EXPECT_EQ(logged.find("moved"), std::string::npos) << logged;
      ASSERT_TRUE(o->store);
      if (d.cash) EXPECT_EQ(o->store->getInt("cash", -1), *d.cash);
      else EXPECT_FALSE(o->store->hasKey("cash"));
      break;
    case Outcome::LeftAlone:
      EXPECT_FALSE(o->r.db);
      EXPECT_TRUE(o->r.movedAsideTo.empty());
      EXPECT_EQ(logged.find("moved"), std::string::npos) << logged;
      EXPECT_TRUE(fs::is_symlink(path) || fs::exists(path));
      break;
  }
  if (d.check) d.check(*o);
  if (d.outcome == Outcome::LeftAlone) return;

  // What this session writes is there at the next start, and that start is clean.
  o->store->setInt("cash", 10);
  o.reset();
  Opened again(path);
  EXPECT_TRUE(again.r.movedAsideTo.empty()) << again.r.problem;
  EXPECT_EQ(again.store->getInt("cash"), 10);
}

bool hasTableLike(const Opened& o, const char* pattern) {
  sqlite3_stmt* st = nullptr;
  const std::string q = std::string("SELECT count(*) FROM sqlite_schema WHERE name LIKE '") + pattern + "'";
  sqlite3_prepare_v2(o.r.db->handle(), q.c_str(), -1, &st, nullptr);
  const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  return found;
}

void itemsAreKept(const Opened& o) { EXPECT_EQ(o.store->getString("item399Purchased"), "true"); }

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDatabase,
    ::testing::Values(
        // What SQLite cannot read.
        Damage{"TruncatedInsideTheHeader", false, [](const std::string& p) { truncateTo(p, 60); },
               Outcome::MovedAside, {}},
        Damage{"TruncatedToHalf", false,
               [](const std::string& p) { truncateTo(p, static_cast<off_t>(fs::file_size(p) / 2)); },
               Outcome::MovedAside, {}},
        Damage{"ZeroedHeader", false, [](const std::string& p) { overwrite(p, 0, 100, 0, false); },
               Outcome::MovedAside, {}},
        // The page headers and cell pointers of the table's pages.
        Damage{"FlippedBytes", false,
               [](const std::string& p) {
                 for (off_t page = 1; page < 4; ++page) overwrite(p, page * 4096, 24, 0x5a, true);
               },
               Outcome::MovedAside, {}},
        Damage{"RandomBytes", false, [](const std::string& p) { writeBytes(p, randomBytes(8192)); },
               Outcome::MovedAside, {}},
        Damage{"AnotherProgramsDatabase", false,
               [](const std::string& p) {
                 fs::remove(p);
                 sql(p, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x')");
               },
               Outcome::MovedAside, {}},
        Damage{"AFolderInItsPlace", false,
               [](const std::string& p) {
                 fs::remove(p);
                 fs::create_directory(p);
               },
               Outcome::MovedAside, {}},
        // What SQLite can read: kept, only the bad part left out.
        Damage{"TruncatedToNothing", false, [](const std::string& p) { truncateTo(p, 0); },
               Outcome::Kept, std::nullopt},
        Damage{"GarbageWal", false, [](const std::string& p) { writeBytes(p + "-wal", randomBytes(9000)); },
               Outcome::Kept, 1234, itemsAreKept},
        Damage{"MissingWal", true, [](const std::string& p) { fs::remove(p + "-wal"); fs::remove(p + "-shm"); },
               Outcome::Kept, 1234, itemsAreKept},
        Damage{"TextInAnIntEntry", false,
               [](const std::string& p) { sql(p, "UPDATE prefs SET value = 'lots' WHERE key = 'cash'"); },
               Outcome::Kept, std::nullopt, itemsAreKept},
        Damage{"AnIntBeyond32Bits", false,
               [](const std::string& p) { sql(p, "UPDATE prefs SET value = 1 << 40 WHERE key = 'cash'"); },
               Outcome::Kept, std::nullopt, itemsAreKept},
        Damage{"ABlobInATextEntry", false,
               [](const std::string& p) {
                 sql(p, "UPDATE prefs SET value = x'00ff' WHERE key = 'item3Purchased'");
               },
               Outcome::Kept, 1234,
               [](const Opened& o) {
                 EXPECT_FALSE(o.store->hasKey("item3Purchased"));
                 EXPECT_NE(o.store->loadProblem().find("item3Purchased"), std::string::npos);
                 itemsAreKept(o);
               }},
        Damage{"AGamesTableOfAForeignShape", false,
               [](const std::string& p) {
                 sql(p, "DROP TABLE games_scores; CREATE TABLE games_scores(who, what);"
                        " INSERT INTO games_scores VALUES('me', 'win')");
               },
               Outcome::Kept, 1234,
               [](const Opened& o) {
                 EXPECT_TRUE(hasTableLike(o, "games_scores_foreign_%"));  // kept, renamed
                 itemsAreKept(o);
               }},
        // A link to a file that is not there (a drive not mounted): nothing to read or move.
        Damage{"ADanglingSymlink", false,
               [](const std::string& p) {
                 fs::remove(p);
                 fs::create_symlink(p + ".elsewhere", p);
               },
               Outcome::LeftAlone, {},
               [](const Opened& o) {
                 EXPECT_NE(o.r.problem.find("link"), std::string::npos) << o.r.problem;
                 EXPECT_EQ(o.r.problem.find("truncated"), std::string::npos) << o.r.problem;
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Damage, EveryCopyMovedAsideIsKept) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  std::set<std::string> copies;
  eng::setLogToStderr(false);
  for (int i = 0; i < 3; ++i) {
    writeBytes(path, randomBytes(4096 + static_cast<size_t>(i)));
    Opened o(path);
    ASSERT_FALSE(o.r.movedAsideTo.empty());
    copies.insert(o.r.movedAsideTo);
  }
  eng::setLogToStderr(true);
  EXPECT_EQ(copies.size(), 3u);
  for (const std::string& c : copies) EXPECT_TRUE(fs::exists(c)) << c;
}

TEST(Damage, AKilledSessionWithItsLogIsNotDamage) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  makeKilledProfile(path);
  Opened o(path);
  EXPECT_TRUE(o.r.movedAsideTo.empty()) << o.r.problem;
  EXPECT_EQ(o.store->getInt("cash"), 5678);
}

TEST(TwoCopies, WritingAtOnceCorruptsNothing) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  makeProfile(path);
  pid_t kids[2];
  for (int c = 0; c < 2; ++c) {
    kids[c] = fork();
    if (kids[c] == 0) {
      eng::setLogToStderr(false);
      auto r = platform::ProfileDatabase::open(path);
      if (!r.db || !r.movedAsideTo.empty()) _exit(2);
      platform::SqlitePreferenceStore s(*r.db);
      for (int i = 0; i < 300; ++i) {
        s.setInt("copy" + std::to_string(c) + "_" + std::to_string(i), i);
        s.commit();  // a frame each
        if (i % 50 == 0) s.save();
      }
      _exit(0);  // destructors skipped on purpose: the copies also die without closing
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    waitpid(k, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Opened o(path);
  EXPECT_TRUE(o.r.movedAsideTo.empty()) << o.r.problem;
  EXPECT_EQ(o.store->getInt("cash"), 1234);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(o.store->getInt("copy" + std::to_string(c) + "_" + std::to_string(i), -1), i);
}

}  // namespace
