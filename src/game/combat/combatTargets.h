// What the player's guns can hit besides the rivals. The level enemies (gangsters, the armoured
// jeep, the hunted cars) implement these beside their own component, so the weapons resolve a
// shot without knowing the enemy's class.
#pragma once

#include <string>

namespace eng {
class GameObject;
}

// A roadside gangster: one shot in range and in lane kills him.
class gangsterTarget {
 public:
  virtual ~gangsterTarget() = default;
  virtual void gangsterDeath() = 0;
};

// The armoured jeep: takes damage by the gun named in `gunName`, set just before onFire().
class jeepTarget {
 public:
  virtual ~jeepTarget() = default;
  static inline std::string gunName = "pistol";  // "pistol", "shotgun" or "missile"
  virtual void onFire() = 0;
};

// A hunted car's mover (on the car group): pistol hits count 1, shotgun hits 2; three wreck it.
class huntedCar {
 public:
  virtual ~huntedCar() = default;
  int hitCounter = 0;
  bool missileHit = false;  // wrecked; later hits do nothing
};

namespace combat {
// The first component of `obj` (or, when none there, of its parent) that implements T.
template <class T>
T* findTarget(eng::GameObject* obj);
}  // namespace combat

#include "engine/game_object.h"

template <class T>
T* combat::findTarget(eng::GameObject* obj) {
  for (int up = 0; obj && up < 2; ++up) {
    for (const auto& c : obj->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    eng::Transform* p = obj->transform().parent();
    obj = p ? p->gameObject() : nullptr;
  }
  return nullptr;
}
