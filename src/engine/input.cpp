/*
 * Turns raw presses into phased touches and holds the input state the game reads. TouchTracker
 * keeps one entry per press: down, move and up change it between frames, then emit reports it,
 * advances its phase and drops it once it has ended. Input::publish copies a staged state in whole
 * and keeps the former key array, so that key edges come from comparing two publishes.
 */
#include "engine/input.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {
constexpr std::string_view kKeyNames[] = {
    "None", "Escape", "Left", "Right", "Up", "Down", "Space", "Return", "Tab", "Backspace",
    "LeftShift", "RightShift", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4",
    "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12"};
// Names are indexed by Key value. This catches a missing or extra name, but not two in the wrong
// order.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::string_view keyName(Key k) {
  const auto i = static_cast<size_t>(k);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

Key keyFromName(std::string_view name) {
  if (equalsNoCase(name, "back") || equalsNoCase(name, "esc")) return Key::Escape;
  if (equalsNoCase(name, "enter")) return Key::Return;
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (equalsNoCase(name, kKeyNames[i])) return static_cast<Key>(i);
  return Key::None;
}

void TouchTracker::down(int id, Vec2 pos) {
  bool releasing = false;
  for (auto& f : fingers_)
    if (f.id == id) {
      // A second press of a finger that is still down only moves it, so one press never yields two
      // Began touches.
      if (!f.released) {
        f.pos = pos;
        return;
      }
      releasing = true;  // its release is still to be reported
    }
  Finger f{id, pos, pos, TouchPhase::Began, false};
  f.deferred = releasing;
  fingers_.push_back(f);
}

// Moves and releases go to the finger's newest press.
void TouchTracker::move(int id, Vec2 pos) {
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
    if (it->id == id) {
      it->pos = pos;
      return;
    }
}

void TouchTracker::up(int id, Vec2 pos) {
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
    if (it->id == id) {
      it->pos = pos;
      // The entry stays in the list so that emit can still report the end of the touch.
      it->released = true;
      return;
    }
}

void TouchTracker::cancelAll() {
  for (auto& f : fingers_) {
    f.released = true;
    f.phase = TouchPhase::Canceled;
  }
}

void TouchTracker::emit(std::vector<Touch>& out) {
  out.clear();
  for (auto& f : fingers_) {
    if (f.deferred) {
      f.deferred = false;  // the earlier press ends this frame; this one begins in the next
      continue;
    }
    TouchPhase phase = f.phase;
    if (phase != TouchPhase::Began && phase != TouchPhase::Canceled) {
      // Release wins over movement: a finger that moved and lifted in one frame reports Ended,
      // with the movement in its delta.
      if (f.released) phase = TouchPhase::Ended;
      else phase = (f.pos != f.last) ? TouchPhase::Moved : TouchPhase::Stationary;
    } else if (phase == TouchPhase::Began && f.released) {
      // Pressed and released between two frames: report the press now, the release next frame.
      f.released = false;
      f.phase = TouchPhase::Moved;  // becomes Ended next frame
      out.push_back({f.id, f.pos, f.pos - f.last, TouchPhase::Began});
      f.last = f.pos;
      f.released = true;
      continue;
    }
    out.push_back({f.id, f.pos, f.pos - f.last, phase});
    f.last = f.pos;
    f.phase = TouchPhase::Moved;
    // An id of -1 marks the entry for the erase below, so callers must not use -1 as a finger id.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) f.phase = TouchPhase::Ended, f.id = -1;
  }
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == -1; }),
                 fingers_.end());
}

void Input::publish(const InputState& staged) {
  // Must run before held is overwritten, or keyDown and keyUp would compare the new state with
  // itself.
  previous_ = current_.held;
  current_.touches.assign(staged.touches.begin(), staged.touches.end());
  current_.acceleration = staged.acceleration;
  current_.held = staged.held;
  current_.pointer = staged.pointer;
}

void Input::reset() {
  // The touch list keeps its room: a new engine's first tap allocates nothing.
  std::vector<Touch> touches = std::move(current_.touches);
  touches.clear();
  touches.reserve(kTouchRoom);
  current_ = InputState{};
  current_.touches = std::move(touches);
  previous_ = {};
}

void Screen::setSize(int w, int h) {
  // Both sides stay at least 1, so a width/height ratio never divides by zero; setSize(0, -5)
  // gives 1 x 1.
  width_ = w > 0 ? w : 1;
  height_ = h > 0 ? h : 1;
}

}  // namespace eng
