/*
 * Defines the start flag, false at load, and registers it for inspection.
 */
#include "game/world/handleArrow.h"

bool handleArrow::start = false;

#include "engine/inspector.h"

namespace {
eng::InspectorFields fields{
    {"handleArrow.start", &handleArrow::start},
};
}  // namespace
