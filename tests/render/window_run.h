// A game in a real window for the render tests: each test runs itself again in a virtual X
// server with software OpenGL (skipped where xvfb-run is not installed).
#pragma once

#include "app/game.h"
#include "app/window_glue.h"
#include "engine/render/desktop.h"
#include "engine/render/png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace windowtest {

namespace fs = std::filesystem;

inline constexpr const char* kInXvfb = "MM_TEST_IN_XVFB";

// Runs the current test in a fresh process under xvfb-run; its output goes to `log`.
inline int rerunInXvfb(const fs::path& log, const std::string& screen = "1280x720x24") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  const std::string cmd = std::string(kInXvfb) +
                          "=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 " + screen + "' '" +
                          self + "' --gtest_filter='" + info->test_suite_name() + "." + info->name() +
                          "' > '" + log.string() + "' 2>&1";
  return std::system(cmd.c_str());
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Outside the virtual X server: run this test inside one (a screen of "WxHxDEPTH"), pass on its
// verdict and return.
#define RUN_IN_XVFB() RUN_IN_XVFB_SIZED("1280x720x24")
#define RUN_IN_XVFB_SIZED(screen)                                                        \
  do {                                                                                   \
    if (!std::getenv(windowtest::kInXvfb)) {                                             \
      if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)                       \
        GTEST_SKIP() << "xvfb-run is not installed";                                     \
      const std::filesystem::path log = std::filesystem::temp_directory_path() /         \
                                        ("mm-window-" + std::to_string(::getpid()) + ".log"); \
      const int rc = windowtest::rerunInXvfb(log, screen);                               \
      EXPECT_EQ(rc, 0) << windowtest::slurp(log);                                        \
      std::filesystem::remove(log);                                                      \
      return;                                                                            \
    }                                                                                    \
  } while (0)

// A game with the desktop's own services on a fresh data folder, and its window.
class WindowRun {
 public:
  explicit WindowRun(app::Options o = {}, int width = 640, int height = 360) {
    dir_ = fs::temp_directory_path() / ("mm-window-data-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    o.dataDir = dir_.string();
    game_ = std::make_unique<app::Game>(std::move(o));
    std::string error;
    started_ = game_->start(error);
    EXPECT_TRUE(started_) << error;
    desktop_ = std::make_unique<render::Desktop>(game_->engine());
    render::WindowOptions w;
    w.width = width;
    w.height = height;
    w.fullscreen = game_->options().fullscreen;
    w.vsync = false;
    opened_ = desktop_->open(w, error);
    EXPECT_TRUE(opened_) << error;
    glue_ = std::make_unique<app::WindowGlue>(*game_, *desktop_);
  }
  ~WindowRun() {
    glue_.reset();
    desktop_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }
  bool ok() const { return started_ && opened_; }

  // One frame as the window's loop runs it, on a fixed clock.
  bool frame() {
    const bool open = desktop_->pumpEvents();
    game_->beforeTick();
    game_->engine().tick(1.0f / 60.0f);
    return open;
  }

  app::Game& game() { return *game_; }
  render::Desktop& desktop() { return *desktop_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<render::Desktop> desktop_;
  std::unique_ptr<app::WindowGlue> glue_;
  bool started_ = false, opened_ = false;
};

}  // namespace windowtest
