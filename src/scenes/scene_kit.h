// Small helpers the race scene's builders share: named objects under a parent, primitive parts
// with a renderer, meshes moved off their pivot, layers for a whole tree, darker colours.
#pragma once

#include "engine/engine.h"
#include "engine/graphics.h"

#include <string>
#include <utility>

namespace scenes::kit {

inline eng::GameObject* node(eng::Engine& e, std::string name, eng::Transform* parent,
                             eng::Vec3 pos = {0, 0, 0}, eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = e.createObject(std::move(name), parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalEulerAngles(euler);
  return o;
}

inline eng::GameObject* part(eng::Engine& e, std::string name, eng::Transform* parent, eng::Vec3 pos,
                             eng::Mesh mesh, eng::Material* mat, eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = node(e, std::move(name), parent, pos, euler);
  o->addComponent<eng::MeshRenderer>(mesh, mat);
  return o;
}

inline eng::Mesh offsetMesh(eng::Mesh m, eng::Vec3 offset) {
  m.offset = offset;
  return m;
}

inline void setLayerTree(eng::GameObject* o, int layer) {
  o->setLayer(layer);
  for (eng::Transform* c : o->transform().children()) setLayerTree(c->gameObject(), layer);
}

inline eng::Color shade(eng::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace scenes::kit
