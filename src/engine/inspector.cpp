/*
 * Keeps a table from names to typed pointers, each with a default copied at registration and a
 * lifetime. Reads, writes and resets visit the pointer variant, so the field's own type picks how
 * text is parsed or printed. The table does not own the fields, so they must outlive their use
 * here.
 */
#include "engine/inspector.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace eng {
namespace {
using Value = std::variant<bool, int, float, std::string>;

struct Field {
  Inspector::FieldPtr ptr;
  Value def;  // the value it held when registered
  Keep keep = Keep::race;
};

// Built on first call, so static initialisers in other source files can register in whatever order
// they run. std::less<> allows lookup by string_view without building a string.
std::map<std::string, Field, std::less<>>& fields() {
  static std::map<std::string, Field, std::less<>> f;
  return f;
}

Value valueOf(const Inspector::FieldPtr& p) {
  return std::visit([](auto* f) -> Value { return *f; }, p);
}

// std::get cannot mismatch here, since def was read through the same pointer and so holds its
// type.
void restore(const Field& f) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        *p = std::get<T>(f.def);
      },
      f.ptr);
}

// to_chars writes the shortest text that parses back to the same float, so 0.1f gives "0.1".
std::string floatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// The field must already hold its default, because its value is read here. Registering again later
// takes whatever it holds then.
void Inspector::add(std::string name, FieldPtr field, Keep keep) {
  fields()[std::move(name)] = Field{field, valueOf(field), keep};
}

std::optional<Keep> Inspector::keepOf(std::string_view name) {
  auto it = fields().find(name);
  if (it == fields().end()) return std::nullopt;
  return it->second.keep;
}

void Inspector::resetRace() {
  for (const auto& [n, f] : fields())
    if (f.keep == Keep::race) restore(f);
}

void Inspector::resetAll() {
  for (const auto& [n, f] : fields()) restore(f);
}

bool Inspector::has(std::string_view name) { return fields().find(name) != fields().end(); }

std::optional<std::string> Inspector::get(std::string_view name) {
  auto it = fields().find(name);
  if (it == fields().end()) return std::nullopt;
  return std::visit(
      [](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) return *p ? "true" : "false";
        else if constexpr (std::is_same_v<T, int>) return std::to_string(*p);
        else if constexpr (std::is_same_v<T, float>) return floatText(*p);
        else return *p;
      },
      it->second.ptr);
}

bool Inspector::set(std::string_view name, std::string_view value) {
  auto it = fields().find(name);
  if (it == fields().end()) return false;
  return std::visit(
      [&](auto* p) -> bool {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          // Only these four exact spellings count; "True" is refused and the field keeps its
          // value.
          if (value == "true" || value == "1") *p = true;
          else if (value == "false" || value == "0") *p = false;
          else return false;
          return true;
        } else if constexpr (std::is_same_v<T, int>) {
          int v = 0;
          auto r = std::from_chars(value.data(), value.data() + value.size(), v);
          // The whole text must be a number in range: "12x" stops at the x and fails. Parsing into
          // a local leaves the field untouched on failure.
          if (r.ec != std::errc{} || r.ptr != value.data() + value.size()) return false;
          *p = v;
          return true;
        } else if constexpr (std::is_same_v<T, float>) {
          float v = 0;
          auto r = std::from_chars(value.data(), value.data() + value.size(), v);
          if (r.ec != std::errc{} || r.ptr != value.data() + value.size()) return false;
          *p = v;
          return true;
        } else {
          *p = std::string(value);
          return true;
        }
      },
      it->second.ptr);
}

std::vector<std::string> Inspector::names() {
  std::vector<std::string> out;
  // The map is ordered, so names come out sorted.
  for (const auto& [n, f] : fields()) out.push_back(n);
  return out;
}

}  // namespace eng
