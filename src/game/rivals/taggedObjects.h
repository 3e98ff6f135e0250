// The objects of one tag on the current scene, gathered once per scene load and read every
// frame without walking the scene again. Inactive objects are kept (they may be switched on
// later) and skipped by the readers; destroyed ones read as empty.
#pragma once

#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

class TaggedObjects {
 public:
  explicit TaggedObjects(std::string tag) : tag_(std::move(tag)) {}
  // The list for the engine's current scene (gathered again after a scene load).
  const std::vector<eng::Ref<eng::GameObject>>& get(eng::Engine& e);
  // The active object of the list nearest to `from` (squared distance) with z above `from.z`.
  eng::GameObject* nearestAhead(eng::Engine& e, float x, float y, float z);

 private:
  std::string tag_;
  int64_t loads_ = -1;
  std::vector<eng::Ref<eng::GameObject>> objects_;
};
