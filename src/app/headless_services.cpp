#include "app/headless_services.h"

#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/data_lock.h"
#include "platform/sqlite_prefs.h"

namespace app {

// A scripted run starts on the machine's local time, as a player's would; `clock set` and
// `clock advance` move it from there.
HeadlessServices::HeadlessServices() { doubles.clock.set(platform::LocalClock().now()); }

HeadlessServices::~HeadlessServices() {
  if (prefs_) {
    prefs_->save();
    doubles.usePrefs(nullptr);  // nothing may reach the store once it is gone
  }
  prefs_ = nullptr;
  sqlite_.reset();
  if (db_) db_->close();
}

size_t HeadlessServices::unsavedValues() const { return sqlite_ ? sqlite_->pendingWrites() : 0; }

bool HeadlessServices::open(const std::string& dataDir, std::string& error) {
  const std::string dir = platform::resolveDataDir(dataDir);
  if (auto problem = platform::ensureDataDir(dir)) {
    error = "cannot use the data folder " + dir + ": " + *problem;
    return false;
  }
  lock_ = platform::DataDirLock::acquire(dir, error);
  if (!lock_) return false;
  auto r = platform::ProfileDatabase::open(dir + "/" + platform::ProfileDatabase::kFileName,
                                           {.exclusive = true});
  if (r.readOnly) {
    platform::PrefTable rows;
    std::string skipped;
    if (r.db) platform::SqlitePreferenceStore::load(*r.db, rows, skipped);
    readOnlyPrefs_.replaceAll(std::move(rows));
    readOnly_ = true;
    prefs_ = &readOnlyPrefs_;
    doubles.usePrefs(prefs_);
    return true;
  }
  if (!r.db) {
    error = "cannot open the profile in " + dir + ": " + r.problem;
    return false;
  }
  db_ = std::move(r.db);
  sqlite_ = std::make_unique<platform::SqlitePreferenceStore>(*db_);
  prefs_ = sqlite_.get();
  doubles.usePrefs(prefs_);
  return true;
}

std::optional<PrefReading> HeadlessServices::read(std::string_view key) const {
  if (!prefs_) return std::nullopt;
  const platform::PrefValue* v = prefs_->table().find(key);
  if (!v) return std::nullopt;
  PrefReading r;
  if (auto* i = std::get_if<int32_t>(v)) {
    r.type = PrefReading::Type::Int;
    r.number = *i;
  } else if (auto* f = std::get_if<float>(v)) {
    r.type = PrefReading::Type::Float;
    r.number = *f;
  } else {
    r.type = PrefReading::Type::Text;
    r.text = std::get<std::string>(*v);
  }
  return r;
}

const std::vector<SentEvent>& HeadlessServices::sentEvents() {
  const auto& all = doubles.analytics.events();
  // The recorder only grows (nothing in a run clears it); start over if it ever shrinks.
  if (all.size() < sent_.size()) sent_.clear();
  for (size_t i = sent_.size(); i < all.size(); ++i) sent_.push_back({std::string(all[i].name), all[i].params});
  return sent_;
}

}  // namespace app
