// The desktop's services, opened on a data folder and installed as platform::services():
//   prefs      SQLite profile database <data>/profile.db (in memory when it cannot be used)
//   ads        house adverts in an overlay
//   games      local player, scores and achievements in the same database
//   analytics  <data>/events.jsonl
//   clock      the machine's local time
//   os         xdg-open, the clipboard, minimise and quit through the window's hooks
// Destroying it saves the profile, closes the database cleanly and restores the services that
// were installed before.
#pragma once

#include <memory>
#include <string>

#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/data_lock.h"
#include "platform/desktop_os.h"
#include "platform/house_ads.h"
#include "platform/local_games.h"
#include "platform/memory_prefs.h"
#include "platform/sqlite_prefs.h"

namespace eng {
class Engine;
}

namespace platform {

struct DesktopOptions {
  std::string dataDir;  // --data-dir; empty for $XDG_DATA_HOME/motomelee or ~/.local/share/motomelee
  DesktopOsHooks os;
};

class DesktopServices {
 public:
  explicit DesktopServices(DesktopOptions options = {});
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  // Delivers service callbacks every frame of the engine (see main_thread.h).
  void attach(eng::Engine& e);
  // The app is going to the background: the profile is made durable.
  void onBackground();

  const std::string& dataDir() const { return dataDir_; }
  // False when the profile lives in memory only (the data folder or database is unusable).
  bool persistent() const { return sqlitePrefs_ != nullptr; }
  // The profile was read from a file or folder that cannot be written: it is played, unsaved.
  bool readOnly() const { return readOnly_; }
  // Another running copy of the game holds the data folder; this one must not start.
  bool anotherCopyRunning() const { return anotherCopy_; }
  // Where a damaged database was moved, and why; empty when it was fine.
  const std::string& movedAsideTo() const { return movedAsideTo_; }
  const std::string& problem() const { return problem_; }

  PreferenceStore& prefs();
  ProfileDatabase* database() const { return db_.get(); }
  HouseAds& ads() { return ads_; }
  LocalGamesService& games() { return *games_; }
  JsonlAnalytics& analytics() { return *analytics_; }
  DesktopOperatingSystem& os() { return os_; }

 private:
  std::string dataDir_;
  std::string movedAsideTo_;
  std::string problem_;
  bool readOnly_ = false;
  bool anotherCopy_ = false;
  std::unique_ptr<DataDirLock> lock_;
  std::unique_ptr<ProfileDatabase> db_;
  std::unique_ptr<SqlitePreferenceStore> sqlitePrefs_;
  MemoryPreferenceStore memoryPrefs_;
  HouseAds ads_;
  std::unique_ptr<LocalGamesService> games_;
  std::unique_ptr<JsonlAnalytics> analytics_;
  DesktopOperatingSystem os_;
  LocalClock clock_;
  Services previous_;
};

}  // namespace platform
