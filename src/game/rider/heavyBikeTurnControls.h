// The heavy-bike rider: start-up and costume, the rider's animations and engine sounds, the
// punch and kick buttons and the blows they land on rivals, stunts, the hit budget, the two
// ways of going down (thrown off, knocked down), the hand-over to the revival offer and the
// game-over screen, and the reset after a revival. Its statics are the shared race state.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <array>
#include <string>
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

class heavyBikeTurnControls : public eng::Component {
 public:
  ENG_COMPONENT(heavyBikeTurnControls)
  heavyBikeTurnControls();

  // Shared race state (one copy per process); start-up resets it.
  static inline bool isdead = false;     // the rider is down (thrown off or knocked down)
  static inline bool startGame = false;  // racing has begun
  static inline bool timeover = false;   // finish reached without the level's goal
  static inline bool levelClear = false; // finish reached with the goal met
  static inline int score = 0;           // running cash balance of this race
  static inline int cash = 0;            // cash to be stored

  // Scene wiring (set by the scene builder).
  eng::Ref<eng::GameObject> player;          // the rider model (carries the animation)
  std::string ragdollprefab = "ragdoll";     // name of the prefab spawned when thrown off
  eng::Ref<eng::GameObject> ragdoll;         // the spawned copy
  eng::Ref<eng::GameObject> ragdoll_rigid;   // its pelvis bone "Bip01"
  eng::Ref<eng::GameObject> nitroLeft, nitroRight;  // boost flames
  eng::Ref<eng::GameObject> shadow;          // blob shadow of the bike
  eng::Ref<eng::GameObject> frontWheel, rearWheel;  // wheel meshes, spun at level clear
  eng::WheelCollider* front = nullptr;
  eng::WheelCollider* rear = nullptr;
  eng::Ref<eng::GameObject> raceSound, rampSound;  // looping engine sounds: ground, air
  std::string race = "race", brake = "brake", boost = "boost", idle = "idle", kick = "kick",
              punch = "punch", death = "death", oneWheeling = "oneWheeling",
              survive = "survive", unstable = "unstable";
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
  eng::Rect rightPunchRect, rightKickRect;   // GUI coordinates (origin top-left)
  int layerMask = 256;                       // layers hit by the attack probes
  int attackCount = 0;                       // the hit budget
  int stuntCount = 0;
  int desertLevel = 0;
  std::string bike, biker;                   // "heavy" + colour; shirt name
  bool crash = false;                        // knocked down by a rival
  bool isAttacking = false;
  bool unstability = false;                  // wobbling after a non-fatal hit
  bool isStunting = false, stuntbool = false;
  bool skipClicked = false;
  bool leftPunchbool = false, leftAttackbool = false;  // requests, consumed by the next frame
  bool punchOnce = true, attackOnce = true;  // buttons armed
  bool callOnce = true;                      // the current blow may still land
  bool countonce = true;                     // the next hit may be counted
  bool collideOnce = true;                   // the death sequence may still run
  bool audioplayOnce = true;
  bool brakeOnce = true;
  bool setTimeScale = false;                 // easing slow motion back to normal

  // Called by others.
  void colliding();                           // a non-fatal obstacle hit
  void carCrash();                            // a fatal contact
  void CrashPlayer();                         // a rival's bare-handed blow
  void CrashPlayer(const std::string& weaponName);  // a rival's weapon blow ("bat", "axe")
  void RevivalStart();                        // reset after a revival

  // Scheduled by name or bound to the scene.
  void starting();
  void soundOn();
  void setter();
  void punchOn();
  void attackOn();
  void stuntOn();
  void setTime();
  void unstablebike();
  void revivalScreen();
  void shadowsOff();
  void shadowsOn();
  void gameover();
  void deathOn();
  void crashOn();
  void skipp();
  void dressCode();
  void playerDeath();
  void playerSurvivalDeath();
  eng::Routine flash();

  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  bool racing() const;
  bool blowIgnored() const;
  void layoutButtons();
  void wobble(const eng::AudioClip* first, bool testEnabled, bool recoverTime);
  void countHit();
  void landBlows();
  void doStunt();
  void spawnRagdoll();
  void startFlash();
  void requestCameraBack();
  bool blockedByBike() const;
  bool weaponAttacking() const;
  void setFlames(bool on);
  void setRendererTree(eng::GameObject* obj, bool on);
  void playOneShot(const eng::AudioClip* c);
  float clipLength(const std::string& clip) const;
  bool rivalRoot(eng::GameObject* root) const;

  heavyBikeTurns* parentBike_ = nullptr;
  RiderWeapons* weapon_ = nullptr;
  eng::RigidBody* body_ = nullptr;
  eng::Animation* anim_ = nullptr;
  eng::AudioSource* audio_ = nullptr;      // the rider's own source
  eng::AudioSource* rootAudio_ = nullptr;  // the bike's source
  startAnimation* opening_ = nullptr;      // opening camera on "AnimationCamera"
  eng::GameObject* bikerV3_ = nullptr;
  eng::GameObject* bikeCrb_ = nullptr;
  std::vector<eng::MeshRenderer*> flashScratch_;
  eng::RoutineId flashId_;
  int level_ = 1;  // stored "levels" at start
  int layoutW_ = 0, layoutH_ = 0;
};
