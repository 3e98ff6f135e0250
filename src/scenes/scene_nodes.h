// The smallest builders of scene content: an empty object placed under a parent, one carrying a
// primitive mesh, a mesh moved off its pivot, a layer for a whole tree, a darker colour.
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

// `m` drawn `offset` away from its object's origin.
inline eng::Mesh offsetMesh(eng::Mesh m, eng::Vec3 offset) {
  m.offset = offset;
  return m;
}

// `o` and everything below it on physics layer `layer`.
inline void setLayerTree(eng::GameObject* o, int layer) {
  o->setLayer(layer);
  for (eng::Transform* c : o->transform().children()) setLayerTree(c->gameObject(), layer);
}

// `c` with its colour (not its alpha) scaled by `k`.
inline eng::Color shade(eng::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace scenes
