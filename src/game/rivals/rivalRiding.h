// The steps every rival rider shares, whatever its road: easing towards its lane, matching the
// player's speed once ahead, the side probes, and the costume cycle.
#pragma once

#include "engine/math.h"

#include <string_view>

namespace eng {
template <class T>
class Ref;
class GameObject;
class RigidBody;
struct Texture;
class Transform;
class WheelCollider;
}  // namespace eng
class heavyBikeTurnControls;
class turnLevelcontrols;

namespace rivalRiding {

// What a rival holds of the player: the bike and its body, the rider model, the rear wheel
// and the two controllers. Links already set in the scene are kept.
struct PlayerLinks {
  eng::Ref<eng::GameObject>& bike;  // playerTransform
  eng::Ref<eng::RigidBody>& body;
  eng::Ref<eng::GameObject>& riderModel;  // childPlayer
  eng::Ref<eng::WheelCollider>& rearWheel;  // wheel_r_player
  eng::Ref<heavyBikeTurnControls>& heavy;
  eng::Ref<turnLevelcontrols>& harley;
};
// Fills the links from the player's bike `p` (tagged "Player").
void linkPlayer(eng::GameObject& p, const PlayerLinks& l);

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
// The same, measuring the player's speed on its body (none: 0); returns that speed.
float matchPlayer(const SpeedMatch& m, Rider r, const eng::Transform& playerRoot, const eng::RigidBody* playerBody,
                  float playerTorque);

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

// What the speed control of a frame reads of the rider and the race.
struct Band {
  bool running;        // the race is running
  bool crash, death;   // the player is knocked down / dead
  bool itselfCrashed;  // the rider is down
  bool boosting;       // the player boosts
  bool follow;         // FollowPlayer
  eng::Transform& self;
  eng::RigidBody* body;
  eng::WheelCollider* wheel;
  eng::RigidBody* playerBody;
  eng::Transform& player;
  float playerTorque;  // the player's rear motor torque
  bool& resetOnce;
};

// Not following: the rider mirrors the player's rear torque and velocity.
void mirror(const Band& b);
// Following: the brake is let go.
void releaseBrake(const Band& b);
float selfZ(const Band& b);
float playerZ(const Band& b);

// The lanes and delays of one rival in the speed steps of its frame.
struct SpeedSteps {
  float edgeLane;        // taken after a knock-out
  float boostLane;       // taken when the player boosts away
  float parkAfterCrash;  // s from the player's crash to parking
  float parkAfterFall;   // s from the rider's own fall to parking
};
inline constexpr float kDeadPlayerTorque = 30;  // riding on past the dead player's wreck
// Past the dead player's wreck the rider rides on.
void rideOnPastWreck(const Band& b);
// A knock-out's one-frame request: back on the edge lane.
void backToEdge(eng::Transform& self, bool& isCrashed, float& xPosition, float lane);
void stopDriving(const Band& b);

// The speed control of a frame, the same for every rival on every road: while the race runs
// and neither the player nor the rider is down and the player is not boosting, the rider
// mirrors the player when not following, and otherwise speeds up (`speedUp`) while more than
// 3 behind and matches the player (`adopt`) once ahead, between the two nothing; once the
// player is knocked down (alive), `parkLater` is asked for once. False when neither applies:
// the frame goes on.
template <class SpeedUp, class Adopt, class ParkLater>
bool rubberBand(const Band& b, SpeedUp&& speedUp, Adopt&& adopt, ParkLater&& parkLater) {
  if (b.running && !b.crash && !b.death && !b.itselfCrashed && !b.boosting) {
    if (!b.follow) {
      mirror(b);
      return true;
    }
    b.resetOnce = true;
    releaseBrake(b);
    const float rz = selfZ(b), pz = playerZ(b);
    if (rz < pz - 3) {
      speedUp();
    } else if (rz > pz) {
      adopt();
    }
    pullBack(b.self, b.wheel, playerZ(b));
    return true;
  }
  if (b.crash && !b.death) {
    if (b.resetOnce) {
      b.resetOnce = false;
      parkLater();
    }
    return true;
  }
  return false;
}

// The speed steps of a rival's frame, after its lateral rules: riding on past the dead
// player's wreck, the knock-out's edge lane, the rubber band (rubberBand, parking
// `parkIn(parkAfterCrash)` once the player is knocked down), and then, when the band did not
// apply: down, the rider stops driving and is parked once (`parkIn(parkAfterFall)`); while the
// player boosts away it sheds speed and goes back to its boost lane.
template <class SpeedUp, class Adopt, class ParkIn>
void speedSteps(const Band& b, const SpeedSteps& s, bool& isCrashed, float& xPosition, float& ownSpeed,
                SpeedUp&& speedUp, Adopt&& adopt, ParkIn&& parkIn) {
  rideOnPastWreck(b);
  backToEdge(b.self, isCrashed, xPosition, s.edgeLane);
  if (rubberBand(b, speedUp, adopt, [&] { parkIn(s.parkAfterCrash); })) return;
  if (b.itselfCrashed) {
    stopDriving(b);
    if (b.resetOnce) {
      b.resetOnce = false;
      parkIn(s.parkAfterFall);
    }
  } else if (b.boosting && shedSpeed(b.self, b.body, b.wheel, ownSpeed)) {
    xPosition = s.boostLane;
  }
}

// Each index one on, from 4 back to 0.
void advanceCostume(int& bike, int& biker);

// The main texture of the mesh `mesh` under `model` becomes `tex` (nothing when either is missing).
void paint(eng::GameObject* model, std::string_view mesh, eng::Texture* tex);

}  // namespace rivalRiding
