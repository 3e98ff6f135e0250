// The preference store held in memory: the test double, and the table the SQLite store keeps
// in front of its database so reads never touch the disk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services.h"

namespace platform {

enum class PrefType : uint8_t { Int, Float, Text };
std::string_view prefTypeName(PrefType t);  // "int", "float", "text"

// One stored value; the alternative is its type.
using PrefValue = std::variant<int32_t, float, std::string>;
PrefType prefTypeOf(const PrefValue& v);

// Typed entries by case-sensitive key. A read of the wrong type gives the default (the stored
// value is kept); a write of another type replaces the entry, so a key holds one type at a time.
class PrefTable {
 public:
  int getInt(std::string_view key, int def) const;
  float getFloat(std::string_view key, float def) const;
  std::string getString(std::string_view key, std::string_view def) const;
  bool has(std::string_view key) const { return entries_.find(key) != entries_.end(); }
  const PrefValue* find(std::string_view key) const;
  // Stores the value; returns the type it replaced when the key held another one.
  std::optional<PrefType> set(std::string_view key, PrefValue v);
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  const std::map<std::string, PrefValue, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, PrefValue, std::less<>> entries_;
};

// A store whose entries all live in a PrefTable, so reads never leave memory. Subclasses say
// what else a write does (count it, commit it to disk).
class TablePreferenceStore : public PreferenceStore {
 public:
  int getInt(std::string_view key, int def = 0) override { return table_.getInt(key, def); }
  float getFloat(std::string_view key, float def = 0.0f) override { return table_.getFloat(key, def); }
  std::string getString(std::string_view key, std::string_view def = "") override {
    return table_.getString(key, def);
  }
  void setInt(std::string_view key, int value) override { store(key, int32_t{value}); }
  void setFloat(std::string_view key, float value) override { store(key, value); }
  void setString(std::string_view key, std::string_view value) override {
    store(key, std::string(value));
  }
  bool hasKey(std::string_view key) override { return table_.has(key); }

  const PrefTable& table() const { return table_; }

 protected:
  // Every set ends here.
  virtual void store(std::string_view key, PrefValue v) = 0;
  // Puts the value in the table; a key that changes type is worth a line in the log.
  void keep(std::string_view key, PrefValue v);

  PrefTable table_;
};

class MemoryPreferenceStore : public TablePreferenceStore {
 public:
  void save() override { ++saves_; dirty_ = false; }

  // For tests: how often save() ran, whether anything was set since, and the raw entries.
  int saveCount() const { return saves_; }
  // Starts from these entries (a profile read from a file that cannot be written).
  void replaceAll(PrefTable t) { table_ = std::move(t); }
  bool unsavedChanges() const { return dirty_; }
  void clear() { table_.clear(); }

 protected:
  void store(std::string_view key, PrefValue v) override;

 private:
  int saves_ = 0;
  bool dirty_ = false;
};

}  // namespace platform
