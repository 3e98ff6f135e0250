/*
 * Opens the profile in stages, folder, lock, then database, and builds the services on whatever
 * that yields. Preferences fall back to memory when no writable database is open, so the game can
 * run either way. The global table is filled last, and the destructor puts back the table that was
 * there before.
 */
#include "platform/desktop_services.h"

#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/main_thread.h"

namespace platform {

// previous_ copies the table here, before the body overwrites it.
DesktopServices::DesktopServices(DesktopOptions options)
    : dataDir_(resolveDataDir(options.dataDir)), os_(std::move(options.os)), previous_(services()) {
  const auto dirProblem = ensureDataDir(dataDir_);
  if (const auto& bad = dirProblem) {
    problem_ = *bad;
    eng::logLine("Cannot use the data folder " + dataDir_ + " (" + *bad +
                 "); this session's progress will not be saved.");
  } else if (lock_ = DataDirLock::acquire(dataDir_, problem_, &anotherCopy_); anotherCopy_) {
    eng::logLine("Cannot start: " + problem_ + ".");
  } else {
    // Also reached when locking failed for a reason other than another copy; lock_ is then null
    // and the database is opened without exclusive use.
    auto r = ProfileDatabase::open(dataDir_ + "/" + ProfileDatabase::kFileName,
                                   {.exclusive = lock_ != nullptr});
    movedAsideTo_ = r.movedAsideTo;
    problem_ = r.problem;
    readOnly_ = r.readOnly;
    if (r.readOnly) {
      // Played from what the file holds; nothing goes back to it.
      PrefTable rows;
      std::string skipped;
      // db_ stays null in this branch, so the score service gets no database and prefs() returns
      // the memory store.
      if (r.db) SqlitePreferenceStore::load(*r.db, rows, skipped);
      memoryPrefs_.replaceAll(std::move(rows));
    } else {
      db_ = std::move(r.db);
      if (db_) sqlitePrefs_ = std::make_unique<SqlitePreferenceStore>(*db_);
    }
  }
  // Needs db_ settled; a null pointer is passed when there is no writable database.
  games_ = std::make_unique<LocalGamesService>(db_.get());
  // Writing to /dev/null keeps the analytics object usable while leaving the data folder
  // untouched.
  analytics_ = std::make_unique<JsonlAnalytics>(dirProblem || readOnly_ || anotherCopy_
                                                     ? std::string("/dev/null")
                                                     : dataDir_ + "/events.jsonl");
  Services& s = services();
  s.prefs = &prefs();
  s.ads = &ads_;
  s.games = games_.get();
  s.analytics = analytics_.get();
  s.os = &os_;
  s.clock = &clock_;
}

DesktopServices::~DesktopServices() {
  // Must come first, while the store and its database still exist.
  prefs().save();
  services() = previous_;
  clearPending();  // callbacks aimed at these services must not outlive them
  // The games service and the preference store use the database, so both go before it is closed.
  games_.reset();
  sqlitePrefs_.reset();
  if (db_) db_->close();
}

PreferenceStore& DesktopServices::prefs() {
  if (sqlitePrefs_) return *sqlitePrefs_;
  return memoryPrefs_;
}

void DesktopServices::attach(eng::Engine& e) { attachTo(e); }

void DesktopServices::onBackground() { prefs().save(); }

}  // namespace platform
