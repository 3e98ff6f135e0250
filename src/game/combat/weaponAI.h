// The player's weapons, on the root of the bike: the loadout from the shop (a bat, an axe or a
// long bat swung left or right; a pistol, a shotgun or a missile launcher), the props on the
// rider models, the attacks on their timers, melee hits on rivals, gunshots resolved against
// the level's target and the rivals, the car hunt's counter, and the weapon HUD with its four
// supply panels (ammunition, missiles, boosts, shields) that pause the race when a stock runs
// out.
//
// Sections of the implementation:
//   weaponAI.cpp          set-up, the frame, keyboard shortcuts, starting and ending attacks,
//                         melee hits, models and props
//   weaponShots.cpp       shots: pistolDamage, nearest targets, explodeCar, the range warning
//   weaponSupplies.cpp    the weapon HUD, BoostClick, shieldBtnClicked, the supply panels
#pragma once

#include "game/services/RewardManager.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/rider/peerLinks.h"

#include <array>
#include <string>
#include <string_view>

namespace eng {
class Animation;
struct AudioClip;
class AudioSource;
class Image;
class Text;
struct Texture;
}  // namespace eng
class WeaponLauncher;
class PhycamViews;
class camShake;
class heavyBikeTurns;
class heavyBikeTurnControls;
class turnLevelcontrols;

class weaponAI : public eng::Component, public RiderWeapons {
 public:
  ENG_COMPONENT(weaponAI)
  weaponAI();
  ~weaponAI() override;

  // Leaf names of the props under each rider's models, found at creation.
  struct PropNames {
    const char* bat;          // holstered baseball bat
    const char* longBat;      // holstered long bat
    const char* axe;          // holstered axe
    const char* pistol;       // holstered pistol
    const char* shotgun;      // holstered shotgun
    const char* missile;      // holstered missile launcher
    const char* shotgunInner; // shotgun in the hand
    const char* batLeftInner, *batRightInner;  // bats in the hands (with "skin" / "longBat")
    const char* pistolInner;  // pistol in the hand
    const char* axeLeftInner, *axeRightInner;
    const char* batLeftTrail, *batRightTrail, *axeLeftTrail, *axeRightTrail;
    const char* leftRaycast, *rightRaycast;
    const char* missileInner; // missile in the launcher, shown until launch
    const char* batSkin;      // the baseball-bat mesh inside a hand prop
  };
  static const PropNames kTallProps;
  static const PropNames kFatProps;
  static constexpr const char* kAttackModel = "weaponisedPlayer";  // under each rider object
  static constexpr const char* kLongBatMesh = "longBat";  // inside the hand props

  // Shared race state (one copy per process); set up again by every race.
  static inline weaponAI* instance = nullptr;
  static int noOfCarsHit;          // cars still to destroy on the car-hunt levels
  static bool boostBundleOpened;   // the supply panels are open (the race is paused)
  static bool ammoBundleOpened;
  static bool shieldBundleOpened;
  static bool missileBundleOpened;
  static int startedValue;         // "boosts" at race start and at each panel close
  static float updatedValue;       // one boost-bar step, 1 / startedValue


  // Ranges of the guns (units ahead).
  static constexpr float kPistolRange = 40, kShotgunRange = 50, kMissileRange = 60;
  static constexpr int kMeleeCash = 100;  // paid per melee hit on a rival

  // Loadout and context.
  int batSelected = 0;      // 0 baseball bat, 1 axe, 2 long bat
  int pistolSelected = 0;   // 0 pistol, 1 shotgun, 2 missile launcher
  std::string batColorPref;
  std::array<eng::Texture*, 3> batColor{};  // long-bat skins: blue, red, yellow
  int bikeID = 1;           // 1 tall biker on the heavy bike, 0 fat biker on the harley
  int levelID = 1;
  int layerMask = 256;      // rival riders, for the melee rays

  // Models and props.
  eng::Ref<eng::GameObject> tallguy, fatguy;  // the two rider objects
  eng::Ref<eng::GameObject> normalPlayer, weaponisedPlayer;
  eng::Ref<eng::GameObject> batNormal, batWeaponised, batLeftInner, batRightInner;
  eng::Ref<eng::GameObject> axeNormal, axeWeaponised, axeLeftInner, axeRightInner;
  eng::Ref<eng::GameObject> pistolNormal, pistolWeaponised, pistolInner;
  eng::Ref<eng::GameObject> shotgunNormal, shotGunWeaponised, shotgunInner;
  eng::Ref<eng::GameObject> missileNormal, missileWeaponised, missileInner;
  eng::Ref<eng::GameObject> SimpleTrail, axeRightTrail, batLeftTrail, batRightTrail;
  eng::Ref<eng::GameObject> leftRaycast, rightRaycast;

  // Attack state.
  bool isAttacking = false;
  bool BatLeftAttack = false, BatRightAttack = false, axeLeftAttack = false, axeRightAttack = false;
  bool isPistolAttack = false, isShotgunAttack = false, missileAttack = false;
  bool batLeftOnce = true, batRightOnce = true, axeLeftOnce = true, axeRightOnce = true;
  bool pistolAttackOnce = true, shotgunAttackOnce = true, missileOnce = true;
  bool callOnce = true;     // the current attack may still score one melee hit
  bool isdead = false, crash = false, unstable = false, levelClear = false;
  bool outOfRange = false;  // the out-of-range warning is showing

  // Clips on the attack model, their timing and the sounds.
  std::string batLeft = "batLeft", batRight = "batRight", pistol = "pistol", shotgun = "shotgun",
              missile = "missile";
  float missileAnimLength = 0.8334f;  // s from the missile attack's start to the launch
  const eng::AudioClip* batSound = nullptr;
  const eng::AudioClip* axeSound = nullptr;
  const eng::AudioClip* missileSound = nullptr;
  const eng::AudioClip* explosionSound = nullptr;
  const eng::AudioClip* carHitSound = nullptr;

