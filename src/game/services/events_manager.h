// The two analytics channels. `events_manager` sends the game's named events to the analytics
// service; `GameAnalytics` sends the engine channel's custom events, every name prefixed with the
// build's version text. Event and parameter names are what the dashboards are keyed on: they are
// sent exactly as written here, spelling included.
//
// Both live for the whole run once the first scene has made them. Their operations are static so
// that a screen opened directly (a test, `--scene`) still reports; they need no instance.
#pragma once

#include "engine/component.h"

#include <string>
#include <string_view>

class events_manager : public eng::Component {
 public:
  ENG_COMPONENT(events_manager)
  static inline events_manager* instance = nullptr;

  void awake() override;
  void onDestroy() override;

  static void play_btn_event();                // "Play_button"
  static void bike_selected_event();           // "bike_selected_selecion"
  static void level_selected_event(int levelNo);  // "Level_Selection", "Level_NO" = levelNo
  // "Level_<n>_completed_succefully" and "Level_<n>_fail_succefully", only for levels 1..20.
  static void level_complete_event(int levelNo);
  static void level_up_event(int levelNo);     // the service's level-up event
  static void level_fail_event(int levelNo);
  static void score_home();                    // "score_screen_home_btn"
  static void score_next();                    // "score_screen_next_btn"
  static void reward_Complete();               // "Reward_Completed"

  static std::string levelCompleteName(int levelNo);  // empty outside 1..20
  static std::string levelFailName(int levelNo);
};

class GameAnalytics : public eng::Component {
 public:
  ENG_COMPONENT(GameAnalytics)
  static constexpr const char* kVersionCode = "5.1.03";
  static inline GameAnalytics* instance = nullptr;

  std::string versionCode = kVersionCode;

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void PlayGameEvent();                      // versionCode + "Play"
  static void SelectedItemEvent(std::string_view item);  // versionCode + item
  // The version text of the live instance (the default when there is none).
  static std::string version();
};
