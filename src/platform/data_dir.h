// Where the save data lives: --data-dir, else $XDG_DATA_HOME/motomelee, else
// ~/.local/share/motomelee.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The data folder to use; `explicitDir` (from --data-dir) wins when not empty.
std::string resolveDataDir(std::string_view explicitDir = {});

// Creates the folder and its missing parents; folders it creates get mode 0700. Returns an error
// text, or nullopt when the folder exists (or was made) and is a directory.
std::optional<std::string> ensureDataDir(const std::string& dir);

// Local time as "YYYYMMDD-HHMMSS", for names of files moved aside.
std::string fileTimestamp();
// UTC time as ISO 8601 with milliseconds ("2024-03-09T07:05:00.123Z").
std::string isoTimeUtc();

// fsync of a file or folder by path; false when it could not be opened or synced.
bool syncPath(const std::string& path);

}  // namespace platform
