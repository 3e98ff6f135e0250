/*
 * Picks the data folder and creates it, and offers the time stamps and the fsync that go with
 * keeping files there. The helpers share no state; failures come back as values for the caller to
 * handle.
 */
#include "platform/data_dir.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string resolveDataDir(std::string_view explicitDir) {
  if (!explicitDir.empty()) return std::string(explicitDir);
  // XDG says relative values are invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/motomelee";
  std::string home;
  // An empty HOME counts as unset; the password database is asked next, and the working folder is
  // the last resort.
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = ".";
  }
  return home + "/.local/share/motomelee";
}

std::optional<std::string> ensureDataDir(const std::string& dir) {
  if (dir.empty()) return std::string("empty data folder path");
  // Walk the path and create every missing component.
  for (size_t pos = 1;; ++pos) {
    // Searching from 1 skips a leading slash: "/a/b" yields "/a", then npos makes substr return
    // the whole path, which is the last round.
    pos = dir.find('/', pos);
    const std::string part = dir.substr(0, pos);
    if (!part.empty() && part != "/") {
      // EEXIST is also what a plain file of that name gives; the S_ISDIR test below catches one at
      // the end of the path.
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + part + ": " + std::strerror(errno);
    }
    if (pos == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "cannot reach " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  return std::nullopt;
}

std::string fileTimestamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string isoTimeUtc() {
  using namespace std::chrono;
  // Seconds and milliseconds both come from this one reading, so they cannot fall on different
  // sides of a second.
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  // n is the length written, 19 for a four-digit year, so the milliseconds overwrite the
  // terminator and continue the text.
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", ms);
  return buf;
}

bool syncPath(const std::string& path) {
  // A folder cannot be opened for writing, and fsync accepts a read-only descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace platform
