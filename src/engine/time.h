// Game time. One clock per process, driven by Engine::tick.
//
// Scaled time = real time x time scale. Physics steps are whole fixed steps of scaled time;
// inside a physics step deltaTime() reads as the step length and time() as the step's time.
#pragma once

#include <cstdint>

namespace eng {

class Time {
 public:
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // real frame time is clamped to this

  static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
  static float fixedTime() { return static_cast<float>(fixedTime_); }
  static float realtimeSinceStartup() { return static_cast<float>(realTime_); }
  static double realtimeAsDouble() { return realTime_; }
  // Seconds the app has run, also while the game is suspended (an advert covering it); for the
  // covers themselves. Game code reads realtime, which stands still under a cover.
  static double appTimeAsDouble() { return appTime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  // Physics step length (s); 0.02 by default, 0.006 or 0.004 in slow motion.
  static void setFixedDeltaTime(float seconds);
  static float timeScale() { return timeScale_; }
  // 1 is normal speed, 0 pauses scaled time (no physics steps, no scaled delays).
  static void setTimeScale(float scale);
  static int64_t frameCount() { return frameCount_; }
  static int64_t stepCount() { return stepCount_; }
  static bool inFixedTimeStep() { return inFixedStep_; }

  static void reset();

 private:
  friend class Engine;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double fixedTime_ = 0;
  static inline double realTime_ = 0;
  static inline double appTime_ = 0;
  static inline float fixedDeltaTime_ = kDefaultFixedDeltaTime;
  static inline float timeScale_ = 1;
  static inline int64_t frameCount_ = 0;
  static inline int64_t stepCount_ = 0;
  static inline bool inFixedStep_ = false;
};

}  // namespace eng
