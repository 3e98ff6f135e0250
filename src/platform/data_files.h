// The game's own data files (level content and rules), found from where the program is, so it
// runs from any working folder: in a build tree and in an installed prefix alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The path of data file `name`, searched in this order:
//   1. $MOTOMELEE_DATA/name (an explicit data folder);
//   2. <exe dir>/../share/motomelee/name (an installed prefix);
//   3. <dir>/data/name for the executable's folder and each folder above it (a build tree: the
//      build folder links data/, and a build inside the source tree finds the source's data/).
// Empty when none exists.
std::string findDataFile(std::string_view name);

// The whole file as text; nullopt with a reason ("cannot read ...") in `error`.
std::optional<std::string> readTextFile(const std::string& path, std::string& error);

}  // namespace platform
