// Small builders the traffic and pickup scene parts share: objects, visual parts, trigger
// boxes and glowing materials.
#pragma once

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"

#include <array>
#include <optional>
#include <string>

namespace scenes::roadside {

// The centres of the road's four traffic lanes, left to right.
inline constexpr std::array<float, 4> kLanes{1.46f, 2.42f, 3.32f, 4.11f};

inline eng::GameObject* node(eng::Engine& e, const std::string& name, eng::GameObject* parent,
                             eng::Vec3 local, eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = e.createObject(name, parent ? &parent->transform() : nullptr);
  o->transform().setLocalPosition(local);
  if (euler != eng::Vec3{0, 0, 0}) o->transform().setLocalEulerAngles(euler);
  return o;
}

inline eng::GameObject* part(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                             eng::Mesh mesh, eng::Material* m, eng::Vec3 local,
                             eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* o = node(e, name, parent, local, euler);
  o->addComponent<eng::MeshRenderer>(mesh, m);
  return o;
}

inline eng::BoxCollider* triggerBox(eng::GameObject* o, eng::Vec3 size, eng::Vec3 center) {
  auto* c = o->addComponent<eng::BoxCollider>();
  c->setSize(size);
  c->setCenter(center);
  c->setTrigger(true);
  return c;
}

// A material made once per process (later calls return the first one).
inline eng::Material* look(const std::string& name, eng::Color c,
                           std::optional<eng::Color> glow = {}, bool transparent = false) {
  if (eng::Material* m = eng::Resources::material(name)) return m;
  eng::Material* m = eng::Resources::addMaterial(name, c);
  m->emission = glow;
  m->transparent = transparent;
  return m;
}

// A kinematic body: moved by its transform, it still meets triggers.
inline eng::RigidBody* drivenBody(eng::GameObject* o) {
  auto* b = o->addComponent<eng::RigidBody>();
  b->setKinematic(true);
  b->setUseGravity(false);
  return b;
}

}  // namespace scenes::roadside
