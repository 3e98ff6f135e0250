// Base of everything the engine owns (objects and components), and handles that read as empty
// once their object is gone, so a reference to a destroyed object can never dangle.
#pragma once

#include <cstdint>
#include <type_traits>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // Marked by destroy(); the object still exists until the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class GameObject;
  uint32_t slot_;
  uint32_t generation_;
  bool destroyPending_ = false;
};

namespace detail {
// Slot table behind Ref<T>: a slot keeps its generation when freed, so old handles miss.
// Plain data with constant initialisation (objects may be made during static start-up), read
// inline by every Ref lookup, which the game does hundreds of times a frame.
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 0;
};
struct SlotTable {
  Slot* slots = nullptr;
  uint32_t size = 0;
};
inline constinit SlotTable g_slotTable{};

// Looks up a live object by slot and generation; nullptr when it is gone.
inline Object* lookupObject(uint32_t slot, uint32_t generation) {
  const SlotTable& t = g_slotTable;
  if (slot >= t.size) return nullptr;
  const Slot& e = t.slots[slot];
  return e.generation == generation ? e.ptr : nullptr;
}
}  // namespace detail

// A generation-checked reference: empty once the object has been destroyed.
//
// When a field holds a Ref<T> and when a raw pointer:
//   - a field that points at another object, or at a component of another object, that can be
//     destroyed while the holder lives (a panel, a rival, the race camera, anything of the scene
//     the holder does not own) is a Ref<T>, and every use checks it (`if (auto* p = ref.get())`);
//   - a raw pointer only for what the holder owns, for a component of the holder's own object
//     (both go together), for what the engine keeps alive longer than the holder (the engine,
//     its systems, assets such as meshes, clips and textures), and for an interface that is
//     cleared when its object goes (RaceFlowLink::current);
//   - a raw pointer kept from a lookup lives no longer than the call that made the lookup.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      gen_ = static_cast<const Object*>(p)->generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    return gen_ == 0 ? nullptr : static_cast<T*>(detail::lookupObject(slot_, gen_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = gen_ = 0; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace eng
