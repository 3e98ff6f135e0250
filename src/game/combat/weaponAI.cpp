#include "game/combat/weaponAI.h"

#include "engine/inspector.h"

bool weaponAI::boostBundleOpened = false;
int weaponAI::startedValue = 0;
int weaponAI::noOfCarsHit = 0;

weaponAI::~weaponAI() = default;

namespace {
eng::InspectorFields fields{
    {"weaponAI.boostBundleOpened", &weaponAI::boostBundleOpened},
    {"weaponAI.startedValue", &weaponAI::startedValue},
    {"weaponAI.noOfCarsHit", &weaponAI::noOfCarsHit},
};
}  // namespace
