// The frame-time governor: picks the scale the 3D scene is drawn at from how long the last
// frames took to draw, so a weak machine still gets its frames on time. A machine that keeps
// up stays at 1.0 (the picture exactly as drawn natively); while frames run late the scale steps
// down (0.85, 0.7, 0.6) and it steps back up when there is room. It only ever sees drawing
// times (never game state), so it cannot move a race or a replay.
//
// Use:  RenderScaleGovernor g;  ...after each frame:  float s = g.update(drawMs);
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace eng {

class RenderScaleGovernor {
 public:
  static constexpr std::array<float, 4> kSteps{1.0f, 0.85f, 0.7f, 0.6f};
  struct Tuning {
    double budgetMs = 1000.0 / 60.0;  // a frame later than this is late
    int window = 8;                   // the recent frames a step down looks at
    int lateToStepDown = 3;           // late frames among them that step down
    int roomFrames = 30;              // on-time frames before a step up predicted to fit
    double roomShare = 0.8;           // ...fits when the slowest, scaled up, is under this share
    int probeFrames = 120;            // on-time frames before a step up tried without room seen
    int maxProbeFrames = 960;         // the longest wait after steps up that came straight back
    int failedWithin = 60;            // a step down this soon after a step up: that one failed
    double gainNeeded = 0.9;          // a step down must bring the frames under this share of
                                      // what they took before it, or it is taken back for good
  };

  RenderScaleGovernor() = default;
  explicit RenderScaleGovernor(const Tuning& t) : tuning_(t) {}

  // Takes the time the frame just drawn took (ms) and returns the scale for the next one.
  float update(double drawMs);
  float scale() const { return kSteps[static_cast<size_t>(step_)]; }

 private:
  Tuning tuning_;
  int step_ = 0;
  std::array<double, 64> recent_{};  // the last frames' times since the scale changed
  int count_ = 0;                    // frames held in recent_ (up to its size)
  int next_ = 0;                     // where the next time goes
  int onTime_ = 0;                   // frames on time in a row
  int sinceUp_ = 1 << 30;            // frames since the last step up
  int probe_ = 0;                    // the current wait for a tried step up (0: not set)
  int lowest_ = static_cast<int>(kSteps.size()) - 1;  // the lowest step that still pays
  double before_ = 0;                // the mean frame time just before the last step down
  bool judging_ = false;             // whether that step down has yet to show it pays

  void change(int step);
  int lateAmongLast(int n) const;
  double slowestOfLast(int n) const;
  double meanOfLast(int n) const;
};

// Reads a scale setting: "auto" (0: the governor chooses) or a pinned scale from 0.25 to 1
// ("1", "0.75"); false (s untouched) on anything else.
bool parseRenderScale(const std::string& text, float& s);

}  // namespace eng
