// The game's start on a second thread while the window opens: the first frame run there is the
// frame the main thread would have run, a game that cannot start says why before any window
// and runs nothing, and a start whose first frame is never asked for ends with finish().
#include "app/game.h"
#include "app/race_hash.h"
#include "app/start_beside.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "platform/memory_prefs.h"
#include "platform/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StartBesideTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir()); }
  fs::path dir() const { return fs::temp_directory_path() / ("mm-beside-" + std::to_string(::getpid())); }
  std::unique_ptr<app::Game> game(std::optional<int> bike = {}) {
    fs::remove_all(dir());
    app::Options o;
    o.headless = true;
    o.dataDir = dir().string();
    o.level = 1;
    o.seed = 11;
    o.bike = bike;
    return std::make_unique<app::Game>(o);
  }
  static uint64_t hashAfter(app::Game& g, int frames) {
    for (int i = 0; i < frames; ++i) g.frame(1.0f / 60.0f);
    return app::raceStateHash(g.engine(), platform::PrefTable{}, platform::prefs());
  }
};

TEST_F(StartBesideTest, TheFirstFrameRunBesideIsTheOneTheMainThreadWouldHaveRun) {
  eng::Screen::setSize(1280, 720);
  uint64_t serial = 0;
  {
    auto g = game();
    std::string error;
    ASSERT_TRUE(g->start(error)) << error;
    g->frame(app::StartBeside::kFirstFrameSeconds);
    EXPECT_TRUE(g->engine().freshScene());  // built in that frame: the window would not draw it
    serial = hashAfter(*g, 240);
  }
  eng::Screen::setSize(640, 480);  // the screen the window will have is set for the first frame
  auto g = game();
  {
    app::StartBeside beside(*g);
    std::string error;
    ASSERT_TRUE(beside.started(error)) << error;
    beside.firstFrame(1280, 720);
    beside.awaitFirstFrame();
    beside.finish();
  }
  EXPECT_EQ(eng::Screen::width(), 1280);
  EXPECT_EQ(g->engine().scenes().activeName(), "desert");
  EXPECT_TRUE(g->engine().freshScene());
  EXPECT_EQ(hashAfter(*g, 240), serial);
}

TEST_F(StartBesideTest, AGameThatCannotStartSaysWhyAndRunsNoFrame) {
  auto g = game(99);
  app::StartBeside beside(*g);
  std::string error;
  EXPECT_FALSE(beside.started(error));
  EXPECT_EQ(error, "there is no bike 99");
  beside.firstFrame(1280, 720);  // ignored: there is no game to run
  beside.awaitFirstFrame();
  beside.finish();
  EXPECT_EQ(g->engine().scenes().loadCount(), 0);
}

TEST_F(StartBesideTest, AFirstFrameNeverAskedForIsNotRunAndFinishEndsTheWait) {
  auto g = game();
  app::StartBeside beside(*g);
  std::string error;
  ASSERT_TRUE(beside.started(error)) << error;
  beside.finish();
  beside.awaitFirstFrame();  // returns: the frame never will run
  EXPECT_EQ(g->engine().scenes().loadCount(), 0);
  // The game is the caller's now and starts its frames where a fresh start would.
  g->frame(1.0f / 60.0f);
  EXPECT_EQ(g->engine().scenes().activeName(), "desert");
}

}  // namespace
