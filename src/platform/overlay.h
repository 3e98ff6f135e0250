// Small builders for the platform's own screens (house adverts, the local games screens, notices):
// engine UI canvases that survive scene loads and draw over everything the game shows.
#pragma once

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/ui/ui.h"

namespace platform::overlay {

inline constexpr int kSortOrder = 1000;  // above every canvas of the game

// A root object with a canvas (800x600 reference) that survives scene loads.
eng::GameObject* makeCanvas(eng::Engine& e, std::string name, int sortOrder = kSortOrder);
// A plain coloured rect under `parent`, filling it inset by `inset` canvas units.
eng::Image* fill(eng::GameObject* parent, std::string name, eng::Color c, float inset = 0);
// A rect at `anchor` (fractions of the parent), pivot at the same point.
eng::Image* box(eng::GameObject* parent, std::string name, eng::Color c, eng::Vec2 anchor,
                eng::Vec2 position, eng::Vec2 size);
eng::Text* label(eng::GameObject* parent, std::string name, std::string_view text, int fontSize,
                 eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size,
                 eng::TextAnchor align = eng::TextAnchor::MiddleCenter);
// A button with a background and a centred caption (its Text is the first child).
eng::Button* button(eng::GameObject* parent, std::string name, std::string_view caption,
                    eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size);

}  // namespace platform::overlay
