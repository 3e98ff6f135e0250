// Coins. A row of coins (coinsParentScript on the row's root) jumps 200 units ahead onto a
// random x whenever the rider is 20 units past it, until it lies beyond the level's checkpoint.
// Each coin (coinManager) pays 10 to the race's score and cash, and flies to the bike's coin
// point "CoinLocation" while the magnet works.
//
// A row:   row (coinsParentScript) > coin holder > [0] collect sparkle, [1] coin (coinManager)
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace eng {
struct AudioClip;
class AudioSource;
class MeshRenderer;
}  // namespace eng

class coinsParentScript : public eng::Component {
 public:
  ENG_COMPONENT(coinsParentScript)
  coinsParentScript();

  static constexpr float kStep = 200;    // units ahead a row recycles
  static constexpr float kPassed = 20;   // the rider this far past the row recycles it

  bool resetChild = false;               // the row's coins reset themselves (for 1 s)
  float upperRange = 4.11f, lowerRange = 1.46f;  // the row's x range
  eng::Ref<eng::GameObject> levelClearCheckPoint;  // rows beyond it are switched off
  float xValue = 0;

  void resetOff();

  void update() override;
};

class coinManager : public eng::Component {
 public:
  ENG_COMPONENT(coinManager)
  coinManager();

  static constexpr int kPays = 10;        // to each of the four score and cash values
  static constexpr float kReach = 15;     // the magnet pulls coins this close ahead
  static constexpr float kPull = 4;       // pull rate (x reach / distance, per second)

  const eng::AudioClip* coinSound = nullptr;
  eng::Ref<eng::GameObject> collectEffect;  // the holder's first child
  bool animationOnce = true;                // can be collected
  coinsParentScript* parentScript = nullptr;
  eng::Ref<eng::GameObject> player;         // the bike's coin point "CoinLocation"
  eng::MeshRenderer* itself = nullptr;

  void hideEffect();

  void start() override;
  void update() override;
  void lateUpdate() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  eng::AudioSource* audio_ = nullptr;
};
