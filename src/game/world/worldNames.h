// Name and setting tests the traffic and pickup components share.
#pragma once

#include <string_view>

namespace world {

// Whether `s` contains `part` (kinds are recognised by substrings of names and tags).
inline bool has(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// The stored "SoundOff" is non-zero: one-shot sounds are skipped.
bool soundOff();

}  // namespace world
