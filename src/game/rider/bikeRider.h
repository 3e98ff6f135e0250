// What the two riders' controllers share: the heavy bike's tall rider (heavyBikeTurnControls)
// and the harley's fat rider (turnLevelcontrols) are built the same way. This base keeps the
// fields both carry, the scene lookups, the costume, the engine sounds, the hit budget, the
// blow probes, the ragdoll, the blink after a revival and the respawn operations; each rider
// keeps its own shared race state (statics) and writes out in its own file where it differs.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/sceneObjects.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Animation;
struct AudioClip;
class AudioSource;
struct Material;
class RigidBody;
struct Texture;
class WheelCollider;
class MeshRenderer;
}  // namespace eng
class startAnimation;
class heavyBikeTurns;
class RiderWeapons;

class bikeRider : public eng::Component {
 public:
  // The rider's shared race state: the statics of the concrete controller class.
  struct RaceState {
    bool& isdead;      // the rider is down (thrown off or knocked down)
    bool& startGame;   // racing has begun
    bool& timeover;    // finish reached without the level's goal
    bool& levelClear;  // finish reached with the goal met
    int& score;        // running cash balance of this race
    int& cash;         // cash to be stored
  };
  // The names under the rider object that the blink and the death hide: the rider's body and
  // the bike model.
  struct ModelNames {
    const char* body;
    const char* bike;
  };

  // Scene wiring (set by the scene builder).
  eng::Ref<eng::GameObject> player;          // the rider model (carries the animation)
  std::string ragdollprefab = "ragdoll";     // name of the prefab spawned when thrown off
  eng::Ref<eng::GameObject> ragdoll;         // the spawned copy
  eng::Ref<eng::GameObject> ragdoll_rigid;   // its pelvis bone "Bip01"
  eng::Ref<eng::GameObject> nitroLeft, nitroRight;  // boost flames
  eng::Ref<eng::GameObject> shadow;          // blob shadow of the bike
  eng::WheelCollider* front = nullptr;
  eng::WheelCollider* rear = nullptr;
  eng::Ref<eng::GameObject> raceSound, rampSound;  // looping engine sounds: ground, air
  std::string race = "race", brake = "brake", boost = "boost", idle = "idle", punch = "punch",
              death = "death", oneWheeling = "oneWheeling", survive = "survive",
              unstable = "unstable";
  eng::Ref<eng::GameObject> hand, leg;       // origins of the punch and kick probes
  const eng::AudioClip* deathSound = nullptr;
  const eng::AudioClip* kickSound = nullptr;
  const eng::AudioClip* hitgrunt = nullptr;
  const eng::AudioClip* grunt = nullptr;
  const eng::AudioClip* hurdleHit = nullptr;
  const eng::AudioClip* hitSound = nullptr;
  std::array<eng::Texture*, 10> shirts{};      // "shirt1" .. "shirt10"
  std::array<eng::Texture*, 5> bikeTexture{};  // yellow, red, grey, blue, black
  eng::Material* bikerMat = nullptr;
  eng::Material* bikeMat = nullptr;
  int layerMask = 256;                       // layers hit by the attack probes
  int attackCount = 0;                       // the hit budget
  int desertLevel = 0;                       // 1 in the race scene "desert"
  std::string bike, biker;                   // paint prefix + colour; shirt name
  bool crash = false;                        // knocked down by a rival
  bool isAttacking = false;
  bool unstability = false;                  // wobbling after a non-fatal hit
  bool isStunting = false, stuntbool = false;
  bool skipClicked = false;
  bool leftPunchbool = false, leftAttackbool = false;  // requests, consumed by the next frame
  bool callOnce = true;                      // the current blow may still land
  bool countonce = true;                     // the next hit may be counted
  bool collideOnce = true;                   // the death sequence may still run
  bool audioplayOnce = true;
  bool brakeOnce = true;                     // the time-over brake may still start
  bool setTimeScale = false;                 // easing slow motion back to normal

