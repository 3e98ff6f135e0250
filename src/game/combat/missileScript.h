// The player's missile once launched: flies straight down the road at 30 units per second and
// is put away after 2 s. Whatever on the target cars' layer it touches is offered to
// explodeCar: a hunted car not yet wrecked is blown up (one car off the hunt's count) and the
// missile is put away at once; a wreck lets it fly on.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
struct AudioClip;
}
class camShake;

class missileScript : public eng::Component {
 public:
  ENG_COMPONENT(missileScript)
  missileScript();

  static constexpr float kSpeed = 30;     // units per second along +z
  static constexpr float kFlight = 2;     // s before it is put away
  static constexpr int kCarLayer = 14;
  static constexpr float kRadius = 0.35f; // of the warhead, for what it touches

  // Shared race state: a launch has just happened (the weapons set it).
  static inline bool _enabled = false;

  eng::Ref<eng::GameObject> bike;      // whose audio source plays the explosion
  const eng::AudioClip* explosionSound = nullptr;
  camShake* cameraShakeScript = nullptr;
  float shakeAmount = 0.1f, shakeDuration = 0.1f;
  int carsWrecked = 0;                 // by this missile, over the race

  // A car of the target layer was touched: wreck its group unless it is already wrecked.
  void explodeCar(eng::GameObject* col);
  void hide();

  void awake() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;

 private:
  void touched(eng::GameObject* o);
};
