// The game's scenes, registered by name and build index.
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

// Registers every scene in build order: 0 boot, 1 loading, 2 "bikeSelection",
// 3 "mainMenuScreen", 4 "desert"; also the game's prefabs.
void registerGameScenes(eng::Engine& e);

// True when the race scene can put a rider on bike `bike` (1 heavy bike, 2 harley).
bool bikeRideable(int bike);

}  // namespace scenes
