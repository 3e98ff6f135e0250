/*
 * Turns game events into calls on the analytics service, and drops them quietly when there is
 * none. Named events pass through `send`, while version-prefixed ones pass through `sendCustom`.
 * The two components mostly hold an `instance` pointer and keep their objects across scene loads,
 * but they settle duplicates in opposite ways: `events_manager` lets the newest copy take over,
 * `GameAnalytics` keeps the first.
 */
#include "game/services/events_manager.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "platform/services.h"

#include <map>

namespace {

void send(std::string_view name, const std::map<std::string, int64_t>& params = {}) {
  // This is how levels out of range are filtered: for level 21 `levelCompleteName` returns an
  // empty name, and the event stops here.
  if (name.empty()) return;
  if (auto* a = platform::services().analytics) a->event(name, params);
}

void sendCustom(const std::string& name) {
  if (auto* a = platform::services().analytics) a->customEvent(name);
}

bool reportableLevel(int level) { return level >= 1 && level <= 20; }

}  // namespace

// ---- events_manager ----

void events_manager::awake() {
  // The latest copy is the one that reports; every copy survives scene loads.
  instance = this;
  gameObject()->dontDestroyOnLoad = true;
}

void events_manager::onDestroy() {
  // When an older copy goes, the pointer already names a newer one and must stay.
  if (instance == this) instance = nullptr;
}

void events_manager::play_btn_event() { send("Play_button"); }
void events_manager::bike_selected_event() { send("bike_selected_selecion"); }
void events_manager::level_selected_event(int levelNo) { send("Level_Selection", {{"Level_NO", levelNo}}); }
void events_manager::level_complete_event(int levelNo) { send(levelCompleteName(levelNo)); }
void events_manager::level_fail_event(int levelNo) { send(levelFailName(levelNo)); }
void events_manager::score_home() { send("score_screen_home_btn"); }
void events_manager::score_next() { send("score_screen_next_btn"); }
void events_manager::reward_Complete() { send("Reward_Completed"); }

void events_manager::level_up_event(int levelNo) {
  // Not limited to levels 1 to 20, unlike the complete and fail events.
  if (auto* a = platform::services().analytics) a->levelUp(levelNo);
}

std::string events_manager::levelCompleteName(int levelNo) {
  return reportableLevel(levelNo) ? "Level_" + std::to_string(levelNo) + "_completed_succefully" : "";
}

std::string events_manager::levelFailName(int levelNo) {
  return reportableLevel(levelNo) ? "Level_" + std::to_string(levelNo) + "_fail_succefully" : "";
}

// ---- GameAnalytics ----

void GameAnalytics::awake() {
  if (instance && instance != this) {
    // One wrapper per run: a scene that brings another copy along loses it at once.
    gameObject()->engine().destroy(gameObject());
    // Leaves before `instance` is touched, so the first copy keeps its place.
    return;
  }
  instance = this;
  gameObject()->dontDestroyOnLoad = true;
}

void GameAnalytics::start() {
  // Only the registered copy reports the version, so a duplicate sends nothing even if its `start`
  // runs.
  if (instance == this) sendCustom(versionCode);
}

void GameAnalytics::onDestroy() {
  if (instance == this) instance = nullptr;
}

std::string GameAnalytics::version() { return instance ? instance->versionCode : std::string(kVersionCode); }

void GameAnalytics::PlayGameEvent() { sendCustom(version() + "Play"); }

// The parts are joined without a separator: with the default version, the item "Helmet" is sent as
// "5.1.03Helmet".
void GameAnalytics::SelectedItemEvent(std::string_view item) { sendCustom(version() + std::string(item)); }
