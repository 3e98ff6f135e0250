// Named shared fields ("Class.field") readable and writable by name: used by scripts and the
// debug overlay. A class registers its statics once, usually from its source file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Inspector {
 public:
  using FieldPtr = std::variant<bool*, int*, float*, std::string*>;

  static void add(std::string name, FieldPtr field);
  static void add(std::string name, bool* f) { add(std::move(name), FieldPtr{f}); }
  static void add(std::string name, int* f) { add(std::move(name), FieldPtr{f}); }
  static void add(std::string name, float* f) { add(std::move(name), FieldPtr{f}); }
  static void add(std::string name, std::string* f) { add(std::move(name), FieldPtr{f}); }
  static bool has(std::string_view name);
  // The value as text ("true"/"false", decimal, or the text itself); empty when unknown.
  static std::optional<std::string> get(std::string_view name);
  // Parses and stores; false when the name is unknown or the text does not parse.
  static bool set(std::string_view name, std::string_view value);
  static std::vector<std::string> names();
};

// Registers fields at start-up: static eng::InspectorFields f{{"a.b", &a::b}, ...};
struct InspectorFields {
  InspectorFields(std::initializer_list<std::pair<const char*, Inspector::FieldPtr>> fields) {
    for (auto& [n, f] : fields) Inspector::add(n, f);
  }
};

}  // namespace eng
