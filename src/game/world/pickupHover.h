// What every floating pickup does each frame: its model turns as it hovers, and once the rider
// is a unit past it, it jumps ahead onto one of the first three lanes of its table.
#pragma once

#include "engine/object.h"

#include <array>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace world {

inline constexpr std::array<float, 4> kPickupLanes{4.118f, 3.129f, 1.828f, 2.485f};

// Moves `pickup` `distance` along z onto lane 0, 1 or 2 of `lanes` (drawn), keeping its y.
void recycleAhead(eng::Transform& pickup, const std::array<float, 4>& lanes, float distance);

// Turns `icon` (if any) and recycles `pickup` when `player` is 1 unit or more past it; true
// when it recycled.
bool hover(eng::Transform& pickup, const eng::Ref<eng::GameObject>& icon,
           const eng::Ref<eng::GameObject>& player, const std::array<float, 4>& lanes,
           float distance);

}  // namespace world
