// The services a run of the game gets: headless, the platform's scripted doubles over the real
// profile database; in a window, the desktop's own. Both must leave the profile on disk.
#include "app/game.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/log.h"
#include "platform/data_lock.h"
#include "platform/desktop_services.h"
#include "platform/notices.h"
#include "platform/services.h"
#include "platform/sqlite_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("mm-appsvc-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string str() const { return path_.string(); }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
  static inline int counter_ = 0;
};

// The integer stored under `key` in the profile database of `dir`, read with a fresh open.
std::optional<int> storedInt(const std::string& dir, const char* key) {
  auto r = platform::ProfileDatabase::open(dir + "/" + platform::ProfileDatabase::kFileName);
  if (!r.db) return std::nullopt;
  platform::SqlitePreferenceStore store(*r.db);
  if (!store.hasKey(key)) return std::nullopt;
  return store.getInt(key);
}

// A reward button and a sign-in button, as the game's menus use the services.
class serviceButtons : public eng::Component {
 public:
  ENG_COMPONENT(serviceButtons)
  serviceButtons() {
    defineOp("Watch", [] {
      platform::services().ads->show(platform::AdKind::Rewarded, [](platform::AdOutcome o) {
        auto& p = platform::prefs();
        if (o == platform::AdOutcome::Completed) p.setInt("cash", p.getInt("cash") + 10);
        platform::services().analytics->event("ad_closed", {{"outcome", static_cast<int>(o)}});
      });
    });
    defineOp("SignIn", [] {
      platform::services().games->signIn([](bool ok) { platform::prefs().setInt("signedIn", ok); });
    });
  }
};

void buildServiceScene(eng::Engine& e) {
  eng::Engine::BuildScope build(e);
  eng::GameObject* canvas = e.createObject("Canvas");
  canvas->addComponent<eng::Canvas>();
  auto* buttons = canvas->addComponent<serviceButtons>();
  for (const char* op : {"Watch", "SignIn"}) {
    eng::GameObject* b = e.createObject(std::string(op) + "Button", &canvas->transform());
    b->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {200, 80});
    b->addComponent<eng::Image>();
    b->addComponent<eng::Button>()->bind(buttons, op);
  }
}

struct ScriptRun {
  int status;
  std::string err;
};

// Starts a headless game on `dir`, adds the button scene and runs `script` through the runner.
ScriptRun runScript(const std::string& dir, const std::string& script) {
  app::Options o;
  o.headless = true;
  o.dataDir = dir;
  o.script = "services.mms";
  app::Game g(o);
  std::string error;
  EXPECT_TRUE(g.start(error)) << error;
  g.engine().scenes().registerScene("services", -1, buildServiceScene);
  app::GameScenarioHost host(g);
  std::ostringstream out, err;
  app::ScenarioRunner runner(host, out, err);
  return {runner.runText(script, "services.mms"), err.str()};
}

TEST(HeadlessServices, ScriptedOutcomesArriveInOrderAndReachTheProfileOnDisk) {
  TempDir dir;
  const ScriptRun r = runScript(dir.str(), R"(
scene services
ad skip
ad fail
ad reward
tap WatchButton
until event ad_closed outcome=1 timeout 1
expect pref cash absent
tap WatchButton
until event ad_closed outcome=2 timeout 1
tap WatchButton
until pref cash == 10 timeout 1
expect event ad_closed outcome=0
# Nothing queued: the advert stays open, the game standing still, until the script answers it.
tap WatchButton
wait 2
expect advert open
expect pref cash == 10
ad reward
until pref cash == 20 timeout 1
expect advert closed
signin fail
tap SignInButton
until pref signedIn == 0 timeout 1
tap SignInButton
until pref signedIn == 1 timeout 1
)");
  EXPECT_EQ(r.status, 0) << r.err;
  // Everything the run wrote is in the database once the game is gone.
  EXPECT_EQ(storedInt(dir.str(), "cash"), 20);
  EXPECT_EQ(storedInt(dir.str(), "signedIn"), 1);
}

// Under an open advert the game takes no taps: a script that taps it fails, naming why.
TEST(HeadlessServices, ATapUnderAnOpenAdvertFails) {
  TempDir dir;
  const ScriptRun r = runScript(dir.str(), R"(
scene services
tap WatchButton
expect advert open
tap SignInButton
)");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("services.mms:5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("an advert covers the game"), std::string::npos) << r.err;
}

TEST(HeadlessServices, AnUnusableDataFolderStopsTheRun) {
  TempDir dir;
  fs::create_directories(dir / "");
  std::ofstream(dir / "file") << "not a folder";
  app::Options o;
  o.headless = true;
  o.dataDir = (dir / "file").string();
  app::Game g(o);
  std::string error;
  EXPECT_FALSE(g.start(error));
  EXPECT_NE(error.find("cannot use the data folder"), std::string::npos) << error;
}

// A bike without a rider would start a race nobody rides: it is refused; both bikes start.
TEST(HeadlessServices, ABikeThatCannotBeRiddenIsRefused) {
  for (int bike : {1, 2, 3}) {
    SCOPED_TRACE(bike);
    TempDir dir;
    app::Options o;
    o.headless = true;
    o.dataDir = dir.str();
    o.bike = bike;
    app::Game g(o);
    std::string error;
    EXPECT_EQ(g.start(error), bike != 3) << error;
    if (bike == 3) {
      EXPECT_NE(error.find("there is no bike 3"), std::string::npos) << error;
    }
  }
}

// A headless run of a few frames on the folder.
app::Options headlessFrames(const std::string& dir) {
  app::Options o;
  o.headless = true;
  o.frames = 2;
  o.dataDir = dir;
  return o;
}

