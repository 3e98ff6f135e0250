#include "platform/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/block_pool.h"
#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/notices.h"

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

// The profile's connection is used from the main thread alone, so it takes no mutex of its own
// around each call.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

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

// Our tables and their columns in order; a table of one of these names with other columns was
// made by someone else and is renamed aside.
struct TableShape {
  const char* name;
  const char* columns;  // comma-separated
  const char* index;    // an index of ours on it, or null
};
constexpr TableShape kTables[] = {
    {"prefs", "key,type,value", nullptr},
    {"meta", "key,value", nullptr},
    {"games_player", "id,name", nullptr},
    {"games_scores", "leaderboard,score,at", "games_scores_board"},
    {"games_achievements", "id,progress,unlocked_at", nullptr},
};

struct PathInfo {
  bool exists = false;      // something is at the path (a dangling link counts)
  bool danglingLink = false;
  off_t size = 0;
};

PathInfo pathInfo(const std::string& p) {
  PathInfo info;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return info;
  info.exists = true;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(p.c_str(), &target) != 0) {
      info.danglingLink = true;
      return info;
    }
    st = target;
  }
  info.size = st.st_size;
  return info;
}

bool fileExists(const std::string& p) { return pathInfo(p).exists; }

std::string dirOf(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string linkTarget(const std::string& p) {
  char buf[4096];
  const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("?");
}

// Why a database could not be used, and what to do about it.
struct Failure {
  enum class Kind {
    Damaged,   // SQLite cannot read it: move it aside
    ReadOnly,  // healthy, but it or its folder cannot be written: read it, write nothing
    Transient  // busy, an I/O problem the file is not to blame for: leave it as it is
  };
  std::string why;
  Kind kind = Kind::Damaged;
};

Failure::Kind kindOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:  // e.g. a folder where the file should be
    case SQLITE_FORMAT:
      return Failure::Kind::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Failure::Kind::ReadOnly;
    default:
      return Failure::Kind::Transient;
  }
}

Failure sqlFailure(sqlite3* db, int rc, std::string_view what) {
  return {std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), kindOf(rc)};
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

std::optional<Failure> execSql(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return std::nullopt;
  Failure f{sql.substr(0, 40) + "…: " + (err ? err : sqlite3_errstr(rc)), kindOf(rc)};
  sqlite3_free(err);
  return f;
}

