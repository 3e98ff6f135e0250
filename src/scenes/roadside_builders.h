// Builders of single traffic pieces, shared by the race scene and tests.
#pragma once

namespace eng {
class Engine;
class GameObject;
struct AudioClip;
}  // namespace eng

namespace scenes {

// A lane car at (x, 0, z) heading along +z, waking for `bike` and stopping short of `finish`
// (either may be null). With `laneChanges` its first change goes from lane `lane` (0..3) to a
// neighbouring one. Call inside a build.
eng::GameObject* buildLaneCar(eng::Engine& e, int index, float x, float z, eng::GameObject* bike,
                              eng::GameObject* finish, bool laneChanges, int lane);

// A crossroad group at the origin (the junction deals it along z): the crossing car from the
// lower-x side and its zones, and in an `opposite` group the oncoming car from the other side.
// With `brakes` its cars brake for the rider. Call inside a build.
eng::GameObject* buildCrossroad(eng::Engine& e, int index, bool opposite, bool brakes,
                                const eng::AudioClip* engineSound, const eng::AudioClip* brakeSound);

}  // namespace scenes
