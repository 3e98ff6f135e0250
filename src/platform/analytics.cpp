/*
 * Turns each analytics call into one JSON line appended to a file held open for the object's
 * lifetime. The public calls differ only in channel, name and parameters and all go through
 * write(), which does nothing when the constructor could not open the file. Failures go to the
 * log, not to the caller.
 */
#include "platform/analytics.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/data_dir.h"

namespace platform {

JsonlAnalytics::JsonlAnalytics(std::string path) : path_(std::move(path)) {
  // "a" keeps the lines of earlier sessions; "e" closes the descriptor on exec, so programs the
  // game starts do not inherit it.
  file_ = std::fopen(path_.c_str(), "ae");
  if (!file_)
    eng::logLine("analytics: cannot open " + path_ + ": " + std::strerror(errno) +
                 "; events are not recorded");
}

JsonlAnalytics::~JsonlAnalytics() {
  if (file_) std::fclose(file_);
}

void JsonlAnalytics::write(const char* channel, std::string_view name,
                           const std::map<std::string, int64_t>& params) {
  if (!file_) return;
  // The ordered type keeps insertion order, so a line starts with its time.
  nlohmann::ordered_json j;
  j["t"] = isoTimeUtc();
  j["channel"] = channel;
  j["name"] = name;
  j["params"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : params) j["params"][k] = v;
  // Names come from game code; a stray byte that is not UTF-8 must not cost the line.
  std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line.push_back('\n');
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    if (!reportedFailure_)
      eng::logLine("analytics: cannot write to " + path_ + ": " + std::strerror(errno));
    // Only the first failure is logged; later events still try to write.
    reportedFailure_ = true;
  }
}

void JsonlAnalytics::event(std::string_view name, const std::map<std::string, int64_t>& params) {
  write("events", name, params);
}

void JsonlAnalytics::levelUp(int level) { write("events", kLevelUpEvent, {{kLevelParam, level}}); }

void JsonlAnalytics::customEvent(std::string_view name, const std::map<std::string, int64_t>& params) {
  write("custom", name, params);
}

}  // namespace platform
