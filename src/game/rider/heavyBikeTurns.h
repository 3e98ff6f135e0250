// The player's bike: on the root object that carries the rigid body and the wheel colliders.
// Shared by both bike kinds. Drives the rear wheel towards the target power, takes ramps with
// their slow-motion camera shots, turns contacts into hits or fatal crashes on the active
// rider, runs the shield and keeps the race's money counters.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/rider/activeRider.h"

namespace eng {
class RigidBody;
class WheelCollider;
struct AudioClip;
class AudioSource;
class Animation;
class Collider;
}  // namespace eng
class tiltControl;

// The rider binding (tallguy, fatguy, player, the controllers, levelID, playerdead, crash)
// comes from activeRider.
class heavyBikeTurns : public eng::Component, public activeRider {
 public:
  ENG_COMPONENT(heavyBikeTurns)
  heavyBikeTurns();

  // Shared race state (one copy per process).
  static inline bool startRace = false;   // the race is running
  static inline bool isdead = false;      // the rider is down; contacts are ignored
  static inline int motor_power = 150;    // target rear-wheel motor torque
  static inline float speed_now = 0;      // speed of the bike body (units/s), read by steering
  static inline bool boostbool = false;   // boost active
  static inline bool jumpAnim = false;    // the ramp take-off animation is playing
  static inline bool Onramp = false;      // a ramp flight ended; cleared when both wheels land
  static inline float hurdlePosition = 0; // z of the last obstacle hit
  static inline bool shieldOn = false;
  static inline bool activateShield = false;  // request to raise the shield (shield button)
  static inline bool isShielded = false;  // the last contact was absorbed by the shield
  static inline int score = 0;            // money earned in this race
  static inline int coins = 0;
  static inline int coinCash = 0;
  static inline int opponentCrashedCash = 0;

  eng::Ref<eng::GameObject> parent;       // the object whose body speed gives speed_now
  eng::WheelCollider* wheel_r = nullptr;  // driven rear wheel
  eng::WheelCollider* wheel_F = nullptr;
  eng::Ref<eng::GameObject> COM;          // centre-of-mass marker
  int currentPower = 150;
  int boost_power = 165;
  int counter = 0;                        // hits taken (3 = down), shown by the health bar
  bool flyoverStart = false;              // flying off a ramp (or just hit): blocks attacks
  bool isJumping = false;                 // set by the camera rig during a rival's crash shot
  bool jump = false;
  bool rampControl = false;               // a ramp flight is in progress
  bool Ramponce = true, rampOnce = true;  // a ramp take-off may start
  bool once = true;                       // the flight-end call may be scheduled
  bool velocityOnce = true;               // the first-start torque kick may still be applied
  eng::Ref<eng::GameObject> shieldEffect;
  int shieldCounter = 0;                  // remaining shield charges
  eng::Ref<eng::GameObject> explosion;
  const eng::AudioClip* explosionSound = nullptr;
  eng::Ref<eng::GameObject> heavyBike_shadow, harleyBike_shadow;
  int layerMask = 2304;                   // layers 8 and 11 for the forward probes
  int index = 0;                          // last random ramp-camera pick

  // Restarts the bike after a revival.
  void revivalStart();
  // A rival's weapon blow: lets the shield take it (uses a charge) or clears isShielded.
  void isShieldedFtn();
  void turnShieldOn();
  void RampStarted();
  // Scheduled by name: rampJump, boolFalse, adjustCam.
  void rampJumpStart();
  void rampJump();
  void boolFalse();
  void adjustCam();

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  // The ride's flags as a start or a revival leaves them: no hits, no flight, no boost.
  void resetRide();
  void useShieldCharge();
  void dropShield();
  bool contactsLive() const;
  void riderColliding();
  void riderCarCrash();
  // With the shield up it takes the contact (one charge, or all of them when `whole`) and this
  // is true; with it down isShielded is cleared.
  bool shieldTakes(bool whole);
  // The contact reaches the rider: a hit, or a fatal crash; `pushBack` moves layer-14 cars.
  void strike(eng::GameObject* obj, bool fatal, bool pushBack);
  void pushBackLayer14(eng::GameObject* obj);
  void mineBurst(eng::GameObject* mine);
  void playExplosionSound();  // unless "SoundOff"
  eng::Routine setVelocity();
  eng::Animation* riderAnimation() const;

  eng::RigidBody* body_ = nullptr;
  // The body of `parent`, looked up again only when `parent` changes (read every step).
  eng::Ref<eng::GameObject> speedSource_;
  eng::Ref<eng::RigidBody> speedBody_;
  tiltControl* steering_ = nullptr;
  eng::AudioSource* audio_ = nullptr;
  int level_ = 1;  // stored "levels" at start
};
