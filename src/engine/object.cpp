#include "engine/object.h"

#include <vector>

namespace eng {
namespace {

using detail::Slot;
std::vector<Slot>& slots() {
  static std::vector<Slot> s(1);  // slot 0 is never used
  return s;
}
// The inline lookup's view of the table, refreshed whenever the table grows.
void publishSlots(std::vector<Slot>& s) {
  detail::g_slotTable.slots = s.data();
  detail::g_slotTable.size = static_cast<uint32_t>(s.size());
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
    publishSlots(s);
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

}  // namespace eng
