// The development laser of the race scene: placed on the gun only in the development mode,
// where T is its key and not slow motion's.
#include "enemies/enemy_fixture.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/blastEffects.h"

namespace enemytest {
namespace {

class Laser : public EnemyFixture {
 protected:
  void TearDown() override {
    LaserScript::developmentMode = false;
    EnemyFixture::TearDown();
  }
  void holdFinger(bool down) {
    engine->stagedInput().touches.clear();
    if (!down) return;
    eng::Touch t;
    t.fingerId = 3;
    t.position = {20, 20};
    engine->stagedInput().touches.push_back(t);
  }
};

TEST_F(Laser, OnlyTheDevelopmentModePlacesItOnTheGunAndGivesItTheTKey) {
  for (const bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "development mode" : "play");
    LaserScript::developmentMode = dev;
    prefs.setInt("timers", 3);
    race(1);
    holdBike();
    LaserScript* laser = find<LaserScript>();
    key(eng::Key::T);
    if (!dev) {
      EXPECT_EQ(laser, nullptr);
      EXPECT_TRUE(PhycamViews::slowingDown);
      EXPECT_EQ(prefs.getInt("timers"), 2);
      continue;
    }
    ASSERT_NE(laser, nullptr);
    EXPECT_NE(laser->transform().parent()->gameObject()->name.find("Launcher"), std::string::npos);
    EXPECT_FALSE(PhycamViews::slowingDown);
    EXPECT_EQ(prefs.getInt("timers"), 3);
    ASSERT_NE(laser->line, nullptr);
    EXPECT_FALSE(laser->line->enabled());

    // A crate on the beam's line: the beam stops at it (not at the bike) and pushes it on.
    eng::GameObject* crate = engine->createObject("crate");
    crate->transform().setPosition(laser->transform().position() + laser->transform().forward() * 12.0f);
    crate->addComponent<eng::BoxCollider>()->setSize({1, 1, 1});
    auto* body = crate->addComponent<eng::RigidBody>();
    body->setUseGravity(false);
    frames(1);
    holdFinger(true);
    frames(3);
    EXPECT_TRUE(laser->line->enabled());
    EXPECT_TRUE(laser->lastHit == crate);
    EXPECT_GT(body->velocity().z, 0);
    EXPECT_NEAR(laser->line->transform().localScale().z, 11.5f, 0.6f);
    holdFinger(false);
    frames(2);
    EXPECT_FALSE(laser->line->enabled());
  }
}

}  // namespace
}  // namespace enemytest
