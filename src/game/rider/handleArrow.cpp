#include "game/rider/handleArrow.h"

bool handleArrow::start = false;

#include "engine/inspector.h"

namespace {
// Raised at the first race start and never cleared while the game runs.
eng::InspectorFields fields{eng::Keep::process, {
    {"handleArrow.start", &handleArrow::start},
}};
}  // namespace
