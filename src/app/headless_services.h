// The outside world of a headless run: the platform's scriptable doubles (adverts and sign-in
// end as the script says, analytics events and operating-system calls are recorded) over the
// real profile database in the data folder, so a scripted run saves what a player's would.
//
// A scripted run holds adverts open until the script answers them (its scenario host sets it).
// Like the real services, the doubles answer on a later frame: Game::start attaches the
// platform's delivery to the engine, so a script waits for an outcome with `until`.
#pragma once

#include "app/scenario.h"
#include "platform/memory_prefs.h"
#include "platform/test_services.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DataDirLock;
class ProfileDatabase;
class SqlitePreferenceStore;
}  // namespace platform

namespace app {

class HeadlessServices {
 public:
  // Installs the doubles as platform::services() (with an in-memory profile until open()).
  HeadlessServices();
  // Saves the profile, closes the database and restores the services installed before.
  ~HeadlessServices();
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  // Locks the data folder `dataDir` (resolved as the desktop does), opens its profile database
  // and makes it the profile. False with a reason when another copy of the game holds the
  // folder, or the folder or its database cannot be used: a scripted run that cannot save would
  // check nothing. A read-only profile is played from memory, unsaved, with a line in the log.
  bool open(const std::string& dataDir, std::string& error);

  // Values set in this run that are not in the database (a full disk).
  size_t unsavedValues() const;
  bool readOnly() const { return readOnly_; }
  platform::ProfileDatabase* database() const { return db_.get(); }

  platform::TestServices doubles;

  // The stored value and its type, for the runner's expectations.
  std::optional<PrefReading> read(std::string_view key) const;
  // Every analytics event of both channels, oldest first, in the runner's form.
  const std::vector<SentEvent>& sentEvents();
  // True once the game asked the operating system to quit.
  bool quitRequested() const { return doubles.os.quitCount > 0; }

 private:
  std::unique_ptr<platform::DataDirLock> lock_;
  std::unique_ptr<platform::ProfileDatabase> db_;
  std::unique_ptr<platform::SqlitePreferenceStore> sqlite_;
  platform::MemoryPreferenceStore readOnlyPrefs_;
  platform::TablePreferenceStore* prefs_ = nullptr;  // one of the two, once open
  bool readOnly_ = false;
  std::vector<SentEvent> sent_;  // mirrors doubles.analytics, extended on demand
};

}  // namespace app