  // The on-screen punch and kick buttons, in GUI coordinates (origin top-left).
  virtual eng::Rect punchButton() const = 0;
  virtual eng::Rect kickButton() const = 0;
  // Whether the rider takes punch and kick touches now.
  virtual bool takesAttacks() const = 0;
  // Whether both the punch and the kick button are armed.
  virtual bool buttonsArmed() const = 0;
  using RivalNames = std::span<const std::string_view>;
  // How far the rider's probes reach (units) and the rivals his fist and foot land on.
  struct Reach {
    float probe;
    RivalNames fist, foot;
  };
  // Whether the punch (a rival on the left) or the kick (on the right) lands on a rival whose
  // root is named `rivalRoot`.
  bool fistReaches(std::string_view rivalRoot) const { return named(rivalRoot, reach_.fist); }
  bool footReaches(std::string_view rivalRoot) const { return named(rivalRoot, reach_.foot); }

  // Operations both riders have, each in its own way; bound by these names for the scene,
  // delayed calls and the other components.
  virtual void colliding() = 0;  // a non-fatal obstacle hit
  virtual void carCrash() = 0;   // a fatal contact
  virtual void setter() = 0;     // both attack buttons armed again
  virtual void punchOn() = 0;    // a punch is over
  virtual void attackOn() = 0;   // a kick is over
  virtual void stuntOn() = 0;    // a stunt is over
  virtual void revivalScreen() = 0;
  virtual void gameover() = 0;
  virtual void deathOn() = 0;
  virtual void crashOn() = 0;

  // Operations with the same behaviour on both bikes.
  void starting();  // lets the bike go and starts the opening camera move (race scene only)
  void soundOn();
  void setTime();
  void unstablebike();
  void shadowsOff();
  void shadowsOn();
  void skipp();

 protected:
  bikeRider(RaceState state, ModelNames names, Reach reach);

