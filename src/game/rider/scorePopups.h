// The score popups of a race ("+50" over a gangster shot down, "+100" after a stunt): copies of a
// popup prefab used again and again. One is switched on where it shows and switches itself off
// when done, so a popup in the middle of a race builds nothing once the race has made a few.
#pragma once

#include "engine/math.h"

#include <string_view>

namespace eng {
class Engine;
}  // namespace eng

namespace scorePopups {

// Makes `count` copies of `prefab` ahead (switched off): the race scene's build does.
void makeAhead(eng::Engine& e, std::string_view prefab, int count);
// Shows `text` in `color` at `at` on a switched-off copy of `prefab`, or on a new one when all
// are showing (kept for later). False when there is no such prefab.
bool show(eng::Engine& e, std::string_view prefab, eng::Vec3 at, std::string_view text, eng::Color color);

}  // namespace scorePopups
