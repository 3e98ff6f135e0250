// The game's scenes, registered by name and build index.
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

// Registers every scene in build order: 0 boot, 1 loading, 2 "bikeSelection",
// 3 "mainMenuScreen", 4 "desert"; also the game's prefabs.
void registerGameScenes(eng::Engine& e);

}  // namespace scenes