  // Other parts of the race.
  WeaponLauncher* pistolControl = nullptr;
  WeaponLauncher* shotgunControl = nullptr;
  eng::Ref<eng::GameObject> rocket;    // the player's missile (flies by its own component)
  camShake* cameraShakeScript = nullptr;
  float shakeAmount = 0.1f, shakeDuration = 0.1f;
  PhycamViews* mainCamera = nullptr;
  heavyBikeTurns* parentBike = nullptr;
  heavyBikeTurnControls* heavyBikeScript = nullptr;
  turnLevelcontrols* harleyBikescript = nullptr;

  // Targeting: x of the lane boundaries (lane1 >= lane2 >= lane3) and the rival riders.
  float lane1 = 3.71f, lane2 = 2.87f, lane3 = 1.94f;
  eng::Ref<eng::GameObject> leftBike, rightBike;
  eng::Ref<eng::GameObject> target_obj;
  float dist = 0;
  // The last rival a weapon reached, and with what (for the debug overlay and scripts).
  eng::Ref<eng::GameObject> lastRivalHit;
  std::string lastRivalWeapon;
  int rivalHits = 0;

  // Weapon HUD and supply panels (set by the scene builder).
  eng::Ref<eng::GameObject> canvas, boostBG, carHitHolder;
  eng::Ref<eng::Image> boostFG, bulletBtnBG, axeLeft, axeRight;
  eng::Ref<eng::Text> bullets, carHitText, totalCoinsText;
  eng::Ref<eng::GameObject> boostPanel, ammoPanel, shieldPanel, missilePanel, bulletBundel, cashBg;
  std::string bulletBtn = "hudBullet", missileBtn = "hudMissile";
  std::string batLeftSprite = "hudBatLeft", batRightSprite = "hudBatRight",
              axeLeftSprite = "hudAxeLeft", axeRightSprite = "hudAxeRight";
  int labelFontSize = 14;   // the out-of-range label, 2.5 % of the screen width

  // Buttons.
  void AxeAttack_Left();
  void AxeAttack_Right();
  void WeaponFire();
  void BoostClick();
  void shieldBtnClicked();
  void closeBundle();
  // Rewarded adverts of the supply panels (reward kinds 4 and 5) and the buttons that ask.
  void ammoAd();
  void boostad();
  void watchAmmoAd();
  void watchBoostAd();
  void CashBgStatus(bool isActive);
  void ShowCash();
  // Global time scale 1 and physics step 0.02 s.
  void timeSet();

  // Revival and attack resets.
  void revive() override;
  bool attacking() const override { return isAttacking; }
  void resetAll();
  void turnPlayerOn();
  void turnPlayerOff();

  // Shots.
  void pistolDamage(std::string_view weaponName, float range);
  void explodeCar(eng::GameObject* col, std::string_view weaponName);
  eng::GameObject* GetGangster() const;
  eng::GameObject* GetCars() const;
  // T and P share a lane by the lane boundaries.
  bool sameLane(float targetX, float playerX) const;

  // Attack steps, scheduled by name.
  void BatAttack();
  void pistolAttack();
  void shotgunAttack();
  void missileAttackFtn();
  void ChangeBat();
  void ChangeBatBack();
  void Changepistol();
  void ChangepistolBack();
  void PistolFire();
  void ShotGunFire();
  void missileDamage();
  void LeftbatAttackEnd();
  void RightbatAttackEnd();
  void LeftAxeAttackEnd();
  void RightAxeAttackEnd();
  void pistolAttackEnd();
  void shotgunAttackEnd();
  void missileAttackEnd();

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onGui() override;
  void onDestroy() override;
  RewardHandlers rewards_;  // the advert rewards this component pays while it is alive

 private:
  // Set-up (weaponAI.cpp).
  void findModels();
  void dressWeapons();
  void meleeSwing(bool left, bool withSound);
  void startRanged(bool checkStock, bool fromKey);
  void keyboardShortcuts();
  bool pressInOpenPanel(std::string_view op);
  void meleeRay(const eng::Ref<eng::GameObject>& origin, float maxOffset);
  void scoreMeleeHit(eng::GameObject* rivalRoot);
  void holster(bool riding, bool on);
  void setRiding(bool riding);
  void setTrail(bool left, bool on);
  void swapHandBat(bool toHand);
  void swapHandGun(bool toHand);
  void playOnAttackModel(const std::string& clip);
  float clipLength(const std::string& clip) const;
  void playSound(const eng::AudioClip* clip);
  int& riderScore() const;
  bool riderCrashed() const;
  bool riderUnstable() const;
  eng::GameObject* playerRoot() const;
  void cameraBackToChase(bool apply);

  // Shots (weaponShots.cpp).
  void hitRival(eng::GameObject* rival, std::string_view weaponName);
  void warnOutOfRange();
  eng::Routine outOfRangeWarning();
  eng::GameObject* nearestTagged(std::string_view tag) const;

  // HUD and supplies (weaponSupplies.cpp).
  void setUpHud();
  void updateHud();
  bool raceRunning() const;
  void openPanel(const eng::Ref<eng::GameObject>& panel, bool& flag, float listener);
  bool anyPanelOpen() const;

  eng::Animation* attackAnim_ = nullptr;
  eng::Animation* bodyAnim_ = nullptr;   // the rider object's own clips ("race")
  eng::AudioSource* audio_ = nullptr;
  eng::RoutineId warning_;
  bool tall_ = true;
  int shownStock_ = -1, shownCars_ = -1;
  bool hudShown_ = true;
};
