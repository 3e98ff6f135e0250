// The wide road's rival riders on the real race scene: what each member does differently from
// the others (lanes, following, the player-ahead rule, dodges, speed matching, getting up), and
// the endless road's rider.
#include "engine/animation.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rivals/rivalFamily.h"

#include "rivals/race_on.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct WideRoad : ::testing::Test, RaceOn {
  eng::WheelCollider wheel;

  // A rider of the wide road beside the player, with both rider models, started.
  template <class T>
  T* addRider(const char* name) {
    for (const char* tag : {"newLevelHurdle", "car"}) {  // the desert's own, out of the way
      std::vector<eng::GameObject*> found;
      engine.findAllWithTag(tag, found);
      for (eng::GameObject* o : found)
        if (o->name != "obstacle") o->setActive(false);
    }
    eng::GameObject* o = engine.createObject(name);
    const eng::Vec3 p = bike->transform().position();
    o->transform().setPosition({p.x, 0.1f, p.z});
    o->addComponent<eng::RigidBody>()->setKinematic(true);
    for (const char* model : {"opponentFatguy", "opponentTallguys"}) {
      auto* a = engine.createObject(model, &o->transform())->addComponent<eng::Animation>();
      a->addClip(eng::AnimationClip("race", 1, eng::WrapMode::Loop));
      a->addClip(eng::AnimationClip("death", 1, eng::WrapMode::Once));
    }
    T* r = o->addComponent<T>();
    r->wheel_r = &wheel;
    engine.tick(1.0f / 60.0f);
    return r;
  }
  eng::Vec3 playerAt() const { return bike->transform().position(); }
  eng::GameObject* obstacle(const char* tag, float x, float z) {
    eng::GameObject* o = engine.createObject("obstacle");
    o->tag = tag;
    o->transform().setPosition({x, 0.1f, z});
    return o;
  }
};

struct Member {
  const char* name;
  std::function<wideRoadRider*(WideRoad&)> make;
  float followAfter;
  bool follows;         // following once the start routine has run
  float fromX, fromDz;  // where the start routine puts it (x, z from the player)
  float parkX;          // resetPosition's lane
  float edgeX;          // isCrashed's lane and getting up
  const char* getUpModel;
  bool aheadRuleAtGap1;  // the player-ahead rule applies with only 1 between them
  float aheadDx;         // its lane minus the player's x from the player-ahead rule
  const char* dodgeTag;
  float passAt;
  bool dodgesAt2_8;      // an obstacle 2.8 across is still dodged
};

const Member kMembers[] = {
    {"level1Harley, right", [](WideRoad& w) -> wideRoadRider* {
       auto* r = w.addRider<level1Harley>("wide right");
       r->isleft = 0, r->intendedxPosition = 6, r->extendedxPosition = 7.5f;
       return r;
     }, 2, true, 6, 50, 7.5f, 7.5f, "opponentFatguy", false, -2.25f, "newLevelHurdle", 2.5f, true},
    {"level1Harley, left, tall", [](WideRoad& w) -> wideRoadRider* {
       auto* r = w.addRider<level1Harley>("wide left");
       r->isleft = 1, r->oppoBikeID = 1, r->intendedxPosition = -1, r->extendedxPosition = -2.5f;
       return r;
     }, 2, false, NAN, -200, -2.5f, -2.5f, "opponentTallguys", true, 2.25f, "newLevelHurdle", 2.5f, true},
    {"followPlayer", [](WideRoad& w) -> wideRoadRider* {
       auto* r = w.addRider<followPlayer>("chaser");
       r->originlaXPosition = 3;
       return r;
     }, 5, true, 3, -400, -5, 3, "opponentFatguy", false, -2.25f, "car", 2.25f, false},
    {"newlevelHeavy", [](WideRoad& w) -> wideRoadRider* { return w.addRider<newlevelHeavy>("heavy"); },
     2, true, 8.5f, -5, 8.5f, 8.5f, "opponentTallguys", false, -2.25f, "newLevelHurdle", 2.5f, true},
};

