// The profile database on the desktop: one SQLite file in the data folder holding the preference
// table and the local games service's tables.
//
// Durability: WAL journal with synchronous=NORMAL. The writes of one frame are committed together
// at the end of that frame (commitPendingProfileWrites, called by the engine after every tick),
// so a crash or a kill loses nothing written before the last frame ended; only the writes of
// the frame that was running can be lost. save() commits at once and makes everything survive a
// power loss too (a FULL checkpoint, or an fsync of the log when another connection keeps the
// checkpoint from finishing).
//
// Opening: a file SQLite can open is used. A row that cannot be read is left out (logged by its
// key) and a table of ours with a foreign shape is renamed aside inside the file and made again.
// Only a file SQLite cannot read is moved aside (with a timestamp; earlier copies are kept). A
// read-only file or folder is read and nothing is written to it.
#pragma once

#include <memory>
#include <optional>
#include <vector>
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
  static constexpr int kPageSize = 1024;  // of a profile made fresh

  struct OpenOptions {
    // The data folder is locked by this process (DataDirLock): the file is then locked for the
    // whole session, which spares the file locks of every transaction.
    bool exclusive = false;
  };
  struct OpenResult {
    std::unique_ptr<ProfileDatabase> db;  // null when no database could be used at all
    std::string movedAsideTo;             // where a damaged database went; empty when none
    std::string problem;                  // why it was moved aside, why it is read-only, or
                                          // why opening failed
    bool readOnly = false;                // the file or its folder cannot be written: `db`,
                                          // when set, is open for reading only
  };
  // Opens (or creates) the database at `path`, checking it and moving it aside when damaged.
  static OpenResult open(const std::string& path, OpenOptions options);
  static OpenResult open(const std::string& path) { return open(path, OpenOptions{}); }

  ~ProfileDatabase();  // a clean close (see close())
  ProfileDatabase(const ProfileDatabase&) = delete;
  ProfileDatabase& operator=(const ProfileDatabase&) = delete;

  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }
  bool readOnly() const { return readOnly_; }

  // Runs SQL without results; logs and returns false on error.
  bool exec(std::string_view sql);
  // Makes every committed write durable against a power loss.
  bool sync();
  // Marks the session closed, checkpoints and closes. Safe to call twice.
  void close();

 private:
  ProfileDatabase(sqlite3* db, std::string path, bool readOnly = false)
      : db_(db), path_(std::move(path)), readOnly_(readOnly) {}
  sqlite3* db_;
  std::string path_;
  bool readOnly_ = false;
};

// The preference store over the profile database. Entries are also kept in memory, so reads
// never touch the disk; a set that changes an entry is written with the rest of its frame's
// writes in one transaction at the end of the frame (or at save()).
//
// A write that fails (a full disk) stays pending and is tried again at every later commit; the
// first failure is logged and shown once ("cannot save: disk full"), and a recovery is logged.
class SqlitePreferenceStore : public TablePreferenceStore {
 public:
  explicit SqlitePreferenceStore(ProfileDatabase& db);
  ~SqlitePreferenceStore() override;  // commits what is pending

  void save() override;
  // Commits the pending writes in one transaction; false when they could not be (they stay
  // pending). Nothing pending costs nothing.
  bool commit();

  // Entries whose latest value is not in the database yet.
  size_t pendingWrites() const { return pending_; }
  // True while the last commit failed.
  bool failing() const { return failing_; }

  // False when a row read at start could not be read (it is then left out).
  bool loadedCleanly() const { return loadProblem_.empty(); }
  const std::string& loadProblem() const { return loadProblem_; }
  // Loads every row that can be read into `into`. `problem` names the rows left out (empty when
  // none); false when the table itself cannot be read.
  static bool load(ProfileDatabase& db, PrefTable& into, std::string& problem);

 protected:
  void store(std::string_view key, PrefValue v) override;

 private:
  bool writeAll();

  ProfileDatabase& db_;
  Statement upsert_;
  Statement update_;  // the value of a key stored with the same type
  Statement begin_;
  Statement commit_;
  // Keys to write at the next commit, each once: the first `pending_` of `dirty_`. The strings
  // are kept (with their room) across commits, so a frame's writes allocate nothing.
  std::vector<std::string> dirty_;
  size_t pending_ = 0;
  bool failing_ = false;
  int sinceFailure_ = 0;
  int lastError_ = 0;
  std::string lastErrorText_;
  std::string loadProblem_;
};

// Commits the pending writes of every open SQLite store: the end of a frame.
void commitPendingProfileWrites();

}  // namespace platform