std::string quoteIdentifier(std::string_view s) {
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Renames aside every table of ours whose columns are not ours, so that the schema can make it
// again; the rest of the file is kept as it is.
std::optional<Failure> setForeignTablesAside(sqlite3* db, const std::string& path) {
  for (const TableShape& t : kTables) {
    std::string columns;
    const std::string sql = std::string("SELECT group_concat(name, ',') FROM (SELECT name FROM"
                                        " pragma_table_info('") + t.name + "') ORDER BY cid)";
    if (auto f = queryText(db, sql.c_str(), columns)) return f;
    if (columns.empty() || columns == t.columns) continue;
    std::string aside = std::string(t.name) + "_foreign_" + fileTimestamp();
    std::string probe;
    for (int n = 2;; ++n) {
      const std::string q = "SELECT count(*) FROM sqlite_schema WHERE name = '" + aside + "'";
      if (auto f = queryText(db, q.c_str(), probe)) return f;
      if (probe == "0") break;
      aside = std::string(t.name) + "_foreign_" + fileTimestamp() + "_" + std::to_string(n);
    }
    if (t.index)
      if (auto f = execSql(db, std::string("DROP INDEX IF EXISTS ") + t.index)) return f;
    if (auto f = execSql(db, "ALTER TABLE " + quoteIdentifier(t.name) + " RENAME TO " +
                                 quoteIdentifier(aside)))
      return f;
    eng::logLine("Profile database " + path + ": the table " + t.name + " had a foreign shape (" +
                 columns + "); it was renamed " + aside + " and made again.");
  }
  return std::nullopt;
}

// A profile made with larger pages (by an earlier version) is rewritten with the small pages of
// a fresh one, once, while the data folder's lock keeps everyone else away: out of the log into
// the file, the new page size, VACUUM (a rollback transaction: a crash in it leaves the file as
// it was), and back to the log. When a step fails the file keeps its pages and the log is taken
// up again; only failing that is a failure.
std::optional<Failure> usePageSize(sqlite3* db, const std::string& path) {
  std::string text;
  if (auto f = queryText(db, "PRAGMA page_size", text)) return f;
  if (text == std::to_string(ProfileDatabase::kPageSize)) return std::nullopt;
  const std::string was = text;
  std::string why;
  if (auto f = queryText(db, "PRAGMA journal_mode=DELETE", text)) why = f->why;
  else if (text != "delete") why = "cannot leave the log (" + text + ")";
  else if (auto f = execSql(db, "PRAGMA page_size=" + std::to_string(ProfileDatabase::kPageSize))) why = f->why;
  else if (auto f = execSql(db, "VACUUM")) why = f->why;
  if (!why.empty())
    eng::logLine("Profile database " + path + ": kept its pages of " + was + " bytes (" + why + ")");
  if (auto f = queryText(db, "PRAGMA journal_mode=WAL", text)) return f;
  if (text != "wal")
    return Failure{"cannot switch it to the WAL journal (" + text + ")", Failure::Kind::Transient};
  return std::nullopt;
}

// Opens the file for writing and checks it. `existed`: there was a database (or its log) before.
std::optional<Failure> openChecked(const std::string& path, bool existed, bool walExisted,
                                   bool exclusive, sqlite3** out) {
  *out = nullptr;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThread, nullptr);
  if (rc != SQLITE_OK) {
    Failure f = sqlFailure(db, rc, "cannot open it");
    sqlite3_close(db);
    return f;
  }
  auto fail = [&](Failure f) {
    sqlite3_close(db);
    return std::optional<Failure>(std::move(f));
  };
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, ProfileDatabase::kBusyTimeoutMs);
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail({"it can only be opened read-only", Failure::Kind::ReadOnly});

  std::string text;
  // Locked for the whole session before anything is read, so the log's index lives in memory
  // and no transaction takes file locks of its own.
  if (exclusive)
    if (auto f = queryText(db, "PRAGMA locking_mode=EXCLUSIVE", text)) return fail(*f);
  if (existed) {
    // Another program's database: tables, none of them ours. It is not ours to change, not
    // even its journal mode.
    std::string ours, all;
    if (auto f = queryText(db,
                           "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name IN"
                           " ('prefs','meta','games_player','games_scores','games_achievements')",
                           ours))
      return fail(*f);
    if (auto f = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type='table'", all))
      return fail(*f);
    if (ours == "0" && all != "0")
      return fail({"it is not a profile database (it holds other tables)", Failure::Kind::Damaged});
  }
  // Small pages for a fresh profile (an existing one is rewritten with them below, when the
  // folder is ours alone): a commit writes each changed page whole to the log, and a frame's
  // writes change a row or two of a table of a few hundred short rows.
  if (auto f = execSql(db, "PRAGMA page_size=" + std::to_string(ProfileDatabase::kPageSize)))
    return fail(*f);
  if (auto f = queryText(db, "PRAGMA journal_mode=WAL", text)) return fail(*f);
  if (text != "wal")
    return fail({"cannot switch it to the WAL journal (" + text + ")", Failure::Kind::Transient});
  if (auto f = execSql(db, "PRAGMA synchronous=NORMAL")) return fail(*f);
  if (auto f = queryText(db, "PRAGMA quick_check", text)) return fail(*f);
  if (text != "ok") return fail({"integrity check failed: " + text, Failure::Kind::Damaged});

  if (existed) {
    if (auto f = setForeignTablesAside(db, path)) return fail(*f);
    std::string session;
    if (auto f = queryText(db,
                           "SELECT value FROM meta WHERE key='session' AND"
                           " EXISTS(SELECT 1 FROM sqlite_schema WHERE name='meta')",
                           session))
      session.clear();  // a meta table of a foreign shape was set aside above
    // A session that did not close keeps its log beside the file until the next open; without
    // it, what was written since the last checkpoint is gone. The rest is still good.
    if (session == "open" && !walExisted)
      eng::logLine("Profile database " + path +
                   ": the last session did not close and its log (-wal) is missing; changes"
                   " made after its last save may be lost.");
  }
  if (auto f = execSql(db, kSchema)) return fail(*f);
  if (existed && exclusive)
    if (auto f = usePageSize(db, path)) return fail(*f);

  *out = db;
  return std::nullopt;
}

