// A rival rider's fists and feet: starts its riding clip with the race, watches for the player
// alongside, kicks (turning the rider model towards the player) and, while the kick runs,
// casts short rays from its leg, bat and axe to decide whether the kick lands; a landing kick
// makes the player's rider take a hit. Also holds the rival's knock-out state (crashed,
// unstability), which the rival's hit handler sets. On the rival's rider model.
//
// NewopponentControl and physicsControl are the older fighters of the same family, with
// longer reach and plainer landing rules; they differ only in the rules below.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>

namespace eng {
struct AudioClip;
class Animation;
class AudioSource;
}  // namespace eng
class OpponentWeaponAI;
class heavyBikeTurns;
class heavyBikeTurnControls;
class turnLevelcontrols;

class knockOutControl : public eng::Component {
 public:
  ENG_COMPONENT(knockOutControl)
  knockOutControl();

  // Scene wiring.
  eng::Ref<eng::GameObject> itself;          // the rider model (flipped to face the player)
  eng::Ref<eng::GameObject> opponent;        // the animated biker
  eng::Ref<eng::GameObject> playerObject;    // the player's bike (default: tag "Player")
  OpponentWeaponAI* weaponScript = nullptr;  // on this rival's tree
  eng::Ref<eng::GameObject> leg, hand, axe, bat;  // ray origins
  eng::Ref<eng::GameObject> wheelFL, wheelRL;     // spun while racing
  std::string punch = "punch", idle = "idle", attack = "attack", race = "race";
  const eng::AudioClip* kickSound = nullptr;

  // State.
  eng::Ref<eng::GameObject> player;  // the player's rider model
  int bikeNo = 1;                    // 1 heavy-bike controller, 0 harley
  bool left = false;                 // rides on the player's left
  float dirRaycast_x = 1, dirRaycast_y = 0, dirRaycast_z = 0;  // leg-ray direction
  float distanceRange = 0;
  int layerMask = 512;
  std::string playername = "bikeParent";
  bool crashed = false, unstability = false;  // knocked out / reeling (set by the hit handler)
  bool isAttacking = false;
  bool attackOnce = true, callOnce = true, playOnce = true;
  bool axeAttack = false, weaponAttack = false;
  bool startRaceAnim = false, raceStarted = false, raycast = false, playerCrashed = false,
       levelClear = false;

  static constexpr float kReach = 10;  // z gap within which a kick may start

  // End of a kick; also when the rival recovers from a blow.
  void attackOn();
  // A kick's ray reached the player (weaponName "bat" or "axe" for a weapon, or none): the
  // player's shield and own blow decide what it does; a kick lands at most once.
  void land(const char* weaponName);
  void resetBools();

  void start() override;
  void fixedUpdate() override;
  void update() override;

 public:
  // What tells the family's fighters apart.
  struct Rules {
    float leftBelowX;            // the rival rides on the left when its model x is below this
    bool tallRayLeft;            // "opponentTallguys" models kick towards world left too
    bool weaponRays;             // axe and bat rays
    bool legBothWays;            // leg ray against its direction too
    float legLength;
    float legMin, legMax;        // landing window of d = rival x - player x
    bool gateJump;               // no rays or kicks while the player's bike jumps
    bool shieldCheck;            // the shield and the player's own attack decide the landing
    float approachDx, approachDy, approachLength;
    bool armBeforeAttack;        // attackOnce is needed before isAttacking is set
    float flipAt;                // |scale x| at which the model faces the wrong way
    float kickLength;            // s to attackOn
    bool rearmAtOnce;            // attackOn re-arms at once (no resetBools delay)
    bool mayPunch;               // the move is a kick or, with equal chance, a punch
  };
  virtual const Rules& rules() const;

 protected:
  // The landing window for the leg rays (physicsControl's depends on the model).
  virtual bool legWindow(float d) const;

  void startKick();
  bool rayLands(eng::Vec3 from, eng::Vec3 dir, float length, bool legRay);
  void flipTowardsPlayer(bool punchMove);
  bool playerBikeBusy() const;  // flying over a ramp or jumping
  bool playerAttacking() const;

  heavyBikeTurns* bike_ = nullptr;
  eng::Ref<heavyBikeTurnControls> heavy_;
  eng::Ref<turnLevelcontrols> harley_;
  eng::Animation* anim_ = nullptr;       // the biker's
  eng::AudioSource* audio_ = nullptr;
  eng::Ref<eng::GameObject> playerBike_;
  bool punchOnce = true;                 // physicsControl's punch re-arm
};

class NewopponentControl : public knockOutControl {
 public:
  ENG_COMPONENT(NewopponentControl)

 public:
  const Rules& rules() const override;
};

class physicsControl : public knockOutControl {
 public:
  ENG_COMPONENT(physicsControl)
  physicsControl();
  void punchOn();

  const Rules& rules() const override;

 protected:
  bool legWindow(float d) const override;
};
