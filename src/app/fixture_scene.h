// A small scene of the front end's own: a stretch of road with a few shapes, a camera, a light
// and a canvas with a button and a label. The window and the scripts use it to check drawing
// and input without the game's scenes.
#pragma once

namespace eng {
class Engine;
}

namespace app {

constexpr const char* kFixtureScene = "fixture";

// Registers "fixture" (at the next free build index) unless a scene of that name exists.
void registerFixtureScene(eng::Engine& e);
void buildFixtureScene(eng::Engine& e);

}  // namespace app
