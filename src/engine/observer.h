// Code that watches the game without taking part in it runs inside an ObserverScope: the
// autopilot reading the road before it writes its input, the drawing of a frame. Whatever it
// reads, the game goes on exactly as it would have without it, so a run recorded with an
// observer plays back without one to the same state:
//   - the physics does none of its pending work and moves no collider for the observer's
//     queries (they see the world as the game last left it; a sync asked for is skipped);
//   - the random generator gives the observer numbers from a stream of its own, so the game's
//     stream is not drawn from.
// What an observer writes on purpose (the autopilot's staged input) is its own business.
//
//   { eng::ObserverScope watching; pilot.beforeTick(); }
#pragma once

namespace eng {

class ObserverScope {
 public:
  ObserverScope() { ++depth_; }
  ~ObserverScope() { --depth_; }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;

  // Whether this thread is inside one.
  static bool active() { return depth_ > 0; }

 private:
  static inline thread_local int depth_ = 0;
};

}  // namespace eng
