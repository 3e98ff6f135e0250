// The engine's log: plain lines to standard error and, when set, to a log file.
#pragma once

#include <string>
#include <string_view>

namespace eng {

void logLine(std::string_view line);
// Opens (appends to) a log file that receives every later line as well.
bool setLogFile(const std::string& path);
const std::string& logFilePath();
// Tests can silence standard error; the file still receives lines.
void setLogToStderr(bool on);
// Keeps the last lines in memory so tests can read what was logged.
const std::string& lastLogLine();

}  // namespace eng
