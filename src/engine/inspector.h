// Named shared fields ("Class.field") readable and writable by name, used by scripts and the
// debug overlay, and the one registry of the game's shared state.
//
// Adding a shared static: define it with its default in the class (`static inline int n = 0;`)
// and register it ONCE, in the class's own source file, below the include of its header:
//
//   namespace { eng::InspectorFields fields{{"myClass.n", &myClass::n}}; }
//
// The value it holds when registered is its default. Fields registered this way are race state:
// `Inspector::resetRace()` puts every one back to its default at each race start, so nothing
// carries over from the race before. State that lives for the whole process (the garage's choice
// of bike, counters that cycle from race to race) is registered with `eng::Keep::process`:
//
//   namespace { eng::InspectorFields fields{eng::Keep::process, {{"myClass.m", &myClass::m}}}; }
//
// Test fixtures call `Inspector::resetAll()` to start from the state of a fresh process. Never
// reset a hand-picked subset of shared fields anywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// How long a registered field's value lives.
enum class Keep {
  race,     // reset to its default at every race start
  process,  // kept across races; reset only with the whole process state
};

class Inspector {
 public:
  using FieldPtr = std::variant<bool*, int*, float*, std::string*>;

  // Registers `field` under `name`; its current value becomes its default. Registering a name
  // twice replaces the first registration.
  static void add(std::string name, FieldPtr field, Keep keep = Keep::race);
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
  // The lifetime a field was registered with; empty when unknown.
  static std::optional<Keep> keepOf(std::string_view name);

  // Every race field back to its default (called as a race scene starts to build).
  static void resetRace();
  // Every field, race and process, back to its default: the state of a fresh process.
  static void resetAll();
};

// Registers fields at start-up: static eng::InspectorFields f{{"a.b", &a::b}, ...};
struct InspectorFields {
  using Entry = std::pair<const char*, Inspector::FieldPtr>;
  InspectorFields(std::initializer_list<Entry> fields) : InspectorFields(Keep::race, fields) {}
  InspectorFields(Keep keep, std::initializer_list<Entry> fields) {
    for (auto& [n, f] : fields) Inspector::add(n, f, keep);
  }
};

}  // namespace eng
