#include "game/menus/bikeSelection.h"

#include "engine/inspector.h"

int bikeSelection::bikeCount = 1;
bool bikeSelection::backToMode = false;
bool bikeSelection::backFromLevel = false;

namespace {
eng::InspectorFields fields{
    {"bikeSelection.bikeCount", &bikeSelection::bikeCount},
    {"bikeSelection.backToMode", &bikeSelection::backToMode},
    {"bikeSelection.backFromLevel", &bikeSelection::backFromLevel},
};
}  // namespace