// "file:" address of a path, for SQLite's URI parameters.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '?' || c == '#' || c == '%' || c < 0x20) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Opens an existing database for reading only. A WAL database in a folder that cannot be
// written has no shared-memory index to read through: it is then read as it stands in the file.
sqlite3* openForReading(const std::string& path, std::string& why) {
  for (const bool immutable : {false, true}) {
    sqlite3* db = nullptr;
    const std::string name = immutable ? fileUri(path) + "?immutable=1" : path;
    const int flags = SQLITE_OPEN_READONLY | kOneThread | (immutable ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      std::string text;
      if (auto f = queryText(db, "SELECT count(*) FROM sqlite_schema", text)) {
        why = f->why;
        rc = SQLITE_ERROR;
      }
    } else {
      why = sqlite3_errstr(rc);
    }
    if (rc == SQLITE_OK) return db;
    sqlite3_close(db);
  }
  return nullptr;
}

// Moves the database and its log files aside; returns the new main path, empty when nothing
// was moved.
std::string moveAside(const std::string& path) {
  if (!fileExists(path)) return {};
  std::string base = path + ".corrupt-" + fileTimestamp();
  std::string target = base;
  for (int n = 2; fileExists(target) || fileExists(target + "-wal"); ++n)
    target = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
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

bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace

namespace {

// SQLite's own allocations (this build has no per-connection lookaside memory, so a commit's
// statements and cursors are each a malloc) come from the engine's block pool.
void* sqliteMalloc(int n) { return eng::blockpool::allocate(static_cast<size_t>(n)); }
void sqliteFree(void* p) { eng::blockpool::release(p); }
int sqliteSize(void* p) { return static_cast<int>(eng::blockpool::usableSize(p)); }
int sqliteRoundup(int n) { return static_cast<int>(eng::blockpool::roundUp(static_cast<size_t>(n))); }
void* sqliteRealloc(void* p, int n) {
  const size_t want = static_cast<size_t>(n);
  const size_t have = eng::blockpool::usableSize(p);
  if (p && want <= have && eng::blockpool::roundUp(want) == have) return p;  // the same class
  void* q = eng::blockpool::allocate(want);
  if (!q) return nullptr;
  if (p) {
    std::memcpy(q, p, std::min(have, want));
    eng::blockpool::release(p);
  }
  return q;
}
int sqliteMemInit(void*) { return SQLITE_OK; }
void sqliteMemShutdown(void*) {}

// SQLite's memory, set up before SQLite starts (later calls change nothing): the pooled heap
// above, and the page cache in memory of its own, as a cache made and dropped around every
// transaction would otherwise shrink and regrow the heap at each commit.
void configurePageCache() {
  static const bool done = [] {
    static const sqlite3_mem_methods pooled = {sqliteMalloc, sqliteFree,    sqliteRealloc,
                                               sqliteSize,   sqliteRoundup, sqliteMemInit,
                                               sqliteMemShutdown, nullptr};
    sqlite3_config(SQLITE_CONFIG_MALLOC, &pooled);
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK) return false;
    // No memory statistics: keeping them takes a global mutex around every allocation.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    constexpr int kPages = 256;  // 1 MiB of 4 KiB slots: the profile is a few dozen pages
    const int line = 4096 + header;  // room for the pages of a profile made before
    // Never freed: SQLite may use it until the very end of the process.
    static char* const memory = new char[static_cast<size_t>(line) * kPages];
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, memory, line, kPages) == SQLITE_OK;
  }();
  (void)done;
}

}  // namespace

