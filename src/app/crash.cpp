/*
 * Picks the folder for the log, opens the log there and reports fatal signals to standard error
 * and to that log. openLogFile() leaves its path in gLogPath, the state it shares with onCrash(),
 * which reads it without building strings. Open the log early: while gLogPath is empty, a report
 * goes to standard error alone.
 */
#include "app/crash.h"

#include "engine/log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

// The handler may only use async-signal-safe calls, so what it prints is prepared up front.
char gLogPath[1024] = "";

// write() may take only part of the buffer, so the loop advances by what went out: 100 bytes with
// 60 accepted leaves 40. An interrupted call is retried; any other failure, or a zero result,
// drops the rest.
void writeAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}
void writeStr(int fd, const char* s) { writeAll(fd, s, std::strlen(s)); }

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "a fatal signal";
  }
}

void report(int fd, int sig, void* const* frames, int count) {
  writeStr(fd, "\nmotomelee crashed: ");
  writeStr(fd, signalName(sig));
  writeStr(fd, "\nbacktrace (innermost first):\n");
  backtrace_symbols_fd(frames, count, fd);
  if (gLogPath[0]) {
    writeStr(fd, "the log is in ");
    writeStr(fd, gLogPath);
    writeStr(fd, "\n");
  } else {
    writeStr(fd, "no log file was open\n");
  }
}

void onCrash(int sig) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  report(STDERR_FILENO, sig, frames, count);
  if (gLogPath[0]) {
    // Without O_CREAT a log deleted meanwhile is not recreated, and O_APPEND puts the report after
    // the lines already there.
    int fd = ::open(gLogPath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
      report(fd, sig, frames, count);
      ::close(fd);
    }
  }
  // Die of the same signal so the exit status and any core dump tell the truth.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

std::string stateDir() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = fs::path(h) / ".local" / "state";
  } else {
    return {};
  }
  const fs::path dir = base / "motomelee";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // An existing folder counts as success: this check decides, not the result of the creation.
  if (!fs::is_directory(dir, ec)) return {};
  ::chmod(dir.c_str(), 0700);
  return dir.string();
}

std::string openLogFile() {
  const std::string dir = stateDir();
  if (dir.empty()) return {};
  const std::string path = dir + "/motomelee.log";
  if (!eng::setLogFile(path)) return {};
  if (path.size() < sizeof gLogPath) std::memcpy(gLogPath, path.c_str(), path.size() + 1);
  return path;
}

void installCrashHandler() {
  // backtrace() loads libgcc on first use, which is not safe inside a handler: warm it up.
  void* warm[2];
  backtrace(warm, 2);
  struct sigaction sa {};
  sa.sa_handler = onCrash;
  sigemptyset(&sa.sa_mask);
  // SA_RESETHAND restores the default action on entry, so the same signal raised again inside the
  // handler ends the process; SA_NODEFER leaves it unblocked, so the final raise() acts at once.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
}

}  // namespace app
