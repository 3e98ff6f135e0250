// Analytics on the desktop: one JSON object per line appended to events.jsonl in the data folder,
// flushed per event:
//   {"t":"2024-03-09T07:05:00.123Z","channel":"events","name":"Play_button","params":{}}
// "channel" is "events" for named events (and the level-up event) and "custom" for the engine's
// custom events.
#pragma once

#include <cstdio>
#include <string>

#include "platform/services.h"

namespace platform {

// The predefined level-up event and its level parameter.
inline constexpr const char* kLevelUpEvent = "level_up";
inline constexpr const char* kLevelParam = "level";

class JsonlAnalytics : public Analytics {
 public:
  explicit JsonlAnalytics(std::string path);
  ~JsonlAnalytics() override;
  JsonlAnalytics(const JsonlAnalytics&) = delete;
  JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

  void event(std::string_view name, const std::map<std::string, int64_t>& params = {}) override;
  void levelUp(int level) override;
  void customEvent(std::string_view name, const std::map<std::string, int64_t>& params = {}) override;

  bool ok() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  void write(const char* channel, std::string_view name, const std::map<std::string, int64_t>& params);
  std::string path_;
  std::FILE* file_ = nullptr;
  bool reportedFailure_ = false;
};

}  // namespace platform
