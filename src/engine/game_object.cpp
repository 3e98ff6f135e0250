#include "engine/game_object.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>

namespace eng {

GameObject::GameObject(Engine* engine, std::string n) : name(std::move(n)), engine_(engine) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    logLine("GameObject '" + name + "': layer " + std::to_string(layer) + " is outside 0..31");
    layer = std::clamp(layer, 0, 31);
  }
  if (layer_ == layer) return;
  layer_ = layer;
  transform_.queueForPhysics();  // its colliders' layers are looked at in the next sync
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  refreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // In or out of the frame lists at once, before any callback runs a frame list of its own.
  for (const auto& c : components_) engine_->syncLists(c.get());
  // Index loop: a callback may add components. A callback that flips this object again has
  // already told the remaining components through its own refresh.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending()) continue;
    engine_->onComponentActiveChanged(c, now);
  }
  // A copy, since a callback may re-parent a child while the others are told; it lives at the
  // end of the engine's scratch list, where nested refreshes push and pop their own.
  std::vector<Transform*>& scratch = engine_->activationScratch_;
  const size_t begin = scratch.size();
  scratch.insert(scratch.end(), transform_.children().begin(), transform_.children().end());
  const size_t end = scratch.size();
  for (size_t i = begin; i < end; ++i) {
    Transform* ch = scratch[i];
    if (ch->parent() == &transform_) ch->gameObject()->refreshActiveInHierarchy(activeInHierarchy_);
  }
  scratch.resize(begin);
}

void GameObject::onParentChanged(bool wasRoot) {
  auto& roots = engine_->roots_;
  const bool isRoot = transform_.parent() == nullptr;
  if (wasRoot && !isRoot) roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  if (!wasRoot && isRoot) roots.push_back(this);
  const Transform* p = transform_.parent();
  refreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->transform_ = &transform_;
  components_.push_back(std::move(c));
  engine_->onComponentAttached(raw);
}

GameObject* GameObject::child(int index) const {
  Transform* t = transform_.child(index);
  return t ? t->gameObject() : nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace eng
