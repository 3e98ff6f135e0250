// The preference store held in memory: the test double, and the table the SQLite store keeps
// in front of its database so reads never touch the disk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

  // Makes room, ahead of time, for `count` keys not yet in the table (of up to kSpareKeyLength
  // characters), so the first write of a key in the middle of a race (a first pickup on a fresh
  // profile) allocates nothing. A copy of the table has no room made.
  static constexpr size_t kSpareKeyLength = 47;
  void reserveNewKeys(size_t count);
  size_t spareKeys() const { return spares_.nodes.size(); }

 private:
  using Entries = std::map<std::string, PrefValue, std::less<>>;
  // Entries made and taken out of the map, each with room for a key, to put a new key in.
  struct Spares {
    Spares() = default;
    Spares(const Spares&) {}
    Spares(Spares&&) noexcept = default;
    Spares& operator=(const Spares&) {
      nodes.clear();
      return *this;
    }
    Spares& operator=(Spares&&) noexcept = default;
    std::vector<Entries::node_type> nodes;
  };
  Entries entries_;
  Spares spares_;
};

// A store whose entries all live in a PrefTable, so reads never leave memory. Subclasses say
// what else a write does (count it, commit it to disk).
class TablePreferenceStore : public PreferenceStore {
 public:
  // New keys that can be written without allocating, room made when the store is opened: more
  // than a profile's whole set, so a fresh profile's first writes of each (in the middle of a
  // race) cost nothing.
  static constexpr size_t kNewKeysAhead = 64;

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
  MemoryPreferenceStore() { table_.reserveNewKeys(kNewKeysAhead); }
  void save() override {
    ++saves_;
    dirty_ = false;
  }

  // For tests: how often save() ran, whether anything was set since, and the raw entries.
  int saveCount() const { return saves_; }
  // Starts from these entries (a profile read from a file that cannot be written).
  void replaceAll(PrefTable t) {
    table_ = std::move(t);
    table_.reserveNewKeys(kNewKeysAhead);
  }
  bool unsavedChanges() const { return dirty_; }
  void clear() { table_.clear(); }

 protected:
  void store(std::string_view key, PrefValue v) override;

 private:
  int saves_ = 0;
  bool dirty_ = false;
};

}  // namespace platform
