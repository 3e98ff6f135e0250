// The race scene "desert" is assembled from parts, each built by its own source file.
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

// The whole race scene (calls the parts below in order).
void buildDesert(eng::Engine& e);

// Road, ground, scenery, lights, the cameras and the player's bikes with their riders.
void buildDesertRoadAndPlayer(eng::Engine& e);
// Track content: road variants, hurdle sets, fixed pieces, ramps, barriers, mines, finish.
void buildDesertTrack(eng::Engine& e);
// Traffic: lane cars and the crossroad groups the level carries.
void buildDesertTraffic(eng::Engine& e);
// Pickups, the magnet, coin rows and the boost's camera blur.
void buildDesertPickups(eng::Engine& e);
// The in-race interface object "graphics" with the HUD and every race panel.
void buildRaceInterface(eng::Engine& e);
// The weapon HUD (attack, fire and boost buttons, counters) and the supply panels.
void buildWeaponHud(eng::Engine& e);
// The race camera's interface on it: slow-motion button and gauge, charge offer, cockpit panels.
void buildCameraHud(eng::Engine& e);

}  // namespace scenes
