// Timed routines: C++20 coroutines that wait between steps.
//
//   eng::Routine flash() {
//     for (int i = 0; i < 10; ++i) { toggle(); co_await eng::waitSeconds{0.05f}; }
//   }
//   startRoutine(flash());
//
// A routine runs at once up to its first wait; then the engine resumes it in the frame's
// "delayed calls and timed routines" phase once its wait is over. Waits on scaled game time
// stop while the time scale is 0; waits on real time do not. A routine stops with its owner's
// deactivation or destruction, or when stopped explicitly.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Real, Until, NextStep };

namespace detail {
// Coroutine frames come from free lists by size, so a routine started in the middle of a race
// reuses the room of one that ended (routine.cpp). Main thread only, like the routines.
void* routineFrameAlloc(std::size_t bytes);
void routineFrameFree(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t bytes) { return detail::routineFrameAlloc(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      detail::routineFrameFree(frame, bytes);
    }

    WaitKind wait = WaitKind::None;
    double wakeAt = 0;          // scaled or real time, by kind
    int64_t afterFrame = 0;     // NextFrame: resume in a later frame than this one
    int64_t afterStep = 0;      // NextStep: resume after a later physics step
    std::function<bool()> until;
    bool running = false;        // on the call stack now: stopping it must wait for its suspension
    bool stopRequested = false;  // stopped while running: destroyed once it suspends

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

namespace detail {
double scaledNow();
double realNow();
int64_t frameNow();
int64_t stepNow();
}  // namespace detail

// Waits `seconds` of scaled game time.
struct waitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Scaled;
    h.promise().wakeAt = detail::scaledNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real (unscaled) time.
struct waitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Real;
    h.promise().wakeAt = detail::realNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct nextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().afterFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};

// Waits until after the next physics step.
struct nextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextStep;
    h.promise().afterStep = detail::stepNow();
  }
  void await_resume() const noexcept {}
};

// Waits until `pred` holds (tested once per frame).
struct waitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().until = std::move(pred);
  }
  void await_resume() const noexcept {}
};

// Identifies a started routine so it can be stopped.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace eng
