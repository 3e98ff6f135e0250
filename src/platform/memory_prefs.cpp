/*
 * Holds preferences in a table of typed values, where each key has one value of one type. Reads
 * give the caller's default when the key is missing or has another type. Writes pass through
 * keep(), which logs a change of type; the memory store then marks itself dirty. Spare map nodes
 * made ahead let set() add short keys without allocating a node.
 */
#include "platform/memory_prefs.h"

#include "engine/log.h"

namespace platform {

std::string_view prefTypeName(PrefType t) {
  switch (t) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::Text: return "text";
  }
  return "text";
}

// The cast works only while PrefType's values follow the order of PrefValue's alternatives.
PrefType prefTypeOf(const PrefValue& v) { return static_cast<PrefType>(v.index()); }

const PrefValue* PrefTable::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

// Nothing is converted: a float stored under the key gives def.
int PrefTable::getInt(std::string_view key, int def) const {
  const PrefValue* v = find(key);
  const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : def;
}

float PrefTable::getFloat(std::string_view key, float def) const {
  const PrefValue* v = find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string PrefTable::getString(std::string_view key, std::string_view def) const {
  const PrefValue* v = find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

// Returns the old type only when an existing value changed type; a new key gives nullopt.
std::optional<PrefType> PrefTable::set(std::string_view key, PrefValue v) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // The spare is used only if its key buffer already holds the new key, so assign() need not
    // allocate.
    if (!spares_.nodes.empty() && key.size() <= spares_.nodes.back().key().capacity()) {
      Entries::node_type n = std::move(spares_.nodes.back());
      spares_.nodes.pop_back();
      n.key().assign(key);
      n.mapped() = std::move(v);
      entries_.insert(std::move(n));
    } else {
      entries_.emplace(std::string(key), std::move(v));
    }
    return std::nullopt;
  }
  std::optional<PrefType> replaced;
  if (it->second.index() != v.index()) replaced = prefTypeOf(it->second);
  // Same type: assign in place, so a steady stream of writes to an existing key reuses storage.
  if (auto* s = std::get_if<std::string>(&it->second); s && !replaced)
    s->assign(std::get<std::string>(v));
  else
    it->second = std::move(v);
  return replaced;
}

void PrefTable::reserveNewKeys(size_t count) {
  if (spares_.nodes.size() >= count) return;
  spares_.nodes.reserve(count);
  // Each is made under a key no caller can hold (it starts with a NUL) and taken straight out.
  std::string key(kSpareKeyLength, '\0');
  // Taking each node out again frees the key for the next round and leaves the table's contents
  // unchanged.
  while (spares_.nodes.size() < count) {
    auto [it, made] = entries_.try_emplace(key, int32_t{0});
    if (!made) break;  // cannot happen: the key is taken out below before the next
    spares_.nodes.push_back(entries_.extract(it));
  }
}

void TablePreferenceStore::keep(std::string_view key, PrefValue v) {
  // Read before v is moved away.
  const PrefType t = prefTypeOf(v);
  if (auto old = table_.set(key, std::move(v)))
    eng::logLine("preference \"" + std::string(key) + "\" changed type from " +
                 std::string(prefTypeName(*old)) + " to " + std::string(prefTypeName(t)));
}

void MemoryPreferenceStore::store(std::string_view key, PrefValue v) {
  keep(key, std::move(v));
  dirty_ = true;
}

}  // namespace platform
