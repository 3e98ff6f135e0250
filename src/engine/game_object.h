// A scene object: a name, a tag, a physics layer, an active flag, a Transform and components.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

class GameObject : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31; others are clamped into range and logged
  bool compareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and all its parents.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Survives scene loads (applies to a root object and everything under it).
  bool dontDestroyOnLoad = false;
  // On a root: this tree is a cover (an advert) that keeps running while the engine is suspended.
  bool runsWhileSuspended = false;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    if constexpr (requires { T::kListedOnTransform; }) transform_.reservePhysicsCollider();
    attach(std::move(c));
    return raw;
  }

  // First component of type T on this object, also when the object is inactive.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents<T>(out);
    for (Transform* ch : transform_.children())
      ch->gameObject()->getComponentsInChildren<T>(out, includeInactive);
  }
  // This object first, then its parents.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Child by index / by slash path (inactive ones too); nullptr when absent.
  GameObject* child(int index) const;
  GameObject* find(std::string_view path) const;

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  GameObject(Engine* engine, std::string name);
  void onParentChanged(bool wasRoot);
  void attach(std::unique_ptr<Component> c);
  void refreshActiveInHierarchy(bool parentActive);

  Engine* engine_;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  size_t index_ = 0;  // position in the engine's object table
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

}  // namespace eng
