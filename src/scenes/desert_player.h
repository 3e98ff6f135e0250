// The player's bike as the race scene builds it, for the scene and for tests that need a bike
// on a bare road. Tunables of the bike's physics sit here beside a line on what they do.
#pragma once

#include "engine/math.h"

#include <string>

namespace eng {
class Engine;
class GameObject;
class ParticleEmitter;
class Transform;
}  // namespace eng

namespace scenes {

// Where a race starts: the bike root on the road, between the middle lanes.
inline constexpr eng::Vec3 kStart{2.87f, 0.0f, -900.0f};

// Bike physics. With the rear wheel's motor torque T the bike is pushed with T / radius;
// linear drag balances that at v = T / (radius * mass * drag): about 25 units/s at the normal
// power 150 and 28 at the boost power 165, reached with a time constant of 1 / drag (2.9 s).
inline constexpr float kBikeMass = 100;
inline constexpr float kBikeDrag = 0.35f;         // per second
inline constexpr float kWheelRadius = 0.17f;
inline constexpr float kWheelCentreY = 0.22f;     // wheel centres above the bike root at rest
inline constexpr float kSuspensionSpring = 35000; // N/m
inline constexpr float kSuspensionDamper = 4500;  // N s/m
inline constexpr float kTyreGrip = 2.2f;           // forward friction: traction up to 2.2 x load,
                                                  // enough for the boost power on the rear wheel

// Builds the bike root "bikeParent" (tag "Player") at `at` with both riders, the opening
// camera "AnimationCamera" on it, and the race camera "Main Camera". Call inside a build.
eng::GameObject* buildPlayerBike(eng::Engine& e, eng::Vec3 at);
// The static ground everything rolls on (top at y = 0), from z0 to z1, as the object
// "roadCollider".
void buildGroundSlabs(eng::Engine& e, float z0, float z1);
// How a particle effect looks; the fields a scene sets on an emitter, with the emitter's defaults.
struct EmitterLook {
  const char* kind = "smoke";
  eng::Color color{1, 1, 1, 1};
  eng::Color endColor{1, 1, 1, 0};
  bool looping = true;
  float duration = 1;  // s of emission when not looping
  float rate = 20, lifetime = 1, speed = 1, spread = 0.3f, size = 0.2f, endSize = 0.4f;
};
// Adds a particle emitter to `o` with the given look.
eng::ParticleEmitter* addEmitter(eng::GameObject* o, const EmitterLook& look);

// A showroom bike for the menus: the heavy bike or the harley with its rider, without physics,
// sounds or race components, under a root named `name` at `pos` turned `yaw` degrees. The rider
// object "rider" carries the riding clips ("race", "punch", "kick", "oneWheeling", "stunt2",
// "idle", "waveHand"); the painted part ("bike_crb" on the heavy bike, "bike_body" on the
// harley) and the shirt ("biker_fat-022") have materials of their own, named `name` + "Paint"
// and `name` + "Shirt", that the garage retextures. Call inside a build.
struct ShowroomBike {
  eng::GameObject* root;
  eng::GameObject* rider;
  eng::GameObject* frontWheel;
  eng::GameObject* rearWheel;
  eng::GameObject* shadow;
};
ShowroomBike buildShowroomBike(eng::Engine& e, bool harley, const std::string& name,
                               eng::Transform* parent, eng::Vec3 pos, float yaw);

// Registers the prefab "ragdoll" (the thrown-off rider).
void registerRagdollPrefab(eng::Engine& e);

}  // namespace scenes
