// Around the profile store: one game per data folder, read-only profiles, a full disk.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "platform/data_lock.h"
#include "platform/desktop_services.h"
#include "platform/notices.h"
#include "platform/sqlite_prefs.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolderLock, OneHolderAtATime) {
  TempDir dir;
  std::string error;
  bool other = false;
  auto first = platform::DataDirLock::acquire(dir.path.string(), error, &other);
  ASSERT_TRUE(first) << error;
  auto second = platform::DataDirLock::acquire(dir.path.string(), error, &other);
  EXPECT_FALSE(second);
  EXPECT_TRUE(other);
  EXPECT_NE(error.find("another copy"), std::string::npos) << error;
  first.reset();
  EXPECT_TRUE(platform::DataDirLock::acquire(dir.path.string(), error, &other)) << error;
}

TEST(DataFolderLock, ASecondGameOnTheFolderDoesNotTouchTheProfile) {
  TempDir dir;
  platform::DesktopServices first({.dataDir = dir.path.string(), .os = {}});
  ASSERT_TRUE(first.persistent());
  first.prefs().setInt("cash", 77);
  {
    eng::setLogToStderr(false);
    platform::DesktopServices second({.dataDir = dir.path.string(), .os = {}});
    eng::setLogToStderr(true);
    EXPECT_TRUE(second.anotherCopyRunning());
    EXPECT_FALSE(second.persistent());
  }
  // The first copy's profile was neither moved nor changed by the second.
  EXPECT_EQ(first.prefs().getInt("cash"), 77);
  for (const auto& f : fs::directory_iterator(dir.path))
    EXPECT_EQ(f.path().filename().string().find("corrupt"), std::string::npos) << f.path();
}

// Runs `body` in a child that cannot write what it does not own (root writes everywhere, so a
// root test drops to "nobody"); returns the child's exit status, 0 when every check held.
int asUnprivileged(const std::function<void()>& body, const fs::path& dir) {
  // The scratch folder above may have been made private by a run that created it.
  chmod(dir.parent_path().c_str(), 0755);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(90);
    }
    eng::setLogToStderr(false);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ReadOnlyProfile, IsReadAndPlayedButNeverMovedOrWritten) {
  TempDir dir;
  const std::string path = dir.file("profile.db");
  {
    auto r = platform::ProfileDatabase::open(path);
    platform::SqlitePreferenceStore s(*r.db);
    s.setInt("cash", 4321);
  }
  const std::string before = readFile(path);
  chmod(path.c_str(), 0444);
  chmod(dir.path.c_str(), 0555);
  const int status = asUnprivileged([&] {
    platform::DesktopServices d({.dataDir = dir.path.string(), .os = {}});
    EXPECT_TRUE(d.readOnly());
    EXPECT_FALSE(d.persistent());
    EXPECT_TRUE(d.movedAsideTo().empty());
    EXPECT_EQ(d.prefs().getInt("cash"), 4321);
    d.prefs().setInt("cash", 1);  // played in memory
    EXPECT_EQ(d.prefs().getInt("cash"), 1);
  }, dir.path);
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(readFile(path) == before) << "the read-only profile was changed";
  for (const auto& f : fs::directory_iterator(dir.path))
    EXPECT_EQ(f.path().filename(), "profile.db") << "left behind: " << f.path();
}

TEST(ReadOnlyProfile, AnEmptyReadOnlyFolderClaimsNoMove) {
  TempDir dir;
  chmod(dir.path.c_str(), 0555);
  const int status = asUnprivileged([&] {
    auto r = platform::ProfileDatabase::open(dir.file("profile.db"));
    EXPECT_TRUE(r.readOnly);
    EXPECT_TRUE(r.movedAsideTo.empty());
    EXPECT_EQ(eng::lastLogLine().find("moved"), std::string::npos) << eng::lastLogLine();
  }, dir.path);
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(status, 0);
}

