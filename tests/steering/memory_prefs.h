// An in-memory preference store installed for the length of a test.
#pragma once

#include "platform/services.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace steering_test {

// Each value keeps the type it was stored with. A getter of another type returns the default and
// converts nothing: after setInt("a", 3), getFloat("a") gives def. Setting a key again replaces
// both its value and its type.
class MemoryPrefs : public platform::PreferenceStore {
 public:
  int getInt(std::string_view key, int def = 0) override {
    // The map's default ordering cannot look up a string_view, so a temporary string is built.
    auto it = values.find(std::string(key));
    if (it == values.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
  }
  float getFloat(std::string_view key, float def = 0.0f) override {
    auto it = values.find(std::string(key));
    if (it == values.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
  }
  std::string getString(std::string_view key, std::string_view def = "") override {
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
  }
  void setInt(std::string_view key, int value) override { values[std::string(key)] = value; }
  void setFloat(std::string_view key, float value) override { values[std::string(key)] = value; }
  void setString(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
  }
  // True whatever the stored type, even where a getter of another type would return its default.
  bool hasKey(std::string_view key) override { return values.count(std::string(key)) > 0; }
  // Only counts the calls, since values are already in memory.
  void save() override { ++saves; }

  std::map<std::string, std::variant<int, float, std::string>> values;
  int saves = 0;
};

// Installs a fresh store and puts the previous one back afterwards.
struct MemoryPrefsScope {
  MemoryPrefs store;
  // Not owned, only remembered for the destructor.
  platform::PreferenceStore* previous;
  // The old pointer is saved before the body replaces it. Nested scopes must end in reverse order.
  MemoryPrefsScope() : previous(platform::services().prefs) { platform::services().prefs = &store; }
  ~MemoryPrefsScope() { platform::services().prefs = previous; }
  // A copy would restore the old pointer a second time, at the wrong moment.
  MemoryPrefsScope(const MemoryPrefsScope&) = delete;
  MemoryPrefsScope& operator=(const MemoryPrefsScope&) = delete;
};

}  // namespace steering_test
