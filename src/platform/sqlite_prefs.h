// The profile database on the desktop: one SQLite file in the data folder holding the preference
// table and the local games service's tables.
//
// Durability: WAL journal with synchronous=NORMAL and every write its own committed transaction,
// so a crash or a kill loses nothing that was written; save() (a FULL checkpoint, or an fsync of
// the log when another copy of the game keeps the checkpoint from finishing) makes it survive a
// power loss too. A database that cannot be opened or fails its checks is moved aside with a
// timestamp, the console says what was moved where, and a fresh profile starts.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/memory_prefs.h"
#include "platform/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& o) noexcept : st_(o.st_) { o.st_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }
  // Resets and clears bindings so the statement can run again.
  void reset();

 private:
  sqlite3_stmt* st_ = nullptr;
};

class ProfileDatabase {
 public:
  static constexpr const char* kFileName = "profile.db";
  static constexpr int kBusyTimeoutMs = 5000;

  struct OpenResult {
    std::unique_ptr<ProfileDatabase> db;  // null when no database could be used at all
    std::string movedAsideTo;             // where a damaged database went; empty when none
    std::string problem;                  // why it was moved aside, or why opening failed
  };
  // Opens (or creates) the database at `path`, checking it and moving it aside when damaged.
  static OpenResult open(const std::string& path);

  ~ProfileDatabase();  // a clean close (see close())
  ProfileDatabase(const ProfileDatabase&) = delete;
  ProfileDatabase& operator=(const ProfileDatabase&) = delete;

  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

  // Runs SQL without results; logs and returns false on error.
  bool exec(std::string_view sql);
  // Makes every committed write durable against a power loss.
  bool sync();
  // Marks the session closed, checkpoints and closes. Safe to call twice.
  void close();

 private:
  ProfileDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  sqlite3* db_;
  std::string path_;
};

// The preference store over the profile database. Entries are also kept in memory, so reads
// never touch the disk; every set that changes an entry is written (and committed) at once.
class SqlitePreferenceStore : public TablePreferenceStore {
 public:
  explicit SqlitePreferenceStore(ProfileDatabase& db);

  void save() override;

  // False when a row read at start did not match its type (it is then left out).
  bool loadedCleanly() const { return loadProblem_.empty(); }
  // Loads and checks the rows; an error text for a table that cannot be trusted.
  static std::optional<std::string> load(ProfileDatabase& db, PrefTable& into);

 protected:
  void store(std::string_view key, PrefValue v) override;

 private:
  bool write(std::string_view key, const PrefValue& v);

  ProfileDatabase& db_;
  Statement upsert_;
  std::set<std::string, std::less<>> unwritten_;  // writes that failed; retried by save()
  std::string loadProblem_;
};

}  // namespace platform
