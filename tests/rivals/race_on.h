// One race on the real desert scene, ridden until steering is live, with handles on the left
// rival and the player's bike.
#pragma once

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "game/combat/knockOutControl.h"
#include "game/rider/bikeRider.h"
#include "game/rider/tiltControl.h"
#include "game/rivals/newLevelCrashed.h"
#include "game/rivals/newLevelHarley.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>

struct RaceOn {
  platform::TestServices services;
  eng::Engine engine;
  eng::GameObject* bike = nullptr;
  eng::RigidBody* bikeBody = nullptr;
  bikeRider* rider = nullptr;  // the riding one, on either bike
  eng::GameObject* left = nullptr;
  newLevelHarley* follow = nullptr;
  newLevelCrashed* hits = nullptr;
  knockOutControl* fighter = nullptr;
  eng::RigidBody* body = nullptr;

  // Loads the level and rides until steering is live (the rivals are following by then).
  void ride(int level = 1) {
    services.prefs.setInt("levels", level);
    eng::Random::seed(1);
    scenes::registerGameScenes(engine);
    platform::attachTo(engine);
    engine.scenes().load("desert");
    engine.tick(1.0f / 60.0f);  // the load, and the race flags reset by the new scene
    engine.tick(1.0f / 60.0f);
    for (int f = 0; f < 60 * 10 && !tiltControl::startTiltAfterCam; ++f) engine.tick(1.0f / 60.0f);
    ASSERT_TRUE(tiltControl::startTiltAfterCam);
    bike = engine.findWithTag("Player");
    left = engine.find("opponentFatguy left");
    ASSERT_TRUE(bike && left);
    bikeBody = bike->getComponent<eng::RigidBody>();
    rider = bike->getComponentInChildren<bikeRider>();
    follow = left->getComponent<newLevelHarley>();
    hits = left->getComponent<newLevelCrashed>();
    fighter = left->getComponentInChildren<knockOutControl>();
    body = left->getComponent<eng::RigidBody>();
    ASSERT_TRUE(bikeBody && rider && follow && hits && fighter && body && follow->wheel_r);
  }

  // The rival `dz` ahead of the player's bike (negative: behind), on its own lane.
  void placeRival(float dz) {
    const eng::Vec3 p = bike->transform().position();
    left->transform().setPosition({1.0f, left->transform().position().y, p.z + dz});
  }
  float torque() const { return follow->wheel_r->motorTorque; }
  float dz() const { return left->transform().position().z - bike->transform().position().z; }
};

