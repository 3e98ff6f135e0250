// The race scene "desert" is assembled from parts, each built by its own source file.
#pragma once

namespace eng {
class Engine;
}

namespace scenes {

// The road across x: its painted edges, and the shoulder beyond each edge that scenery keeps
// clear of (the rivals ride near x 1 and 4.7, the bike between 1.15 and 4.5).
inline constexpr float kRoadLeftEdge = 0.6f;
inline constexpr float kRoadRightEdge = 5.1f;
inline constexpr float kShoulderWidth = 0.5f;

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
// The two rival bikers, wired to the player's steering and the track (after the track, before
// the interface, which hands them on to the revival).
void buildDesertRivals(eng::Engine& e);
// The in-race interface object "graphics" with the HUD and every race panel.
void buildRaceInterface(eng::Engine& e);
// The weapon HUD (attack, fire and boost buttons, counters) and the supply panels.
void buildWeaponHud(eng::Engine& e);
// The level's enemies: gangsters, the armoured jeep, the helicopter and the bomb strike, as the
// level asks. Call after the bike and the finish exist.
void buildLevelEnemies(eng::Engine& e);
// The race camera's interface on it: slow-motion button and gauge, charge offer, cockpit panels.
void buildCameraHud(eng::Engine& e);

}  // namespace scenes
