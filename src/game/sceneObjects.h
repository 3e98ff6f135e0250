// Helpers every behaviour shares: switching an object of the scene on or off when it is there,
// and the substring test by which the game recognises kinds in object names and tags.
#pragma once

#include "engine/game_object.h"
#include "engine/object.h"

#include <string_view>

namespace game {

// Switches `obj` on or off; a missing object is left alone.
inline void show(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (auto* o = obj.get()) o->setActive(on);
}

// Whether `s` holds `part` ("Fatguy" in a rider's name, "Finish" in a tag).
inline bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

}  // namespace game
