// The race-has-started flag lives with the rider now; this name keeps code that includes it
// from the track folder building.
#pragma once

#include "game/rider/handleArrow.h"
