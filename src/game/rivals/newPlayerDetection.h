// The rival's sensor for where the player is: on its left, on its right, or straight ahead or
// behind (in the rival's own frame). A player who slips past a rival on the outside sends that
// rival 5 units back to its edge. On the rival's root, beside newLevelHarley.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>

class newLevelHarley;
class knockOutControl;

class newPlayerDetection : public eng::Component {
 public:
  ENG_COMPONENT(newPlayerDetection)

  eng::Ref<eng::GameObject> otherTransform;  // the player's bike
  newLevelHarley* script1 = nullptr;         // this rival's follow controller (same object)
  std::string childName = "opponentFatguy";
  bool leftBike = false;                     // this is the rival of the left edge

  static constexpr float kSide = 0.35f;      // local x beyond which the player is to one side

  void start() override;
  void update() override;

 private:
  knockOutControl* fighter_ = nullptr;       // on the rider model (own child)
};
