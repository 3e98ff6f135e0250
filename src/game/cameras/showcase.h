// The menu stage's props: riders that ride in or play a loop of show moves, a spinner, the
// marker on the current level and a label that always shows the cash.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace eng {
class Collider;
}
class Rotate1;

// Plays the ride-in clip, then lets the camera circle once it is over.
class run : public eng::Component {
 public:
  ENG_COMPONENT(run)
  std::string race1 = "race1";
  Rotate1* rotate_ = nullptr;  // disabled in the scene until the ride-in ends
  run();
  void start() override;
};

// Plays the ride-in clip, then sits the biker on the bike and plays its "heavyBike" clip.
class runing : public eng::Component {
 public:
  ENG_COMPONENT(runing)
  eng::Ref<eng::GameObject> biker, bike;
  std::string race1 = "race1";
  runing();
  void start() override;
};

// Switches `biker3` on 1.25 s after start.
class activate : public eng::Component {
 public:
  ENG_COMPONENT(activate)
  static constexpr float kDelay = 1.25f;
  eng::Ref<eng::GameObject> biker3;
  activate();
  void start() override;
};

// A show rider: punch, a wheelie, a kick, round and round.
class animate : public eng::Component {
 public:
  ENG_COMPONENT(animate)
  static constexpr float kGap = 1;  // s between moves
  std::string punch = "punch", kick = "kick", onewheeling = "onewheeling";
  eng::Ref<eng::GameObject> player;  // carries the animation
  eng::Ref<eng::GameObject> shadow, realShadow;
  bool startAnimation_ = false, flip = false;
  eng::Vec3 startingPosition{0, 0, 0};

  animate();
  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  float clipLength(const std::string& clip) const;
  void play(const std::string& clip);
};

// A display spinner: 10 degrees a frame about its vertical axis.
class rotate : public eng::Component {
 public:
  ENG_COMPONENT(rotate)
  void update() override;
};

// Sits on the anchor of the stored level.
class ringLocation : public eng::Component {
 public:
  ENG_COMPONENT(ringLocation)
  static constexpr eng::Vec3 kOffset{4.035f, 0, 3.63f};
  std::vector<eng::Ref<eng::GameObject>> levels;  // one anchor per level
  void onEnable() override;
};

// A text that always shows the stored cash.
class updateMe : public eng::Component {
 public:
  ENG_COMPONENT(updateMe)
  void update() override;
};
