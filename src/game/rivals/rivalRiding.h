// The steps every rival rider shares, whatever its road: easing towards its lane, matching the
// player's speed once ahead, the side probes, and the costume cycle.
#pragma once

#include "engine/math.h"

#include <string_view>

namespace eng {
class GameObject;
class RigidBody;
struct Texture;
class Transform;
class WheelCollider;
}  // namespace eng

namespace rivalRiding {

constexpr float kEase = 0.1f;  // share of the way to the lane covered each frame

// Moves `t` across the road a tenth of the way to `lane` (y and z kept).
void ease(eng::Transform& t, float lane);

// How a rider ahead of the player falls in with it.
struct SpeedMatch {
  float snapWithin;   // closer than this ahead: level with the player ...
  float snapFactor;   // ... at this share of the player's speed
  float slowTorque;   // faster before the first match: torque and speed shed per frame
  float slowSpeed;
};

// The rider's own state the match reads and writes.
struct Rider {
  eng::Transform& self;
  eng::RigidBody* body;
  eng::WheelCollider* wheel;
  bool& flag;               // matched once: from then on always matched
  float& ownSpeed;          // own_vel_magnitude
  float patchup;            // share of the player's speed further ahead than the snap
};

// One frame of speed matching for a rider ahead of the player (whose root is at `playerZ`,
// riding at `playerSpeed` with rear torque `playerTorque`).
void matchSpeed(const SpeedMatch& m, Rider r, float playerZ, float playerSpeed, float playerTorque);

// A side probe from `from` along x (`dirX` ±1) seeing only `layerMask`: false when it meets the
// player (tag containing "Player") or, unless `playerOnly`, another bike (root named "bikeParent").
bool sideFree(const eng::Vec3& from, float dirX, float length, int layerMask, bool playerOnly);

// Parked at `at`: still, no drive, brake held (let go when following resumes).
void park(eng::Transform& self, eng::RigidBody* body, eng::WheelCollider* wheel, const eng::Vec3& at);

// The player boosts away: a rider driving harder than 15 sheds 2 torque and 0.5 speed a frame.
// True when it shed (the caller goes back to its lane).
bool shedSpeed(eng::Transform& self, eng::RigidBody* body, eng::WheelCollider* wheel, float& ownSpeed);

// A rider more than 170 ahead of the player is put back to 130 ahead with torque 20.
void pullBack(eng::Transform& self, eng::WheelCollider* wheel, float playerZ);

// Each index one on, from 4 back to 0.
void advanceCostume(int& bike, int& biker);

// The main texture of the mesh `mesh` under `model` becomes `tex` (nothing when either is missing).
void paint(eng::GameObject* model, std::string_view mesh, eng::Texture* tex);

}  // namespace rivalRiding
