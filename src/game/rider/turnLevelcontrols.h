// The harley rider's controller. Only its shared race state exists so far (readers pick the
// class of the active bike); the controller's behaviour comes with the harley in its own step.
#pragma once

#include "engine/component.h"

class turnLevelcontrols : public eng::Component {
 public:
  ENG_COMPONENT(turnLevelcontrols)
  ~turnLevelcontrols() override;

  // Shared race state, as on heavyBikeTurnControls. Defined (and registered in the inspector)
  // in the source file.
  static bool isdead;
  static bool startGame;
  static bool timeover;
  static bool levelClear;
  static int score;
  static int cash;

  bool crash = false;  // knocked down by a rival
  bool stuntbool = false;  // a stunt is requested (every boost start asks for one)
};
