#include "game/menus/bikeSelection.h"

#include "engine/inspector.h"
#include "engine/time.h"

int bikeSelection::bikeCount = 1;
bool bikeSelection::backToMode = false;
bool bikeSelection::backFromLevel = false;

namespace {
// The garage's choices travel from the menus into the race and back: they outlive a race.
eng::InspectorFields fields{eng::Keep::process, {
    {"bikeSelection.bikeCount", &bikeSelection::bikeCount},
    {"bikeSelection.backToMode", &bikeSelection::backToMode},
    {"bikeSelection.backFromLevel", &bikeSelection::backFromLevel},
}};
}  // namespace

void bikeSelection::start() { eng::Time::setTimeScale(1); }
