#include "engine/render_scale.h"

#include <algorithm>
#include <charconv>

namespace eng {

float RenderScaleGovernor::update(double drawMs) {
  recent_[static_cast<size_t>(next_)] = drawMs;
  next_ = (next_ + 1) % static_cast<int>(recent_.size());
  count_ = std::min(count_ + 1, static_cast<int>(recent_.size()));
  if (sinceUp_ < (1 << 30)) ++sinceUp_;
  const bool late = drawMs > tuning_.budgetMs;
  onTime_ = late ? 0 : onTime_ + 1;
  if (probe_ == 0) probe_ = tuning_.probeFrames;
  if (judging_ && count_ >= tuning_.window) {
    judging_ = false;
    if (meanOfLast(tuning_.window) > before_ * tuning_.gainNeeded) {
      lowest_ = step_ - 1;
      change(step_ - 1);
      return scale();
    }
  }
  if (late && step_ < lowest_ && count_ >= tuning_.window &&
      lateAmongLast(tuning_.window) >= tuning_.lateToStepDown) {
    // A step up that is taken back at once waits twice as long before it is tried again.
    probe_ = sinceUp_ <= tuning_.failedWithin ? std::min(probe_ * 2, tuning_.maxProbeFrames) : tuning_.probeFrames;
    before_ = meanOfLast(tuning_.window);
    judging_ = true;
    change(step_ + 1);
  } else if (step_ > 0) {
    const double ratio = kSteps[static_cast<size_t>(step_ - 1)] / kSteps[static_cast<size_t>(step_)];
    // The shaded pixels grow with the square of the scale; the rest of a frame does not, so
    // this overestimates and errs on the side of staying.
    const bool room = onTime_ >= tuning_.roomFrames &&
                      slowestOfLast(tuning_.roomFrames) * ratio * ratio <= tuning_.budgetMs * tuning_.roomShare;
    if (room || onTime_ >= probe_) {
      change(step_ - 1);
      sinceUp_ = 0;
    }
  }
  return scale();
}

void RenderScaleGovernor::change(int step) {
  step_ = step;
  // Times drawn at the old scale say nothing about the new one.
  count_ = next_ = onTime_ = 0;
}

int RenderScaleGovernor::lateAmongLast(int n) const {
  int late = 0;
  const int size = static_cast<int>(recent_.size());
  for (int i = 1; i <= std::min(n, count_); ++i)
    late += recent_[static_cast<size_t>((next_ - i + size) % size)] > tuning_.budgetMs;
  return late;
}

double RenderScaleGovernor::slowestOfLast(int n) const {
  double slowest = 0;
  const int size = static_cast<int>(recent_.size());
  for (int i = 1; i <= std::min(n, count_); ++i)
    slowest = std::max(slowest, recent_[static_cast<size_t>((next_ - i + size) % size)]);
  return slowest;
}

double RenderScaleGovernor::meanOfLast(int n) const {
  double sum = 0;
  const int size = static_cast<int>(recent_.size()), m = std::min(n, count_);
  for (int i = 1; i <= m; ++i) sum += recent_[static_cast<size_t>((next_ - i + size) % size)];
  return m > 0 ? sum / m : 0;
}

bool parseRenderScale(const std::string& text, float& s) {
  if (text == "auto") {
    s = 0;
    return true;
  }
  float v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end || !(v >= 0.25f && v <= 1.0f)) return false;
  s = v;
  return true;
}

}  // namespace eng
