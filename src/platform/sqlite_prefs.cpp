#include "platform/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "platform/data_dir.h"

namespace platform {

// ---- Statement ----

Statement::Statement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &st_, nullptr) != SQLITE_OK) {
    eng::logLine("profile database: cannot prepare \"" + std::string(sql) + "\": " + sqlite3_errmsg(db));
    st_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(st_); }

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(st_);
    st_ = o.st_;
    o.st_ = nullptr;
  }
  return *this;
}

void Statement::reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

// ---- opening and checking ----

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL"
    " CHECK(type IN ('int','float','text')), value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS games_player(id INTEGER PRIMARY KEY CHECK(id = 1),"
    " name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS games_scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL,"
    " at TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS games_scores_board ON games_scores(leaderboard, score DESC);"
    "CREATE TABLE IF NOT EXISTS games_achievements(id TEXT PRIMARY KEY, progress REAL NOT NULL,"
    " unlocked_at TEXT);";

bool fileExists(const std::string& p, off_t* size = nullptr) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return false;
  if (size) *size = st.st_size;
  return true;
}

std::string dirOf(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

// Why a database could not be used, and whether moving it aside is the cure.
struct Failure {
  std::string why;
  bool damaged = true;  // false: busy or an I/O problem the file is not to blame for
};

bool isDamageCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR:  // e.g. a table of ours with a foreign shape
      return true;
    default:
      return false;
  }
}

Failure sqlFailure(sqlite3* db, int rc, std::string_view what) {
  return {std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
          isDamageCode(rc)};
}

// A single text result of a statement, or an error.
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return sqlFailure(db, rc, sql);
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
    rc = sqlite3_step(st);
  } else {
    out.clear();
  }
  std::optional<Failure> f;
  if (rc != SQLITE_DONE) f = sqlFailure(db, rc, sql);
  sqlite3_finalize(st);
  return f;
}

std::optional<Failure> execSql(sqlite3* db, const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return std::nullopt;
  Failure f{std::string(sql).substr(0, 40) + "…: " + (err ? err : sqlite3_errstr(rc)),
            isDamageCode(rc)};
  sqlite3_free(err);
  return f;
}

// Opens the file and checks it thoroughly. `existed`: there was a database (or its log) before.
std::optional<Failure> openChecked(const std::string& path, bool existed, bool walExisted,
                                   sqlite3** out) {
  *out = nullptr;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Failure f = sqlFailure(db, rc, "cannot open it");
    f.damaged = true;
    sqlite3_close(db);
    return f;
  }
  auto fail = [&](Failure f) {
    sqlite3_close(db);
    return std::optional<Failure>(std::move(f));
  };
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, ProfileDatabase::kBusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") == 1) return fail({"it can only be opened read-only", true});

  std::string text;
  if (auto f = queryText(db, "PRAGMA journal_mode=WAL", text)) return fail(*f);
  if (text != "wal") return fail({"cannot switch it to the WAL journal (" + text + ")", false});
  if (auto f = execSql(db, "PRAGMA synchronous=NORMAL")) return fail(*f);
  if (auto f = queryText(db, "PRAGMA quick_check", text)) return fail(*f);
  if (text != "ok") return fail({"integrity check failed: " + text, true});

  if (existed) {
    if (auto f = queryText(db,
                           "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN"
                           " ('prefs','meta')",
                           text))
      return fail(*f);
    if (text != "2") return fail({"it is not a profile database (its tables are missing)", true});
    std::string session;
    if (auto f = queryText(db, "SELECT value FROM meta WHERE key='session'", session))
      return fail(*f);
    // A session that did not close keeps its log beside the file until the next open; without
    // it, everything written since the last checkpoint is gone.
    if (session == "open" && !walExisted)
      return fail({"its write-ahead log (-wal) is missing, so recent changes are lost", true});
  }
  if (auto f = execSql(db, kSchema)) return fail(*f);

  *out = db;
  return std::nullopt;
}

