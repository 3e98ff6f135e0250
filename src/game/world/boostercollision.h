// A supply pickup floating over the road (clock, missile pack, ammunition, shield, boost, life;
// its kind is read from its name). It is recycled, never spawned: when the rider passes it or
// collects it, it jumps `distance` further along the road onto a random lane. Collecting adds
// to a stored stock the weapon HUD spends. The boost itself, started from the HUD, lives here
// too: startBoost() runs a 5-second boost with the camera's motion blur.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <array>

namespace eng {
struct AudioClip;
class MotionBlur;
}  // namespace eng
class PhycamViews;

class boostercollision : public eng::Component {
 public:
  ENG_COMPONENT(boostercollision)
  boostercollision();

  static constexpr float kBoostSeconds = 5;    // game time
  static constexpr float kRearmSeconds = 2;    // a second touch within this gives nothing

  std::array<float, 4> xAxisLanes{};           // filled at start; only the first three are drawn
  eng::Ref<eng::GameObject> player;            // the bike (scene), its rider model once started
  const eng::AudioClip* audioSound = nullptr;  // played on the rider's source when collected
  eng::Ref<PhycamViews> mainCamera;
  eng::Ref<eng::MotionBlur> motionBlurScript;  // the race camera's
  std::array<eng::Ref<eng::MotionBlur>, 2> sideCameraBlurs;  // the side cameras' "Camera" children
  eng::Ref<eng::GameObject> icon;              // the floating model, turned as it hovers
  float distance = 2000;                       // how far ahead it recycles
  bool heliLevels = false;
  bool once = true;                            // collection armed
  float updatedValue = 0;                      // last gauge step

  // Starts a boost of kBoostSeconds (the HUD's boost button calls it after spending a charge).
  void startBoost();
  void boostOff();
  // Refreshes the boost gauge from the stored "boosts".
  void boostCollection();
  void reset();  // re-arms collection

  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void recycle();
  void collect();
  void grant(std::string_view key, int amount);
  void setBlurs(bool on);
  int level_ = 0;
};
