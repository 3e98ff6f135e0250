// Remaining goals of the mission levels (8: the armoured jeep's health; 13 and 14: cars still to
// destroy), read by the finish line. The components that own those goals register a reader at
// creation; a reader whose owner has been destroyed counts as nothing registered.
#pragma once

#include "engine/object.h"

#include <functional>

namespace eng {
class Component;
}

namespace missionTargets {

// Registers (or replaces) the reader of the remaining count of `level`, owned by `owner`.
void set(int level, eng::Component* owner, std::function<int()> remaining);
// Removes the reader of `level` when `owner` registered it (any owner when nullptr).
void clear(int level, const eng::Component* owner = nullptr);
void clearAll();
// The remaining count of `level`; 0 when nothing live is registered for it.
int remaining(int level);
// Whether `level` is one whose finish tests a goal (8, 13, 14).
bool isMission(int level);

}  // namespace missionTargets
