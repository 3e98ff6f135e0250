// The race-has-started flag, kept with the rider that raises it (the track, rivals, traffic and
// cameras read it). Raised by the rider controllers' start and revival, never cleared,
// so it stays true for as long as the app runs.
#pragma once

#include "engine/component.h"

class handleArrow : public eng::Component {
 public:
  ENG_COMPONENT(handleArrow)

  // Defined in the .cpp, so that every user links the inspector registration beside it.
  static bool start;
};
