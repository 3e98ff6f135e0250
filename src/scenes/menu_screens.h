// The screens around the race: boot (privacy notice and loading), the loading screen in front
// of the garage, the main menu, and the garage with the shop and level selection
// (garage_screen.cpp).
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

// Build index 0: the privacy notice until it is accepted, then the loading panel that opens
// "mainMenuScreen".
void buildBootScreen(eng::Engine& e);
// Build index 1: a loading screen that opens "bikeSelection" (where a race's menu button leads).
void buildLoadingScreen(eng::Engine& e);
// Build index 2, "bikeSelection".
void buildBikeSelectionScreen(eng::Engine& e);
// Build index 3, "mainMenuScreen".
void buildMainMenuScreen(eng::Engine& e);

}  // namespace scenes
