/*
 * Runs the game's start, and its first frame when asked for, on one thread, and lets callers wait
 * for each stage. The stages are flags set under one mutex and announced through one condition
 * variable, so a wait also returns when its flag was set before it began. The expected order is
 * started(), firstFrame(), finish().
 */
#include "app/start_beside.h"

#include "app/game.h"
#include "engine/input.h"

#include <utility>

namespace app {

// thread_ is the last member declared, so everything run() touches is initialised before the
// thread begins.
StartBeside::StartBeside(Game& game, std::function<void()> onStarted)
    : game_(game), onStarted_(std::move(onStarted)), thread_([this] { run(); }) {}

StartBeside::~StartBeside() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard held(lock_);
    cancelled_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StartBeside::run() {
  runStartAndFrame();
  {
    const std::lock_guard held(lock_);
    frameDone_ = true;
  }
  changed_.notify_all();
}

void StartBeside::runStartAndFrame() {
  bool ok = false;
  std::string error;
  std::exception_ptr failure;
  try {
    ok = game_.start(error);
  } catch (...) {
    failure = std::current_exception();
  }
  {
    const std::lock_guard held(lock_);
    startDone_ = true;
    startOk_ = ok;
    error_ = std::move(error);
    failure_ = failure;
  }
  changed_.notify_all();
  if (!ok) return;
  if (onStarted_) onStarted_();
  {
    std::unique_lock held(lock_);
    changed_.wait(held, [this] { return frameAsked_ || cancelled_; });
    // A frame already asked for still runs after a cancel; only one never asked for is dropped.
    if (!frameAsked_) return;
  }
  try {
    game_.frame(kFirstFrameSeconds);
  } catch (...) {
    const std::lock_guard held(lock_);
    failure_ = std::current_exception();
  }
}

bool StartBeside::started(std::string& error) {
  std::unique_lock held(lock_);
  changed_.wait(held, [this] { return startDone_; });
  // Taking the exception out keeps finish() from throwing it a second time.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (!startOk_) error = error_;
  return startOk_;
}

void StartBeside::firstFrame(int screenWidth, int screenHeight) {
  {
    const std::lock_guard held(lock_);
    if (!startDone_ || !startOk_ || frameAsked_) return;
    // Set before the thread goes on (the lock orders it): what the scene is built for.
    eng::Screen::setSize(screenWidth, screenHeight);
    frameAsked_ = true;
  }
  changed_.notify_all();
}

void StartBeside::awaitFirstFrame() {
  std::unique_lock held(lock_);
  changed_.wait(held, [this] { return frameDone_; });
}

void StartBeside::finish() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard held(lock_);
    cancelled_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // Read without the lock, because after the join no other thread can write it.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace app