// Moves the database and its log files aside; returns the new main path, empty on failure.
std::string moveAside(const std::string& path) {
  std::string base = path + ".corrupt-" + fileTimestamp();
  std::string target = base;
  for (int n = 2; fileExists(target) || fileExists(target + "-wal"); ++n)
    target = base + "-" + std::to_string(n);
  if (fileExists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
    eng::logLine("profile database: cannot move " + path + " to " + target + ": " +
                 std::strerror(errno));
    return {};
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string from = path + suffix;
    if (fileExists(from)) std::rename(from.c_str(), (target + suffix).c_str());
  }
  syncPath(dirOf(path));
  return target;
}

}  // namespace

ProfileDatabase::OpenResult ProfileDatabase::open(const std::string& path) {
  OpenResult r;
  off_t size = 0;
  const bool mainExisted = fileExists(path, &size);
  const bool walExisted = fileExists(path + "-wal");
  const bool existed = mainExisted || walExisted;

  std::optional<Failure> failure;
  sqlite3* db = nullptr;
  // A real database is at least one page; a shorter file with no log to rebuild it from is what
  // is left after a truncation (we never leave one behind ourselves).
  if (mainExisted && size < 512 && !walExisted)
    failure = Failure{"the file is truncated (" + std::to_string(size) + " bytes)", true};
  else
    failure = openChecked(path, existed, walExisted, &db);
  if (db) {
    PrefTable rows;
    ProfileDatabase probe(db, path);
    if (auto bad = SqlitePreferenceStore::load(probe, rows)) failure = Failure{*bad, true};
    probe.db_ = nullptr;  // keep the handle: it moves into the result or is closed below
    if (failure) {
      sqlite3_close(db);
      db = nullptr;
    }
  }
  if (failure && !failure->damaged) {
    r.problem = failure->why;
    eng::logLine("Profile database " + path + " cannot be used now (" + failure->why +
                 "); it is left as it is and this session's progress will not be saved.");
    return r;
  }
  if (failure) {
    r.problem = failure->why;
    r.movedAsideTo = moveAside(path);
    if (r.movedAsideTo.empty()) {
      eng::logLine("Profile database " + path + " is damaged (" + failure->why +
                   ") and could not be moved aside; this session's progress will not be saved.");
      return r;
    }
    eng::logLine("Profile database " + path + " is damaged (" + failure->why + "); moved it to " +
                 r.movedAsideTo + " and started a fresh profile.");
    if (auto again = openChecked(path, false, false, &db)) {
      eng::logLine("Profile database " + path + ": a fresh one cannot be created either (" +
                   again->why + "); this session's progress will not be saved.");
      r.problem += "; " + again->why;
      return r;
    }
  }
  r.db.reset(new ProfileDatabase(db, path));
  // Mark the session open and push everything into the main file, so a later open can tell a
  // lost log from a clean close.
  r.db->exec("INSERT INTO meta(key, value) VALUES('session', 'open')"
             " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  r.db->sync();
  syncPath(dirOf(path));
  return r;
}

ProfileDatabase::~ProfileDatabase() { close(); }

bool ProfileDatabase::exec(std::string_view sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    eng::logLine("profile database: " + std::string(err ? err : sqlite3_errstr(rc)));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool ProfileDatabase::sync() {
  if (!db_) return false;
  int logFrames = 0, done = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &done);
  if (rc == SQLITE_OK && done == logFrames) return true;
  // Another connection keeps the checkpoint from finishing: the committed frames are in the log,
  // so syncing the log makes them just as durable.
  if (syncPath(path_ + "-wal")) return true;
  eng::logLine("profile database: could not make the profile durable: " +
               std::string(sqlite3_errmsg(db_)));
  return false;
}

void ProfileDatabase::close() {
  if (!db_) return;
  exec("INSERT INTO meta(key, value) VALUES('session', 'closed')"
       " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  sync();
  // Statements prepared by others must be gone by now; close_v2 defers if any remain.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  syncPath(dirOf(path_));
}

// ---- the store ----

namespace {

void bindValue(sqlite3_stmt* st, int col, const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int(st, col, *i);
  } else if (const auto* f = std::get_if<float>(&v)) {
    // SQLite turns a NaN into NULL, so a NaN keeps its exact bits as an integer.
    if (std::isnan(*f))
      sqlite3_bind_int64(st, col, std::bit_cast<uint32_t>(*f));
    else
      sqlite3_bind_double(st, col, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(v);
    sqlite3_bind_text(st, col, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}

}  // namespace

std::optional<std::string> SqlitePreferenceStore::load(ProfileDatabase& db, PrefTable& into) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT key, type, value FROM prefs", -1, &st, nullptr) !=
      SQLITE_OK)
    return std::string("cannot read the preference table: ") + sqlite3_errmsg(db.handle());
  std::optional<std::string> problem;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string_view type = t ? t : "";
    const int storage = sqlite3_column_type(st, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < INT32_MIN || v > INT32_MAX) {
        problem = "entry \"" + key + "\" holds " + std::to_string(v) + ", out of the int range";
        break;
      }
      into.set(key, static_cast<int32_t>(v));
    } else if (type == "float" && storage == SQLITE_FLOAT) {
      into.set(key, static_cast<float>(sqlite3_column_double(st, 2)));
    } else if (type == "float" && storage == SQLITE_INTEGER) {
      // We write integers here only for NaNs (their bits); any other whole number is one a
      // person typed in with the sqlite3 tool, and means that number.
      const sqlite3_int64 n = sqlite3_column_int64(st, 2);
      const float bits = std::bit_cast<float>(static_cast<uint32_t>(n));
      into.set(key, n >= 0 && n <= UINT32_MAX && std::isnan(bits) ? bits : static_cast<float>(n));
    } else if (type == "text" && storage == SQLITE_TEXT) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      into.set(key, std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 2))));
    } else {
      problem = "entry \"" + key + "\" of type \"" + std::string(type) +
                "\" holds a value of another kind";
      break;
    }
  }
  if (!problem && rc != SQLITE_DONE)
    problem = std::string("cannot read the preference table: ") + sqlite3_errmsg(db.handle());
  sqlite3_finalize(st);
  return problem;
}

