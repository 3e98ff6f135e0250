#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
// Lines may come from more than one thread (the game starts beside the window opening): each
// is written whole, and the last line is the last one written.
struct LogState {
  std::mutex lock;
  std::FILE* file = nullptr;
  std::string path;
  std::string last;
  bool toStderr = true;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  LogState& s = state();
  const std::lock_guard held(s.lock);
  s.last.assign(line);
  if (s.toStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
}

bool setLogFile(const std::string& path) {
  LogState& s = state();
  const std::lock_guard held(s.lock);
  // Close-on-exec: programs the game starts (a browser) must not inherit the log.
  std::FILE* f = std::fopen(path.c_str(), "ae");
  if (!f) return false;
  if (s.file) std::fclose(s.file);
  s.file = f;
  s.path = path;
  return true;
}

const std::string& logFilePath() { return state().path; }
void setLogToStderr(bool on) { state().toStderr = on; }
const std::string& lastLogLine() { return state().last; }

}  // namespace eng
