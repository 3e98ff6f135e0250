// A rival's bat and axe: on the levels whose rivals come armed the holstered props are shown;
// a swing swaps the riding model for the attack model, brings the prop into the hand for the
// swing and hands back to the rival's fighter when it ends. A blow that makes the rival reel
// cuts a swing off.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>

class knockOutControl;

class OpponentWeaponAI : public eng::Component {
 public:
  ENG_COMPONENT(OpponentWeaponAI)
  OpponentWeaponAI();

  eng::Ref<eng::GameObject> normalPlayer, weaponisedPlayer;  // riding and attack models
  eng::Ref<eng::GameObject> batNormal, batWeaponised, axeNormal, axeWeaponised;  // holstered
  eng::Ref<eng::GameObject> batLeftInner, batRightInner, axeLeftInner, axeRightInner;  // in hand
  std::string batLeft = "batLeft", batRight = "batRight";  // swing clips of the attack model
  bool isAttacking = false;
  bool BatLeftAttack = false, BatRightAttack = false, axeLeftAttack = false, axeRightAttack = false;
  int bikeID = 0;  // 1 on a tall rival ("opponentTallguys"), else 0

  void playerBatLeftAttack();
  void playerBatRightAttack();
  void playerAxeLeftAttack();
  void playerAxeRightAttack();
  // Timer targets.
  void ChangeBat();
  void ChangeBatBack();
  void turnPlayerOn();
  void LeftbatAttackEnd() { BatLeftAttack = false; }
  void RightbatAttackEnd() { BatRightAttack = false; }
  void LeftAxeAttackEnd() { axeLeftAttack = false; }
  void RightAxeAttackEnd() { axeRightAttack = false; }

  void awake() override;
  void start() override;
  void update() override;

 private:
  void resetAll();
  void turnPlayerOff();
  void swing(bool leftSide, bool axe);
  void showRiding();
  eng::GameObject* handProp() const;
  eng::GameObject* holstered() const;
  knockOutControl* fighter() const;
  float halfSwing() const;
};
