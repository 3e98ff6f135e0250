// The real bike and race interface on a bare road, with the weapon HUD and supply panels, two
// stand-in rivals (a box on layer 8 under a root named like a rival, with the hit handler), a
// booster double and an advert double.
#pragma once

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/combat/combatTargets.h"
#include "game/combat/weaponAI.h"
#include "game/rivals/newLevelCrashed.h"
#include "race/race_fixture.h"
#include "rider/fixture.h"
#include "scenes/desert_parts.h"

#include <string>

namespace combattest {

// Stands in for the pickup booster: counts the boosts it is asked to start.
class boostercollision : public eng::Component {
 public:
  ENG_COMPONENT(boostercollision)
  boostercollision() {
    defineOp("startBoost", [this] { ++started; });
  }
  int started = 0;
};

// A hunted car's mover on the car group.
class carMover : public eng::Component, public huntedCar {
 public:
  ENG_COMPONENT(carMover)
};

class CombatFixture : public ridertest::RaceFixture {
 protected:
  racetest::FakeAds ads;
  platform::Advertising* savedAds = nullptr;
  weaponAI* w = nullptr;
  eng::GameObject* left = nullptr;   // rival roots
  eng::GameObject* right = nullptr;
  boostercollision* booster = nullptr;

  void SetUp() override {
    ridertest::RaceFixture::SetUp();
    savedAds = platform::services().ads;
    platform::services().ads = &ads;
    eng::AudioListener::reset();
    prefs.setInt("ammos", 20);
    prefs.setInt("missile", 20);
    extraContent = [this](eng::Engine& e) {
      left = rival(e, "opponentTallguys left", 1.0f);
      right = rival(e, "opponentFatguy right", 4.7f);
      booster = e.createObject("boost pickup")->addComponent<boostercollision>();
      if (auto* steer = e.findObjectOfType<tiltControl>(true)) {
        steer->leftBike = left;
        steer->rightBike = right;
      }
      scenes::buildRaceInterface(e);
      scenes::buildWeaponHud(e);
      scenes::buildCameraHud(e);
    };
  }

  void TearDown() override {
    platform::services().ads = savedAds;
    eng::AudioListener::reset();
    ridertest::RaceFixture::TearDown();
  }

  static eng::GameObject* rival(eng::Engine& e, std::string name, float x) {
    eng::GameObject* root = e.createObject(std::move(name));
    root->transform().setPosition({x, 0, -1000});  // out of the way until a test places it
    root->addComponent<newLevelCrashed>();
    eng::GameObject* body = e.createObject("body", &root->transform());
    body->setLayer(8);
    body->addComponent<eng::BoxCollider>()->setSize({0.4f, 0.4f, 0.4f});
    body->transform().setLocalPosition({0, 0.8f, 0});
    return root;
  }

  // A race running past the opening move, with the weapons found.
  void race(int level = 1) {
    prefs.setInt("levels", level);
    startRacing();
    frames(1);  // the weapon HUD shows itself once the race runs
    w = weaponAI::instance;
    ASSERT_NE(w, nullptr);
  }

  void key(eng::Key k) {
    engine->stagedInput().press(k);
    frames(1);
    engine->stagedInput().release(k);
    frames(1);
  }

  bool tapButton(std::string_view nameOrOp) {
    for (eng::Button* b : eng::UiSystem::of(*engine).buttons())
      if (b->canInteract() && (b->gameObject()->name == nameOrOp || b->isBoundTo(nameOrOp)))
        return eng::UiSystem::of(*engine).press(b);
    return false;
  }

  static bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }

  eng::Vec3 bikePos() const { return bikeObj->transform().position(); }
};

}  // namespace combattest
