#include "engine/object.h"

#include <vector>

namespace eng {
namespace {

// Slot table behind Ref<T>: a slot keeps its generation when freed, so old handles miss.
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 0;
};
std::vector<Slot>& slots() {
  static std::vector<Slot> s(1);  // slot 0 is never used
  return s;
}
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> f;
  return f;
}

}  // namespace

Object::Object() {
  auto& s = slots();
  auto& f = freeSlots();
  if (!f.empty()) {
    slot_ = f.back();
    f.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  Slot& e = s[slot_];
  e.generation += 1;
  if (e.generation == 0) e.generation = 1;  // 0 means "no object" in a Ref
  e.ptr = this;
  generation_ = e.generation;
}

Object::~Object() {
  auto& s = slots();
  s[slot_].ptr = nullptr;
  s[slot_].generation += 1;
  freeSlots().push_back(slot_);
}

namespace detail {
Object* lookupObject(uint32_t slot, uint32_t generation) {
  const auto& s = slots();
  if (slot >= s.size()) return nullptr;
  const Slot& e = s[slot];
  return e.generation == generation ? e.ptr : nullptr;
}
}  // namespace detail

}  // namespace eng
