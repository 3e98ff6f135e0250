// The heavy-bike rider: start-up and costume, the rider's animations and engine sounds, the
// punch and kick buttons and the blows they land on rivals, stunts, the hit budget, the two
// ways of going down (thrown off, knocked down), the hand-over to the revival offer and the
// game-over screen, and the reset after a revival. Its statics are the shared race state.
#pragma once

#include "game/rider/bikeRider.h"

class heavyBikeTurnControls : public bikeRider {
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
  static RaceState raceStatics() { return {isdead, startGame, timeover, levelClear, score, cash}; }

  // Scene wiring (set by the scene builder); the rest is shared with the harley's rider.
  eng::Ref<eng::GameObject> frontWheel, rearWheel;  // wheel meshes, spun at level clear
  std::string kick = "kick";
  eng::Rect rightPunchRect, rightKickRect;   // GUI coordinates (origin top-left)
  int stuntCount = 0;                        // position in the stunt cycle
  bool punchOnce = true, attackOnce = true;  // buttons armed

  eng::Rect punchButton() const override { return rightPunchRect; }
  eng::Rect kickButton() const override { return rightKickRect; }
  bool takesAttacks() const override;
  bool buttonsArmed() const override { return punchOnce && attackOnce; }

  // Called by others.
  void colliding() override;                           // a non-fatal obstacle hit
  void carCrash() override;                            // a fatal contact
  void CrashPlayer();                         // a rival's bare-handed blow
  void CrashPlayer(const std::string& weaponName);  // a rival's weapon blow ("bat", "axe")
  void RevivalStart();                        // reset after a revival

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
  void landBlows();
  void doStunt();

  int layoutW_ = 0, layoutH_ = 0;
};
