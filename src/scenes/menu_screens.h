// The screens around the race until the menus are built: boot, loading, garage and main menu,
// each a plain screen with a way into the race.
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

void buildBootScreen(eng::Engine& e);
// Shows "Loading..." and opens "bikeSelection" after kLoadingSeconds.
void buildLoadingScreen(eng::Engine& e);
void buildBikeSelectionScreen(eng::Engine& e);
void buildMainMenuScreen(eng::Engine& e);

inline constexpr float kLoadingSeconds = 3;

}  // namespace scenes