TEST(HeadlessServices, ValuesThatCouldNotBeSavedFailTheRunAndAreCounted) {
  TempDir dir;
  app::Game g(headlessFrames(dir.str()));
  std::string error;
  ASSERT_TRUE(g.start(error)) << error;
  ASSERT_TRUE(g.headless()->database()->exec("PRAGMA max_page_count = 1"));  // the disk is full
  for (int i = 0; i < 40; ++i) platform::prefs().setString("k" + std::to_string(i), std::string(400, 'x'));
  eng::setLogToStderr(false);
  testing::internal::CaptureStderr();
  const int status = app::runHeadless(g);
  const std::string err = testing::internal::GetCapturedStderr();
  eng::setLogToStderr(true);
  EXPECT_EQ(status, 1);
  const size_t unsaved = g.headless()->unsavedValues();
  EXPECT_GT(unsaved, 0u);
  EXPECT_NE(err.find("cannot save: " + std::to_string(unsaved) + " values were not saved"),
            std::string::npos) << err;
  ASSERT_TRUE(g.headless()->database()->exec("PRAGMA max_page_count = 100000"));
}

TEST(HeadlessServices, ASecondCopyOnTheSameDataFolderIsRefused) {
  TempDir dir;
  app::Game first(headlessFrames(dir.str()));
  std::string error;
  ASSERT_TRUE(first.start(error)) << error;
  auto again = platform::DataDirLock::acquire(dir.str(), error);
  EXPECT_FALSE(again);
  EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
}

TEST(HeadlessServices, TheServicesBeforeTheGameComeBackAfterIt) {
  const platform::Services before = platform::services();
  {
    TempDir dir;
    app::Options o;
    o.headless = true;
    o.dataDir = dir.str();
    app::Game g(o);
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    EXPECT_NE(platform::services().ads, before.ads);
  }
  EXPECT_EQ(platform::services().ads, before.ads);
  EXPECT_EQ(platform::services().prefs, before.prefs);
}

// Window mode without a window: the desktop's services on the data folder.
app::Options windowOptions(const std::string& dir) {
  app::Options o;
  o.headless = false;
  o.dataDir = dir;
  return o;
}

TEST(DesktopRun, TheProfileIsSavedWhenTheGameEndsAndTheHooksReachTheWindow) {
  TempDir dir;
  int minimised = 0, quits = 0;
  std::string clipboard;
  {
    app::Game g(windowOptions(dir.str()));
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    ASSERT_NE(g.desktop(), nullptr);
    EXPECT_EQ(g.headless(), nullptr);
    EXPECT_TRUE(g.desktop()->persistent());
    EXPECT_EQ(app::saveDataNotice(*g.desktop()), "");
    g.setWindowHooks({
        .minimise = [&] { ++minimised; },
        .setClipboard = [&](const std::string& t) { clipboard = t; return true; },
        .quit = [&] { ++quits; },
    });
    platform::prefs().setInt("levels", 4);
    auto& os = *platform::services().os;
    os.sendToBackground();
    os.shareText("", "my score");
    EXPECT_FALSE(g.quitRequested());
    os.quit();
    EXPECT_TRUE(g.quitRequested());
    g.setWindowHooks({});  // the window closes before the game ends
    os.quit();
  }
  EXPECT_EQ(minimised, 1);
  EXPECT_EQ(clipboard, "my score");
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(storedInt(dir.str(), "levels"), 4);
}

TEST(DesktopRun, ASecondCopyOnTheDataFolderSaysSoAndDoesNotStart) {
  TempDir dir;
  fs::create_directories(dir / "");
  std::string error;
  auto held = platform::DataDirLock::acquire(dir.str(), error);
  ASSERT_TRUE(held) << error;
  eng::setLogToStderr(false);
  app::Game g(windowOptions(dir.str()));
  EXPECT_FALSE(g.start(error));
  eng::setLogToStderr(true);
  EXPECT_NE(error.find("another copy of the game is already using the data folder"), std::string::npos)
      << error;
  EXPECT_FALSE(fs::exists(dir / "profile.db"));
}

TEST(DesktopRun, TheConsoleIsToldWhenTheProfileCannotBeKept) {
  {
    // A damaged database is moved aside and a fresh profile starts.
    TempDir dir;
    fs::create_directories(dir / "");
    std::ofstream(dir / "profile.db") << std::string(4096, 'x');
    app::Game g(windowOptions(dir.str()));
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    const std::string moved = g.desktop()->movedAsideTo();
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(fs::exists(moved));
    const std::string notice = app::saveDataNotice(*g.desktop());
    EXPECT_NE(notice.find("moved to " + moved), std::string::npos) << notice;
    EXPECT_EQ(notice.find("memory only"), std::string::npos) << notice;
    // Said on screen as well, until the player closes it.
    ASSERT_FALSE(platform::pendingNotices().empty());
    EXPECT_EQ(platform::pendingNotices().front(), notice);
    EXPECT_TRUE(g.engine().find("SaveDataNotice/Panel"));
    platform::clearNotices();
  }
  {
    // A data folder that is a file: the run goes on with a profile in memory.
    TempDir dir;
    fs::create_directories(dir / "");
    std::ofstream(dir / "file") << "not a folder";
    app::Game g(windowOptions((dir / "file").string()));
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;
    EXPECT_FALSE(g.desktop()->persistent());
    const std::string notice = app::saveDataNotice(*g.desktop());
    EXPECT_NE(notice.find("memory only"), std::string::npos) << notice;
    EXPECT_NE(notice.find((dir / "file").string()), std::string::npos) << notice;
  }
}

}  // namespace
