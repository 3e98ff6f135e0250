// The in-race HUD for the rider: health on a slider, the distance to the finish and the speed.
// It also places the level's finish marker.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>

namespace eng {
class RigidBody;
class Slider;
class Text;
}  // namespace eng
class heavyBikeTurns;

class playerHealthBar : public eng::Component {
 public:
  ENG_COMPONENT(playerHealthBar)
  playerHealthBar();

  // Metres left to the finish, read by the armoured jeep.
  static inline float Remainingdistance = 0;

  // z of the finish marker for a stored level number (levels beyond the table use its ends).
  static float finishZ(int level);
  // The health shown for the bike's hit count: 3 at no hits, 2, 1, then 0.
  static int healthFor(int counter);

  eng::Ref<eng::GameObject> target;        // the bike root, replaced at start by the rider
  heavyBikeTurns* heavyBikeTurnsScript = nullptr;
  eng::Ref<eng::Slider> healthSlider;      // 0..3
  eng::Ref<eng::GameObject> healthBarObject;  // the HUD bar
  eng::Ref<eng::Text> speedText, distanceText;
  eng::Ref<eng::GameObject> levelClearTransform;  // the finish marker
  float tempHealth = 4;                    // last value shown
  float levelClearLoc = 0;                 // finish z
  float distance = 0;
  float speed = 0;
  int bikeNo = 0;                          // 1 heavy ("Player"), 0 harley ("Fat")
  int counter = 0;
  bool ramp = false, jump = false, levelClear = false, playerDeath = false;
  std::string gameOver;                    // copy of the race mode

  void UpdateDistance();

  void start() override;
  void update() override;

 private:
  eng::RigidBody* body_ = nullptr;
  eng::Transform* rider_ = nullptr;
  std::string distanceBuf_, speedBuf_;
};
