// The gangsters of the gangster level: each stands on the road idling until the player comes
// within 10 units, then swings his axe once (riding into him or the axe crashes the bike). A
// shot from the player's guns kills him: he turns into a ragdoll flung down the road, the
// player earns 50 and the gangster is removed. A crash of the player next to him lets him swing
// again once the player rides on.
//
//   gangster (gangsters; swings "axeAttack" on its own Animation)
//     itself (tag "Gangster", capsule collider, body; "idle" on its Animation)
//       biker_fat-022 (the visible mesh)   axe (collider tag "gangsterAttack")
//
// Also here: gangster_hide (retires a roadside object 10 units behind the player) and
// fireSound (a looping ambient sound, silent with the sound off).
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/combat/combatTargets.h"
#include "game/rider/spareRagdoll.h"

#include <string>
#include <vector>

namespace eng {
struct AudioClip;
class AudioSource;
class MeshRenderer;
}  // namespace eng
class heavyBikeTurns;

class gangsters : public eng::Component, public gangsterTarget {
 public:
  ENG_COMPONENT(gangsters)
  gangsters();

  static constexpr float kSwingDistance = 10;  // units ahead of the player
  static constexpr float kSwingLength = 0.667f;
  static constexpr float kSwingSpeed = 1.25f;
  static constexpr int kReward = 50;
  static constexpr float kRagdollFor = 6;  // s of game time the ragdoll tumbles on the road

  // Ragdoll speed for a selected bike number (1-10); others keep `editorValue`.
  static float forceSpeedFor(int bikeCount, float editorValue);

  eng::Ref<eng::GameObject> itself;   // the body; its child "biker_fat-022" is the mesh
  std::string ragdollprefab = "gangsterRagdoll";  // its "Bip01" has the body
  eng::Ref<eng::GameObject> ragdoll, ragdoll_rigid;
  std::string axeAttack = "axeAttack", idle = "idle";
  std::string scorePopup = "scorePopup";
  const eng::AudioClip* hitSound = nullptr;
  eng::Ref<eng::GameObject> player;   // the player's rider model
  int levelID = 1;                    // 0 harley rider, 1 heavy-bike rider
  float forceSpeed = 10;
  bool isWalking = true;
  bool playOnce = true;
  bool collideOnce = true;
  bool scoreOnce = true;
  bool playerDeath = false, playerCrash = false;
  std::string gameMode;

  // A shot of the player's reached him.
  void gangsterDeath() override;
  void attackEnd();

  void start() override;
  void update() override;

 private:
  // His ragdoll, made switched off when the race starts and switched on where he falls, so a
  // death builds nothing in the middle of a race (his score shows on one of the race's popups).
  void makeSpares();
  heavyBikeTurns* bike_ = nullptr;
  riderKit::SpareRagdoll spareRagdoll_;
  std::vector<eng::MeshRenderer*> clothes_, ragdollClothes_;  // his meshes and the ragdoll's
};

// On a ragdoll that is used again: switches it off `seconds` of game time after it appears.
class ragdollTimeout : public eng::Component {
 public:
  ENG_COMPONENT(ragdollTimeout)
  float seconds = gangsters::kRagdollFor;
  void onEnable() override { age_ = 0; }
  void update() override;

 private:
  float age_ = 0;
};

class gangster_hide : public eng::Component {
 public:
  ENG_COMPONENT(gangster_hide)
  static constexpr float kBehind = 10;
  eng::Ref<eng::GameObject> player;  // the object tagged "Player"
  void start() override;
  void update() override;
};

class fireSound : public eng::Component {
 public:
  ENG_COMPONENT(fireSound)
  static inline eng::Ref<eng::AudioSource> audioSource;  // the one playing
  void start() override;
  void onDestroy() override;
};
