// The two smallest builders of scene content: an empty object placed under a parent, and one
// carrying a primitive mesh.
#pragma once

#include "engine/engine.h"
#include "engine/graphics.h"

#include <string>
#include <utility>

namespace scenes {

// An object at local position `pos` and Euler angles `euler` (degrees) under `parent`.
inline eng::GameObject* node(eng::Engine& e, std::string name, eng::Transform* parent,
                             eng::Vec3 pos = {0, 0, 0}, eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = e.createObject(std::move(name), parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalEulerAngles(euler);
  return o;
}

// The same with a mesh drawn in `mat`.
inline eng::GameObject* part(eng::Engine& e, std::string name, eng::Transform* parent,
                             eng::Vec3 pos, eng::Mesh mesh, eng::Material* mat,
                             eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = node(e, std::move(name), parent, pos, euler);
  o->addComponent<eng::MeshRenderer>(mesh, mat);
  return o;
}

}  // namespace scenes