TEST_F(WideRoad, EachMemberKeepsItsOwnLanesAndRules) {
  ride();
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    // Its obstacles are looked for among those on the road when it starts.
    eng::GameObject* near = obstacle(m.dodgeTag, 0, 0);
    eng::GameObject* far = obstacle(m.dodgeTag, 0, 0);
    wideRoadRider* r = m.make(*this);
    near->setActive(false);
    far->setActive(false);
    eng::Transform& t = r->transform();

    // The start routine: where it rides from, and when.
    const double t0 = eng::Time::timeAsDouble();
    for (float z = t.position().z; std::abs(t.position().z - z) < 3 && eng::Time::timeAsDouble() - t0 < 6;) {
      z = t.position().z;  // a jump, not the ride
      engine.tick(1.0f / 60.0f);
    }
    EXPECT_NEAR(eng::Time::timeAsDouble() - t0, m.followAfter - 1.0 / 60, 0.05);
    EXPECT_EQ(r->FollowPlayer, m.follows);
    EXPECT_NEAR(t.position().z - playerAt().z, m.fromDz, 1.5f);
    if (!std::isnan(m.fromX)) {
      EXPECT_NEAR(t.position().x, m.fromX, 0.5f);
    }

    // The player straight ahead, 1 on: only the member without a gap test moves over.
    r->FollowPlayer = true;
    r->avoidCar = false;
    r->playerAhead = true;
    const eng::Vec3 p = playerAt();
    t.setPosition({p.x, 0.1f, p.z - 1});
    r->xPosition = 100;
    r->update();
    if (m.aheadRuleAtGap1) EXPECT_NEAR(r->xPosition, p.x + m.aheadDx, 1e-3f);
    else EXPECT_FLOAT_EQ(r->xPosition, 100);
    t.setPosition({p.x, 0.1f, p.z - 5});
    r->update();
    EXPECT_NEAR(r->xPosition, p.x + m.aheadDx, 1e-3f);
    r->playerAhead = false;

    // Parking behind the player, the lane after a knock-out.
    r->resetPosition();
    EXPECT_FLOAT_EQ(t.position().x, m.parkX);
    EXPECT_NEAR(t.position().z - playerAt().z, -100, 1e-3f);
    r->isCrashed = true;
    r->update();
    EXPECT_FLOAT_EQ(t.position().x, m.edgeX);

    // Its own obstacles, 1 and 2.8 to its left, 10 ahead of it: passed on the right.
    for (float dx : {1.0f, 2.8f}) {
      r->avoidCar = false;
      const eng::Vec3 at{playerAt().x + 40, 0.1f, playerAt().z - 20};
      t.setPosition(at);
      r->xPosition = at.x;  // nothing to ease towards before the dodge
      eng::GameObject* o = dx < 2 ? near : far;
      o->transform().setPosition({at.x - dx, 0.1f, at.z + 10});
      o->setActive(true);
      r->update();
      const bool dodged = dx < 2 || m.dodgesAt2_8;
      EXPECT_NEAR(r->xPosition, dodged ? at.x - dx + m.passAt : at.x, 1e-3f) << dx;
      o->setActive(false);
    }
    r->avoidCar = false;

    // A car knocks it down; getting up puts it 20 further on, on its edge lane, racing again.
    eng::Collision hit;
    hit.gameObject = obstacle("car", 100, 0);
    r->onCollisionEnter(hit);
    EXPECT_TRUE(r->itselfCrashed);
    EXPECT_TRUE(r->isInvoking("setPos"));
    const float z = t.position().z;
    r->setPos();
    EXPECT_FALSE(r->itselfCrashed);
    EXPECT_NEAR(t.position().z - z, 20, 1e-3f);
    EXPECT_FLOAT_EQ(r->xPosition, m.edgeX);
    EXPECT_TRUE(t.find(m.getUpModel)->gameObject()->getComponent<eng::Animation>()->isPlaying("race"));
    r->gameObject()->setActive(false);
  }
}

// The wide road's riders fall in level with the player only within 0.25 (the career's 0.32).
TEST_F(WideRoad, SnapsLevelOnlyWithinAQuarter) {
  ride();
  auto* r = addRider<newlevelHeavy>("heavy");
  r->FollowPlayer = true;
  r->flag = true;
  for (auto [ahead, snapped] : {std::pair{0.2f, true}, {0.3f, false}}) {
    SCOPED_TRACE(ahead);
    const eng::Vec3 p = playerAt();
    r->transform().setPosition({8.5f, 0.1f, p.z + ahead});
    r->adopt_player_speed();
    EXPECT_NEAR(r->transform().position().z - p.z, snapped ? 0 : ahead, 1e-4f);
  }
}

TEST_F(WideRoad, TheEndlessRiderOnlyKeepsPace) {
  ride();
  auto* r = addRider<enemy_movement>("heavybike endless");
  EXPECT_EQ(r->oppoBikeNo, 1);
  EXPECT_FLOAT_EQ(r->player_patchup_speed, 0.7f);
  eng::Transform& t = r->transform();
  const eng::Vec3 p = playerAt();

  // Any distance behind: +6 a frame, with no gate.
  t.setPosition({0, 0.1f, p.z - 1});
  wheel.motorTorque = 10;
  r->update();
  EXPECT_FLOAT_EQ(wheel.motorTorque, 16);
  // Ahead: matched, and held on its lane at -3.8.
  t.setPosition({2, 0.1f, p.z + 5});
  r->update();
  EXPECT_FLOAT_EQ(t.position().x, enemy_movement::kLane);

  // A car knocks it down: no torque until it gets up 20 further on.
  eng::GameObject* car = obstacle("car", 100, 0);
  eng::Collision hit;
  hit.gameObject = car;
  r->onCollisionEnter(hit);
  wheel.motorTorque = 40;
  r->update();
  EXPECT_FLOAT_EQ(wheel.motorTorque, 0);
  const float z = t.position().z;
  r->setPos();
  EXPECT_NEAR(t.position().z - z, 20, 1e-3f);
  EXPECT_TRUE(t.find("opponentTallguys")->gameObject()->getComponent<eng::Animation>()->isPlaying("race"));

  // Parked 100 behind on whatever lane it rides.
  t.setPosition({-3, 0.1f, p.z});
  r->resetPosition();
  EXPECT_FLOAT_EQ(t.position().x, -3);
  EXPECT_NEAR(t.position().z - playerAt().z, -100, 1e-3f);
  EXPECT_FLOAT_EQ(wheel.brakeTorque, 1000);
}

}  // namespace