SqlitePreferenceStore::SqlitePreferenceStore(ProfileDatabase& db)
    : db_(db),
      upsert_(db.handle(),
              "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE"
              " SET type = excluded.type, value = excluded.value") {
  if (auto bad = load(db_, table_)) {
    loadProblem_ = *bad;
    eng::logLine("profile database: " + loadProblem_);
  }
}

bool SqlitePreferenceStore::write(std::string_view key, const PrefValue& v) {
  if (!upsert_) return false;
  sqlite3_stmt* st = upsert_.get();
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const std::string_view type = prefTypeName(prefTypeOf(v));
  sqlite3_bind_text(st, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
  bindValue(st, 3, v);
  const int rc = sqlite3_step(st);
  upsert_.reset();
  if (rc != SQLITE_DONE) {
    eng::logLine("profile database: could not write \"" + std::string(key) +
                 "\": " + sqlite3_errmsg(db_.handle()) + " (retried at the next save)");
    return false;
  }
  return true;
}

namespace {

// Equal in type and value; floats by their bits, so 0 and -0 differ and a NaN equals itself.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

void SqlitePreferenceStore::store(std::string_view key, PrefValue v) {
  // Setting what the database already holds changes nothing, so it costs no transaction (some
  // screens set the same entry every frame).
  if (const PrefValue* old = table_.find(key);
      old && sameValue(*old, v) && (unwritten_.empty() || !unwritten_.contains(key)))
    return;
  if (!write(key, v)) {
    if (unwritten_.find(key) == unwritten_.end()) unwritten_.emplace(key);
  } else if (!unwritten_.empty()) {
    if (auto it = unwritten_.find(key); it != unwritten_.end()) unwritten_.erase(it);
  }
  keep(key, std::move(v));
}

void SqlitePreferenceStore::save() {
  for (auto it = unwritten_.begin(); it != unwritten_.end();) {
    const PrefValue* v = table_.find(*it);
    if (!v || write(*it, *v))
      it = unwritten_.erase(it);
    else
      ++it;
  }
  db_.sync();
}

}  // namespace platform
