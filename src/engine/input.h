// Input as the game reads it: touches, the accelerometer, keys and the back key.
//
// The front end (or a test, or the scenario runner) fills an InputState before each tick;
// the engine publishes it at the tick's input stage, so physics-step code reads it too.
// Touch positions are in screen pixels with the origin at the bottom left.
#pragma once

#include "engine/math.h"

#include <array>
#include <optional>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint8_t {
  None, Escape, Left, Right, Up, Down, Space, Return, Tab, Backspace, LeftShift, RightShift,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
std::string_view keyName(Key k);
Key keyFromName(std::string_view name);  // case-insensitive; Key::None when unknown

// Touches a frame holds without growing its lists (ten fingers, and a few ending).
inline constexpr size_t kTouchRoom = 16;

// What the feeder says for one frame.
struct InputState {
  std::vector<Touch> touches;
  Vec3 acceleration{0, 0, -1};
  std::array<bool, static_cast<size_t>(Key::Count)> held{};
  // Where a mouse points without pressing (screen pixels), for hover states; none on a phone.
  std::optional<Vec2> pointer;
  void press(Key k) { held[static_cast<size_t>(k)] = true; }
  void release(Key k) { held[static_cast<size_t>(k)] = false; }
};

// Turns pointer presses, moves and releases into touches with phases, one tracker per finger
// source (the mouse, a script, a real touch screen).
class TouchTracker {
 public:
  void down(int fingerId, Vec2 pos);
  void move(int fingerId, Vec2 pos);
  void up(int fingerId, Vec2 pos);
  void cancelAll();
  // Writes this frame's touches into `out` and advances phases for the next frame.
  void emit(std::vector<Touch>& out);
  bool any() const { return !fingers_.empty(); }

 private:
  struct Finger {
    int id;
    Vec2 pos, last;
    TouchPhase phase;
    bool released;
    bool deferred = false;  // pressed again before its release was reported: begins next frame
  };
  std::vector<Finger> fingers_;
};

class Input {
 public:
  static int touchCount() { return static_cast<int>(current_.touches.size()); }
  static const Touch& touch(int i) { return current_.touches[static_cast<size_t>(i)]; }
  static const std::vector<Touch>& touches() { return current_.touches; }
  static Vec3 acceleration() { return current_.acceleration; }
  static bool key(Key k) { return current_.held[static_cast<size_t>(k)]; }
  static bool keyDown(Key k) { return key(k) && !previous_[static_cast<size_t>(k)]; }
  static bool keyUp(Key k) { return !key(k) && previous_[static_cast<size_t>(k)]; }
  // The phone's back key; Escape on the desktop.
  static bool backPressed() { return keyDown(Key::Escape); }
  static std::optional<Vec2> pointer() { return current_.pointer; }

  // Engine use: publishes the staged state as this frame's input.
  static void publish(const InputState& staged);
  static void reset();

 private:
  static inline InputState current_{};
  static inline std::array<bool, static_cast<size_t>(Key::Count)> previous_{};
};

// The screen (window or phone display) in pixels.
class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void setSize(int w, int h);
  // The phone's sleep timeout; the race disables it (kept for the platform to honour).
  static inline bool neverSleep = false;

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
};

}  // namespace eng
