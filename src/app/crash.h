// Where the game keeps its log, and what it prints when it crashes.
#pragma once

#include <string>

namespace app {

// $XDG_STATE_HOME/motomelee, else ~/.local/state/motomelee (created, mode 0700); empty when it
// cannot be made.
std::string stateDir();
// Opens the log file in the state folder and remembers it for the crash report; returns its
// path, or empty when the log stays on standard error only.
std::string openLogFile();
// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL: prints the signal, a backtrace and where the
// log is to standard error (and appends them to the log), then dies with the same signal.
void installCrashHandler();

}  // namespace app
