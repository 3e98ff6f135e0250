// Steering: moves the player's bike across the road from the tilt reading (the phone's
// accelerometer x; on the desktop the arrow keys, A/D or a gamepad stick feed the same reading).
// The bike stays between x 1.15 and 4.5 and moves a fixed fraction of its speed per frame,
// leaning up to 20 degrees into the turn; a rival alongside slows the move towards it or pushes
// the bike away. Also re-places the rivals after a respawn or a boost, and owns the flag that
// says the opening camera move is over. Lives on the bike root, beside heavyBikeTurns.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/rider/activeRider.h"

namespace eng {
class Slider;
class Texture;
class Transform;
}  // namespace eng
class RivalFollower;

// The rider binding (tallguy, fatguy, player, the controllers, levelID, playerdead, crash)
// comes from activeRider, as on the bike.
class tiltControl : public eng::Component, public activeRider {
 public:
  ENG_COMPONENT(tiltControl)
  tiltControl();

  // Shared race state (one copy per process).
  static inline bool startTiltAfterCam = false;  // opening camera move over: steer, attack, pause
  static inline bool twoBiker = false;           // both rivals follow the player (always, once set)
  static inline bool playerCrashed = false;      // send the rivals back after the player's respawn
  static inline int totalOppo = 10;              // rivals still standing; 10 at race start

  // Road band and steering constants.
  static constexpr float kMinX = 1.15f;
  static constexpr float kMaxX = 4.5f;
  static constexpr float kDeadZone = 0.06f;     // |tilt| at or below this holds the lane
  static constexpr float kLean = 20.0f;         // degrees of lean while moving
  static constexpr float kDefaultTiltSpeed = 0.003f;

  // Profile entries.

  // Scene wiring (set by the scene builder).
  eng::Ref<eng::GameObject> parentPlayer;      // what steering moves (P); the bike root
  eng::Ref<eng::GameObject> leftBike, rightBike;  // the two rival riders (their roots: L, R)
  RivalFollower* leftbikeScript = nullptr;    // rivals' follow controllers (default: the
  RivalFollower* rightbikeScript = nullptr;   // follow controller on each rival's root)
  eng::Slider* sal = nullptr;                  // sensitivity slider in the pause panel
  eng::Texture* full = nullptr;                // full health face of the rivals' bars (default: their own)

  // State.
  float z_position = 0;       // the held lateral position (an x value)
  float tiltSpeed = kDefaultTiltSpeed;  // units of x per unit of speed per frame
  bool invertTilt = false;    // the player's "invert tilt" setting
  bool flyoverStart = false;  // ramp flight: steering suspended (set by the bike)
  bool rampControl = false;
  bool setOnce = false;       // a boost was seen; its end is still to be handled

  // Bound to the pause panel's sensitivity slider: stores and applies its value.
  void changeSliderFtn();
  // Scheduled by name: brings the rivals back into the race beside the player.
  void resetFollowing();
  // Sets and stores the "invert tilt" setting (a settings button binds "toggleInvertTilt").
  void setInvertTilt(bool on);

  // The tilt reading this frame after the player's invert setting (-1 .. 1 typically).
  float tiltReading() const;

  void awake() override;
  void start() override;
  void update() override;

 private:
  void moveRight(float k);
  void moveLeft(float k);
  void lean(float zTarget);
  void straighten();
  void clampToRoad();
  void sendRivalsBack(float leftX, float rightX);
  void setRivalsFollowing(bool on);
  RivalFollower* followerOf(const eng::Ref<eng::GameObject>& rider, RivalFollower* wired) const;
  eng::Transform* rivalRoot(const eng::Ref<eng::GameObject>& rider) const;

  eng::Transform* p_ = nullptr;  // cached parentPlayer transform
};
