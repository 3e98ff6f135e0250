#include "game/world/handleArrow.h"

#include "engine/inspector.h"

namespace {
eng::InspectorFields fields{
    {"handleArrow.start", &handleArrow::start},
};
}  // namespace
