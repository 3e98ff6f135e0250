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
#include <string>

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

// A child that sets "cash" = i and "k<i>" = i, saving every tenth, and reports each value after
// its set returned; it runs until killed.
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

struct Damage {
  const char* name;
  std::function<void(const std::string& path)> apply;
};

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
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsMovedAsideAndReported) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  if (std::string(GetParam().name) == "MissingWal") {
    makeKilledProfile(path);
    ASSERT_TRUE(fs::exists(path + "-wal"));
  } else {
    makeProfile(path);
    ASSERT_FALSE(fs::exists(path + "-wal"));  // a clean close leaves one file
  }
  GetParam().apply(path);
  const std::string damaged = readFile(path);

  eng::setLogToStderr(false);
  Opened o(path);
  eng::setLogToStderr(true);
  const std::string logged = eng::lastLogLine();

  ASSERT_FALSE(o.r.movedAsideTo.empty()) << "not detected";
  EXPECT_FALSE(o.r.problem.empty());
  // The damaged bytes are kept where the message says, untouched.
  EXPECT_EQ(readFile(o.r.movedAsideTo), damaged);
  EXPECT_NE(logged.find(path), std::string::npos) << logged;
  EXPECT_NE(logged.find(o.r.movedAsideTo), std::string::npos) << logged;
  // A fresh profile in its place: nothing of the damaged one is read as if it were true.
  ASSERT_TRUE(o.store);
  EXPECT_FALSE(o.store->hasKey("cash"));
  o.store->setInt("cash", 10);
  o.store.reset();
  o.r.db.reset();
  Opened again(path);
  EXPECT_TRUE(again.r.movedAsideTo.empty()) << again.r.problem;
  EXPECT_EQ(again.store->getInt("cash"), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDatabase,
    ::testing::Values(
        Damage{"TruncatedToNothing", [](const std::string& p) { truncateTo(p, 0); }},
        Damage{"TruncatedInsideTheHeader", [](const std::string& p) { truncateTo(p, 60); }},
        Damage{"TruncatedToHalf",
               [](const std::string& p) { truncateTo(p, static_cast<off_t>(fs::file_size(p) / 2)); }},
        Damage{"ZeroedHeader", [](const std::string& p) { overwrite(p, 0, 100, 0, false); }},
        // The page headers and cell pointers of the table's pages.
        Damage{"FlippedBytes",
               [](const std::string& p) {
                 for (off_t page = 1; page < 4; ++page) overwrite(p, page * 4096, 24, 0x5a, true);
               }},
        Damage{"MissingWal", [](const std::string& p) { fs::remove(p + "-wal"); fs::remove(p + "-shm"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Damage, NotAProfileDatabase) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(std::string(8192, 'x').c_str(), f);
    std::fclose(f);
  }
  eng::setLogToStderr(false);
  Opened o(path);
  eng::setLogToStderr(true);
  EXPECT_FALSE(o.r.movedAsideTo.empty());
  EXPECT_TRUE(fs::exists(o.r.movedAsideTo));
  ASSERT_TRUE(o.store);
  EXPECT_EQ(o.store->table().size(), 0u);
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
