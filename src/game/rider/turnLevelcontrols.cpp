#include "game/rider/turnLevelcontrols.h"

#include "engine/inspector.h"

bool turnLevelcontrols::isdead = false;
bool turnLevelcontrols::startGame = false;
bool turnLevelcontrols::timeover = false;
bool turnLevelcontrols::levelClear = false;
int turnLevelcontrols::score = 0;
int turnLevelcontrols::cash = 0;

turnLevelcontrols::~turnLevelcontrols() = default;

namespace {
eng::InspectorFields fields{
    {"turnLevelcontrols.isdead", &turnLevelcontrols::isdead},
    {"turnLevelcontrols.startGame", &turnLevelcontrols::startGame},
    {"turnLevelcontrols.timeover", &turnLevelcontrols::timeover},
    {"turnLevelcontrols.levelClear", &turnLevelcontrols::levelClear},
    {"turnLevelcontrols.score", &turnLevelcontrols::score},
    {"turnLevelcontrols.cash", &turnLevelcontrols::cash},
};
}  // namespace