ProfileDatabase::OpenResult ProfileDatabase::open(const std::string& path, OpenOptions options) {
  configurePageCache();
  OpenResult r;
  const PathInfo main = pathInfo(path);
  const bool walExisted = fileExists(path + "-wal");
  const bool existed = main.exists || walExisted;
  const std::string dir = dirOf(path);

  if (main.danglingLink) {
    r.problem = "it is a link to " + linkTarget(path) + ", which does not exist";
    eng::logLine("Profile database " + path + " cannot be used now (" + r.problem +
                 "); it is left as it is and this session's progress will not be saved.");
    return r;
  }

  // A file or folder we may not write is read, never moved or changed.
  auto readOnly = [&](std::string why) {
    r.readOnly = true;
    r.problem = std::move(why);
    if (main.exists) {
      std::string err;
      if (sqlite3* db = openForReading(path, err)) {
        r.db.reset(new ProfileDatabase(db, path, true));
      } else {
        r.problem += "; it cannot be read either (" + err + ")";
      }
    }
    eng::logLine("Profile database " + path + " is read-only (" + r.problem +
                 "); the game can be played, but progress will not be saved.");
    return std::move(r);
  };
  if (!writable(dir)) return readOnly("its folder " + dir + " cannot be written");
  if (main.exists && !writable(path)) return readOnly("the file cannot be written");

  std::optional<Failure> failure;
  sqlite3* db = nullptr;
  if (main.exists && main.size == 0 && !walExisted) {
    // An empty file is an empty database: a copy of the game that has just created it, or
    // nothing worth keeping. Either way there is nothing to move aside.
    eng::logLine("Profile database " + path + " is empty; a fresh profile starts in it.");
  }
  failure = openChecked(path, existed, walExisted, options.exclusive, &db);
  if (db) {
    PrefTable rows;
    ProfileDatabase probe(db, path);
    std::string problem;
    if (!SqlitePreferenceStore::load(probe, rows, problem))
      failure = Failure{problem, Failure::Kind::Damaged};
    probe.db_ = nullptr;  // keep the handle: it moves into the result or is closed below
    if (failure) {
      sqlite3_close(db);
      db = nullptr;
    }
  }
  if (failure && failure->kind == Failure::Kind::ReadOnly) return readOnly(failure->why);
  if (failure && failure->kind == Failure::Kind::Transient) {
    r.problem = failure->why;
    eng::logLine("Profile database " + path + " cannot be used now (" + failure->why +
                 "); it is left as it is and this session's progress will not be saved.");
    return r;
  }
  if (failure) {
    r.problem = failure->why;
    r.movedAsideTo = moveAside(path);
    if (r.movedAsideTo.empty()) {
      eng::logLine("Profile database " + path + " cannot be read (" + failure->why +
                   ") and could not be moved aside; this session's progress will not be saved.");
      return r;
    }
    eng::logLine("Profile database " + path + " cannot be read (" + failure->why + "); moved it to " +
                 r.movedAsideTo + " and started a fresh profile.");
    if (auto again = openChecked(path, false, false, options.exclusive, &db)) {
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
  syncPath(dir);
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
  if (readOnly_) return true;  // nothing of ours to make durable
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
  if (!readOnly_) {
    exec("INSERT INTO meta(key, value) VALUES('session', 'closed')"
         " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    sync();
  }
  // Statements prepared by others must be gone by now; close_v2 defers if any remain.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (!readOnly_) syncPath(dirOf(path_));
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

// Equal in type and value; floats by their bits, so 0 and -0 differ and a NaN equals itself.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

bool SqlitePreferenceStore::load(ProfileDatabase& db, PrefTable& into, std::string& problem) {
  problem.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT key, type, value FROM prefs", -1, &st, nullptr) !=
      SQLITE_OK) {
    problem = std::string("cannot read the preference table: ") + sqlite3_errmsg(db.handle());
    return false;
  }
  // A row that cannot be read is left out and named; the rest of the profile is good.
  auto leaveOut = [&](const std::string& key, const std::string& why) {
    const std::string text = "entry \"" + key + "\" " + why + "; it is left out";
    eng::logLine("profile database " + db.path() + ": " + text);
    problem += (problem.empty() ? "" : "; ") + text;
  };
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
        leaveOut(key, "holds " + std::to_string(v) + ", out of the int range");
        continue;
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
      leaveOut(key, "of type \"" + std::string(type) + "\" holds a value of another kind");
    }
  }
  bool ok = true;
  if (rc != SQLITE_DONE) {
    problem = std::string("cannot read the preference table: ") + sqlite3_errmsg(db.handle());
    ok = false;
  }
  sqlite3_finalize(st);
  return ok;
}

namespace {

std::vector<SqlitePreferenceStore*>& openStores() {
  static std::vector<SqlitePreferenceStore*> stores;
  return stores;
}

// While commits fail, a frame's commit tries again only this often (save() always tries).
constexpr int kRetryEveryCommits = 30;

}  // namespace

void commitPendingProfileWrites() {
  for (SqlitePreferenceStore* s : openStores()) s->commit();
}

SqlitePreferenceStore::SqlitePreferenceStore(ProfileDatabase& db)
    : db_(db),
      upsert_(db.handle(),
              "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE"
              " SET type = excluded.type, value = excluded.value"),
      update_(db.handle(), "UPDATE prefs SET value = ?3 WHERE key = ?1 AND type = ?2"),
      begin_(db.handle(), "BEGIN"),
      commit_(db.handle(), "COMMIT") {
  load(db_, table_, loadProblem_);
  table_.reserveNewKeys(kNewKeysAhead);
  dirty_.resize(16);
  for (std::string& k : dirty_) k.reserve(PrefTable::kSpareKeyLength);
  openStores().push_back(this);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  auto& all = openStores();
  std::erase(all, this);
  commit();
}

bool SqlitePreferenceStore::writeAll() {
  if (!upsert_ || !update_ || !begin_ || !commit_) return false;
  sqlite3* h = db_.handle();
  auto stepOnce = [](Statement& s) {
    const int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    return rc == SQLITE_DONE;
  };
  // An entry already stored with its type gets only its value changed: that statement leaves
  // the type column, and so its check, alone (checking the type against its list of three
  // builds a temporary table each time, most of a commit's work). A new key or a new type
  // goes through the insert, checked.
  auto run = [&](Statement& s, const std::string& key, std::string_view type, const PrefValue& v) {
    sqlite3_stmt* st = s.get();
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    bindValue(st, 3, v);
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    s.reset();
    return done;
  };
  bool ok = stepOnce(begin_);
  for (size_t i = 0; ok && i < pending_; ++i) {
    const std::string& key = dirty_[i];
    const PrefValue* v = table_.find(key);
    if (!v) continue;
    const std::string_view type = prefTypeName(prefTypeOf(*v));
    ok = run(update_, key, type, *v);
    if (ok && sqlite3_changes(h) == 0) ok = run(upsert_, key, type, *v);
  }
  if (ok) ok = stepOnce(commit_);
  if (!ok) {
    // Why it failed, kept across the rollback for the message.
    lastError_ = sqlite3_errcode(h);
    lastErrorText_ = sqlite3_errmsg(h);
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ok;
}

bool SqlitePreferenceStore::commit() {
  if (pending_ == 0 || db_.readOnly()) return true;
  if (failing_ && ++sinceFailure_ % kRetryEveryCommits != 0) return false;
  if (writeAll()) {
    pending_ = 0;
    if (failing_) {
      failing_ = false;
      eng::logLine("profile database: saving works again; everything is saved");
    }
    return true;
  }
  if (!failing_) {
    failing_ = true;
    sinceFailure_ = 0;
    const std::string why = (lastError_ & 0xff) == SQLITE_FULL ? std::string("disk full")
                                                               : lastErrorText_;
    eng::logLine("profile database " + db_.path() + ": cannot save: " + why + " (" +
                 std::to_string(pending_) +
                 " changed entries are kept and saved as soon as writing works again)");
    const bool full = (lastError_ & 0xff) == SQLITE_FULL;
    postNotice("Cannot save: " + why + ". Your progress is kept and saved as soon as " +
               (full ? "there is room again." : "writing works again."));
  }
  return false;
}

void SqlitePreferenceStore::store(std::string_view key, PrefValue v) {
  // Setting what the table already holds changes nothing, so it costs no write (some screens
  // set the same entry every frame); an entry still waiting to be written stays waiting.
  if (const PrefValue* old = table_.find(key); old && sameValue(*old, v)) return;
  keep(key, std::move(v));
  const auto end = dirty_.begin() + static_cast<std::ptrdiff_t>(pending_);
  if (std::find(dirty_.begin(), end, key) != end) return;
  if (pending_ < dirty_.size())
    dirty_[pending_].assign(key);
  else
    dirty_.emplace_back(key);
  ++pending_;
}

void SqlitePreferenceStore::save() {
  if (failing_ && pending_ > 0) {
    // Always a real attempt, whatever the frame's retry pace.
    if (writeAll()) {
      pending_ = 0;
      failing_ = false;
      eng::logLine("profile database: saving works again; everything is saved");
    }
  } else {
    commit();
  }
  db_.sync();
}

}  // namespace platform
