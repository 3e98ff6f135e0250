// The finish of a career level, on the player's bike: one unit past the finish marker (or on
// entering the "Finish" trigger) it tests the level's goal and ends the race once.
#pragma once

#include "engine/component.h"

class PhycamViews;

class desertTrack : public eng::Component {
 public:
  ENG_COMPONENT(desertTrack)
  desertTrack();

  eng::Transform* player = nullptr;
  PhycamViews* mainCamera = nullptr;
  eng::GameObject* levelClearObject = nullptr;  // the finish marker
  eng::GameObject* childPlayer = nullptr;       // the rider model
  float distance = 0;                           // finish-marker z - player z
  bool playOnce = true;
  int level = 0;

  // Delay before the level-complete call (s): 3, or 2.7 on the mission levels.
  static constexpr float kClearDelay = 3.0f;
  static constexpr float kMissionClearDelay = 2.7f;

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

  // Runs the finish once (later calls do nothing).
  void finish();
  void levelclear();

 private:
  void success(float delay);
};