  // Start-up: finds what the rider drives and talks to, and resets the per-race fields both
  // riders share. Reads the stored "cash" into score and cash.
  void bindAndReset();
  // Paints bike and shirt from the stored "bikeColor" and "shirtColor"; `paintPrefix` is the
  // bike's ("heavy" or "harley").
  void dress(std::string_view paintPrefix);
  // The punch and kick buttons under this physics step's touches (GUI coordinates): a touch
  // that ends or is cancelled drops both requests; a touch on a button while neither the bike
  // nor a weapon attack is in the way requests that attack when its button is armed, disarms
  // it and re-arms both after `rearm` s. `cameraBackUnarmed`: a press of that button asks for
  // the riding view even when it is not armed.
  struct AttackButton {
    const eng::Rect& rect;
    bool& armed;
    bool& request;
    float rearm;
    bool cameraBackUnarmed;
  };
  void readAttackTouches(const AttackButton& punchBtn, const AttackButton& kickBtn);
  // While the rider is down: the engine sounds off and, where a ragdoll flies, the rider's
  // body hidden.
  void silenceWhenDown();
  // The punch probe of a blow in progress: true when it landed (once per attack).
  bool landPunch();
  // The end of a stunt: the boost's flames back on while boosting.
  void endStunt();
  // Slow motion of a hit eased 10 % of the way back to normal speed per call.
  void easeTimeBack();
  // Puts the race camera back on its riding view from the side views 11 and 12.
  void requestCameraBack();
  // Whether `name` holds one of `rivals`.
  static bool named(std::string_view name, RivalNames rivals);
  // A probe ray from `from`; the rival's root it hit when its name holds one of `rivals`.
  eng::GameObject* probeRival(eng::Vec3 from, eng::Vec3 dir, float length, RivalNames rivals) const;
  // The rival the punch probe (from `hand` towards -x) reaches: one at least 0.35 to the left.
  eng::GameObject* punchReaches() const;
  // The rival the kick probe (from `leg` + 0.1 towards +x) reaches: at most 0.5 to the right.
  eng::GameObject* kickReaches() const;
  // Tells the rival it took a blow of `weapon`.
  static void hitRival(eng::GameObject* rival, const char* weapon);
  // A punch or kick: its one-shot and the grunt (`testEnabled`: only with the rider's audio
  // source enabled), its clip, and `endOp` after `length` s.
  struct Attack {
    const eng::AudioClip* sound;
    bool testEnabled;
    const std::string& clip;
    const char* endOp;
    float length;
  };
  void startAttack(const Attack& a);
  // A punch or kick is over: the next may land, and its button (`armed`) works again.
  void endAttack(bool& armed);
  // How the engine sounds while riding: boosting, otherwise, and under the camera's slow-down.
  struct EnginePitch {
    float boost, ride, slowingDown;
  };
  // The riding sounds (ground or air) and clip (boost or race, with the flames) while riding.
  void rideSoundsAndClip(EnginePitch pitch);
  // Counts one hit of the budget (and the health bar's counter).
  void countHit();
  // The wobble after a non-fatal hit: the two hit sounds once per wobble (`testEnabled`: only
  // with the rider's audio source enabled; `recoverTime`: the slow motion eases back from 0.1 s
  // on), the `unstable` clip, `unstablebike` after it.
  void wobble(const eng::AudioClip* first, bool testEnabled, bool recoverTime);
  // The thrown-off rider flung on ahead, spawned rotated by `euler` and wearing the shirt on
  // its child `shirtChild`; the follow camera watches its pelvis.
  void spawnRagdoll(eng::Vec3 euler, std::string_view shirtChild);
  // Thrown off: the health bar full, the bike stopped, the `death` clip, and the ragdoll
  // (spawnRagdoll) except on the levels that keep the rider on the bike.
  void throwOff(eng::Vec3 ragdollEuler, std::string_view shirtChild);
  // Knocked down by a rival: a bike on the left edge is nudged in (and the rider turned round
  // there), the health bar full, the bike laid flat on the road and held, the `survive` clip.
  void layDown();
  // Turns the rider round (x scale) when it is mirrored past `threshold`.
  void unmirror(float threshold);
  // Race mode "Revival" and the race flow's revival canvas (`onlyFromIdle`: only while racing).
  void openRevival(bool onlyFromIdle);
  // Race mode "GameOver" and the race flow's game-over hand-over; the rider falls silent.
  void endInGameOver(bool rampToo);
  // The common part of the respawn operations.
  void crashOnCommon(bool hideShadow);
  void deathOnCommon(bool moveBike);
  // What a revival puts back on both bikes (the rider's own buttons, sounds and clip aside):
  // the rider faces ahead, the bike races again and blinks, the budget and the running
  // balance start over from the stored "cash".
  void resetAfterRevival();
  void startFlash();

  bool racing() const;
  bool blockedByBike() const;
  bool weaponAttacking() const;
  bool audioEnabled() const;
  void setFlames(bool on);
  void playOneShot(const eng::AudioClip* c);
  void playClip(const std::string& clip);
  float clipLength(const std::string& clip) const;

  RaceState state_;
  ModelNames names_;
  Reach reach_;
  heavyBikeTurns* parentBike_ = nullptr;
  RiderWeapons* weapon_ = nullptr;
  eng::RigidBody* body_ = nullptr;
  eng::Animation* anim_ = nullptr;
  eng::AudioSource* audio_ = nullptr;      // the rider's own source
  eng::AudioSource* rootAudio_ = nullptr;  // the bike's source
  startAnimation* opening_ = nullptr;      // opening camera on "AnimationCamera"
  eng::GameObject* bodyModel_ = nullptr;   // names_.body under the rider
  eng::GameObject* bikeModel_ = nullptr;   // names_.bike under the rider
  int level_ = 1;                          // stored "levels" at start

 private:
  eng::Routine flash();
  void setRendererTree(eng::GameObject* obj, bool on);

  std::vector<eng::MeshRenderer*> flashScratch_;
  eng::RoutineId flashId_;
};

namespace riderKit {
void setAudioEnabled(const eng::Ref<eng::GameObject>& obj, bool on);
eng::AudioSource* audioOf(const eng::Ref<eng::GameObject>& obj);
// The levels whose rules leave the rider on the bike when he goes down: no ragdoll.
bool levelWithoutRagdoll(int level);
inline constexpr float kNormalStep = 0.02f;  // s, the physics step outside slow motion
}  // namespace riderKit
