// The small pieces that make the fights read on screen: a fired projectile cleared away once
// the player has passed it, debris flung from a blast, a wreck that breaks apart, and a laser
// pointer for trying out what a ray hits.
#pragma once

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"

#include <vector>

namespace eng {
class MeshRenderer;
}

// On a fired projectile: once the player is past it, it and its blast are put away (switched
// off, for their pool to use again) 0.25 s later.
class MissleDestroy : public eng::Component {
 public:
  ENG_COMPONENT(MissleDestroy)
  MissleDestroy();
  static constexpr float kAfter = 0.25f;
  static inline eng::Ref<eng::GameObject> car;  // the object tagged "Player", as the last one found it
  eng::Ref<eng::GameObject> explosionEffect;
  void putAway();
  void onEnable() override;
  void update() override;

 private:
  eng::Ref<eng::GameObject> player_;
  bool going_ = false;
};

// On a debris piece: flung up and out by a random push when it appears.
class missileHitEffect : public eng::Component {
 public:
  ENG_COMPONENT(missileHitEffect)
  void awake() override;
};

// On a wreck model: its parts come apart as loose bodies when it appears and again when it
// lands on the ground, then settle as their drag is raised part by part. makeParts(), called
// when the wreck is built, gives the parts their boxes and bodies switched off, so the wreck
// appearing in the middle of a race only switches them on.
class ExplosionOnContact : public eng::Component {
 public:
  ENG_COMPONENT(ExplosionOnContact)
  std::vector<eng::Ref<eng::GameObject>> ObjectsParts;
  float gMass = 20, gDrag = 0.1f, gAngularDrag = 0.1f, gMaxAngularVelocity = 7;
  eng::PhysicMaterial MetallicMat{0.4f, 0.4f, 0.2f};
  float DragChangeDelay = 0.4f, PostExplosionDrag = 2, PostExplosionAngularDrag = 2;

  void makeParts();
  void breakApart();

  void start() override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  eng::Routine settle();
  eng::RoutineId settling_;
};

// On a blast: each time it is set off (switched on) its fireball swells at once and then dies
// away over `life` seconds, so a burst reads as a flash rather than a standing dome.
class fireballBurst : public eng::Component {
 public:
  ENG_COMPONENT(fireballBurst)
  static constexpr float kSwell = 0.25f;  // share of the life spent growing
  static constexpr float kFrom = 0.3f;    // size it starts at, of its full size
  eng::Transform* fireball = nullptr;     // a child of the blast
  float life = 0.5f;                      // s

  // The fireball's size (of its full size) `age` seconds after the blast went off.
  float sizeAt(float age) const;

  void onEnable() override;
  void update() override;

 private:
  float age_ = 0;
};

// A development aid on the gun's muzzle: T (re)starts it; while the primary button (a finger,
// the mouse on the desktop) is held, a beam runs from the object 100 units forward or to the
// first thing it hits, whose name is logged once per new target and which, when it has a body,
// is pushed along the beam; letting go hides the beam. The race scene places it only in the
// development mode (--laser), where T belongs to it rather than to slow motion.
class LaserScript : public eng::Component {
 public:
  ENG_COMPONENT(LaserScript)
  static constexpr float kReach = 100;
  static constexpr float kPush = 10;
  static constexpr eng::Key kKey = eng::Key::T;
  // Set from the command line for the whole run (not race state: the inspector leaves it).
  static inline bool developmentMode = false;

  eng::MeshRenderer* line = nullptr;  // a thin box stretched along the beam
  int layerMask = eng::kAllLayers;    // what the beam stops at
  eng::Ref<eng::GameObject> lastHit;

  void start() override;
  void update() override;

 private:
  eng::Routine beam();
  eng::RoutineId beam_;
};
