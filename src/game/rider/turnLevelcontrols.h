// The harley's fat rider: the heavy-bike rider's near twin (what both share is bikeRider). What
// sets him apart: square buttons that work from the opening camera move on and past the finish,
// the riding sounds and clips chosen every physics step, one stunt that pays "+50", every
// obstacle hit slowing the game for a moment, a shield that also saves him from cars, weapon
// blows that knock him down instead of throwing him off, and a gentler fall when thrown off.
#pragma once

#include "game/rider/bikeRider.h"

class turnLevelcontrols : public bikeRider {
 public:
  ENG_COMPONENT(turnLevelcontrols)
  turnLevelcontrols();
  ~turnLevelcontrols() override;

  // Shared race state, as on heavyBikeTurnControls; start-up resets it. Defined (and
  // registered in the inspector) in the source file.
  static bool isdead;
  static bool startGame;
  static bool timeover;
  static bool levelClear;
  static int score;
  static int cash;
  static RaceState raceStatics() { return {isdead, startGame, timeover, levelClear, score, cash}; }

  static constexpr int kStuntCash = 50;  // paid when the one-wheel stunt ends

  // Scene wiring (set by the scene builder); the rest is shared with the heavy bike's rider.
  std::string attack = "attack";                  // the kick clip
  const eng::AudioClip* punchSound = nullptr;
  heavyBikeTurns* parentScript = nullptr;         // the bike, bound at start-up
  eng::Ref<eng::GameObject> WheelFL, WheelRL;     // wheel meshes, spun while racing
  eng::Ref<eng::GameObject> shadowLevelClear;     // shown past the finish instead of "shadow"
  std::string scorePopup = "scorePopup";          // prefab of the stunt's "+50"
  eng::Rect leftPunchRect, leftAttackRect;        // GUI coordinates (origin top-left)
  bool leftPunchOnce = true, leftAttackOnce = true;  // buttons armed

  eng::Rect punchButton() const override { return leftPunchRect; }
  eng::Rect kickButton() const override { return leftAttackRect; }
  bool takesAttacks() const override;
  bool buttonsArmed() const override { return leftPunchOnce && leftAttackOnce; }

  // Called by others.
  void colliding() override;                               // a non-fatal obstacle hit
  void carCrash() override;                                // a fatal contact (not while shielded)
  void crashPlayer();                             // a rival's bare-handed blow
  void crashPlayer(const std::string& weaponName);  // a rival's weapon blow ("bat", "axe")
  void revivalStart();                            // reset after a revival

  // Scheduled by name or bound to the scene.
  void setter() override;
  void punchOn() override;
  void attackOn() override;
  void stuntOn() override;
  void revivalScreen() override;
  void gameover() override;
  void deathOn() override;
  void crashOn() override;
  void dressCode();
  void playerDeath();
  void playerSurvivalDeath();

  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  bool blowIgnored() const;
  void layoutButtons();
  void readTouches();
  void ridingStep();
  void landBlows();
  void doStunt();
  void setRidingClipsOnce();
  void slowForHit();

  int layoutW_ = 0, layoutH_ = 0;
};