// A database that may not grow: what a full disk does to SQLite.
struct FullDisk {
  TempDir dir;
  platform::ProfileDatabase::OpenResult r = platform::ProfileDatabase::open(dir.file("profile.db"));
  std::unique_ptr<platform::SqlitePreferenceStore> s =
      std::make_unique<platform::SqlitePreferenceStore>(*r.db);
  void fill() {
    ASSERT_TRUE(r.db->exec("PRAGMA max_page_count = 1"));  // no more than what is there
  }
  void makeRoom() { ASSERT_TRUE(r.db->exec("PRAGMA max_page_count = 1000000")); }
};

TEST(FullDisk, WritesAreKeptRetriedAndToldOnce) {
  platform::clearNotices();
  FullDisk d;
  d.s->setInt("cash", 5);
  ASSERT_TRUE(d.s->commit());
  d.fill();
  eng::setLogToStderr(false);
  int failureLines = 0;
  for (int frame = 0; frame < 100; ++frame) {
    d.s->setString("item" + std::to_string(frame) + "Purchased", std::string(500, 'x'));
    d.s->commit();
    failureLines += eng::lastLogLine().find("cannot save: disk full") != std::string::npos;
  }
  eng::setLogToStderr(true);
  EXPECT_TRUE(d.s->failing());
  EXPECT_GT(d.s->pendingWrites(), 50u);  // the first few still fitted in the last page
  EXPECT_GE(failureLines, 1);
  ASSERT_EQ(platform::pendingNotices().size(), 1u);  // said once on screen
  EXPECT_NE(platform::pendingNotices().front().find("disk full"), std::string::npos);
  // Reads see every value meanwhile, and once there is room again all of them reach the file.
  EXPECT_EQ(d.s->getString("item99Purchased").size(), 500u);
  d.makeRoom();
  d.s->save();
  EXPECT_FALSE(d.s->failing());
  EXPECT_EQ(d.s->pendingWrites(), 0u);
  d.s.reset();
  d.r.db.reset();
  auto again = platform::ProfileDatabase::open(d.dir.file("profile.db"));
  platform::SqlitePreferenceStore s(*again.db);
  EXPECT_EQ(s.getInt("cash"), 5);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(s.getString("item" + std::to_string(i) + "Purchased").size(), 500u) << i;
  platform::clearNotices();
}

}  // namespace

namespace {

TEST(SaveNotices, EachIsShownOnceInTheWindowUntilDismissed) {
  platform::clearNotices();
  eng::Engine engine;
  platform::showNoticesIn(engine);
  platform::postNotice("The profile was moved aside.");
  platform::postNotice("Cannot save: disk full.");
  platform::postNotice("The profile was moved aside.");  // already said: not again
  engine.tick(1 / 60.f);
  eng::GameObject* panel = engine.find("SaveDataNotice/Panel");
  ASSERT_TRUE(panel);
  eng::GameObject* message = engine.find("SaveDataNotice/Panel/Message");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->getComponent<eng::Text>()->text, "The profile was moved aside.");
  // It stays until the player closes it, then the next one shows.
  for (int i = 0; i < 120; ++i) engine.tick(1 / 60.f);
  EXPECT_TRUE(panel->activeInHierarchy());
  eng::GameObject* ok = engine.find("SaveDataNotice/Panel/NoticeOk");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(eng::UiSystem::of(engine).press(ok->getComponent<eng::Button>()));
  engine.tick(1 / 60.f);
  engine.tick(1 / 60.f);
  EXPECT_EQ(message->getComponent<eng::Text>()->text, "Cannot save: disk full.");
  EXPECT_TRUE(eng::UiSystem::of(engine).press(ok->getComponent<eng::Button>()));
  engine.tick(1 / 60.f);
  engine.tick(1 / 60.f);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(platform::pendingNotices().empty());
  platform::clearNotices();
}

}  // namespace
