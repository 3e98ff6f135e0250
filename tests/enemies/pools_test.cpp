// The projectiles of the fights come from pools made with the scene: what is fired is a copy
// switched on where it leaves and switched off when it is done, armed afresh each time it flies,
// so firing makes and destroys no object.
#include "enemies/enemy_fixture.h"
#include "game/combat/WeaponLauncher.h"
#include "game/combat/helicopter.h"
#include "game/combat/jeepControl.h"
#include "game/combat/projectileMover.h"

#include <vector>

namespace enemytest {
namespace {

class Pools : public EnemyFixture {
 protected:
  std::vector<eng::GameObject*> flying() const {
    std::vector<eng::GameObject*> out;
    engine->findAllWithTag("rocket", out);
    return out;
  }
};

TEST_F(Pools, ARocketThatMissedFliesAgainFromThePoolAndTheOldestStartsOverWhenAllAreOut) {
  race(8);
  clearTraffic();
  holdBike();
  Rocketshoot* launcher = find<Rocketshoot>();
  ASSERT_NE(launcher, nullptr);
  combat::ProjectilePool& pool = launcher->rockets;
  gameSeconds(combat::ProjectilePool::kFillAfter);  // made a second into the race
  ASSERT_EQ(pool.size(), Rocketshoot::kRockets);
  EXPECT_EQ(pool.out(), 0);
  const size_t objects = engine->objectCount();

  // Each one fired just past the player has missed: it is put away and pays, and the next
  // copy (the first one again after a round) does the same.
  const eng::Vec3 me = bikePos();
  heavyBikeTurns::score = 0;
  for (int shot = 0; shot < 2 * Rocketshoot::kRockets; ++shot) {
    SCOPED_TRACE(shot);
    eng::GameObject* r = pool.take(*engine, me + eng::Vec3{3, 1, -0.6f}, eng::Quat{});
    ASSERT_NE(r, nullptr);
    frames(2);
    EXPECT_FALSE(r->activeSelf());
    EXPECT_EQ(heavyBikeTurns::score, 50 * (shot + 1));
  }
  EXPECT_EQ(engine->objectCount(), objects);

  // All out at once: one more starts the first over, re-armed where it is fired.
  std::vector<eng::GameObject*> out;
  for (int i = 0; i < Rocketshoot::kRockets; ++i)
    out.push_back(pool.take(*engine, me + eng::Vec3{3, 1, 60.0f + 5 * i}, eng::Quat{}));
  EXPECT_EQ(pool.out(), Rocketshoot::kRockets);
  eng::GameObject* again = pool.take(*engine, me + eng::Vec3{3, 1, 90}, eng::Quat{});
  EXPECT_EQ(again, out.front());
  EXPECT_NEAR(again->transform().position().z, me.z + 90, 0.01f);
  frames(6);
  EXPECT_NEAR(again->transform().position().z, me.z + 85, 0.2f);  // at the player, 50 a second
  EXPECT_EQ(engine->objectCount(), objects);
}

TEST_F(Pools, AMissileThatBlewUpOnThePlayerComesBackWhole) {
  race(15);
  clearTraffic();
  holdBike();
  heliMissileShoot* pod = find<heliMissileShoot>();
  ASSERT_NE(pod, nullptr);
  gameSeconds(combat::ProjectilePool::kFillAfter);
  ASSERT_EQ(pod->missiles.size(), heliMissileShoot::kMissiles);
  heavyBikeTurns::shieldOn = false;
  bike->turnShieldOn();
  const size_t objects = engine->objectCount();

  eng::GameObject* m = pod->missiles.take(*engine, bikePos() + eng::Vec3{0, 1.5f, 12}, eng::Quat{});
  ASSERT_NE(m, nullptr);
  auto* s = m->getComponent<heliMissileScript>();
  for (int i = 0; i < 60 && !s->bombHit; ++i) frames(1);
  ASSERT_TRUE(s->bombHit);
  eng::GameObject* blast = s->explotion.get();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform().parent(), nullptr);  // left where it went off
  EXPECT_FALSE(m->child(0)->activeSelf());

  // The player rides past it: it and its blast are put away a quarter second later.
  holdBikeAt(m->transform().position().z + 2);
  gameSeconds(0.3f);
  EXPECT_FALSE(m->activeSelf());
  EXPECT_FALSE(blast->activeSelf());

  // Every copy fired in turn: the one that blew up flies again with its body and its blast.
  eng::GameObject* back = nullptr;
  for (int i = 0; i < heliMissileShoot::kMissiles && back != m; ++i)
    back = pod->missiles.take(*engine, bikePos() + eng::Vec3{0, 5, 60}, eng::Quat{});
  ASSERT_EQ(back, m);
  EXPECT_FALSE(s->bombHit);
  EXPECT_TRUE(s->follow);
  EXPECT_TRUE(m->child(0)->activeSelf());
  EXPECT_EQ(blast->transform().parent(), &m->transform());
  EXPECT_FALSE(blast->activeSelf());
  const float z0 = m->transform().position().z;
  frames(6);
  EXPECT_LT(m->transform().position().z, z0 - 3);  // 40 units a second toward the player
  EXPECT_EQ(engine->objectCount(), objects);
}

TEST_F(Pools, GunShotsThrowPooledBulletsFlashesAndCasesThatGoAfterTheirTime) {
  race(1);
  holdBike();
  WeaponLauncher* gun = w->shotgunControl;
  ASSERT_NE(gun, nullptr);
  prefs.setInt("ammos", 50);
  const size_t objects = engine->objectCount();
  for (int shot = 0; shot < 6; ++shot) {
    gun->Shoot();
    gameSeconds(0.25f);
  }
  EXPECT_EQ(gun->shotsFired(), 6);
  EXPECT_EQ(engine->objectCount(), objects);
  // Everything thrown has gone a second after the last shot.
  gameSeconds(1);
  std::vector<projectileMover*> movers;
  engine->findObjectsOfType<projectileMover>(movers);
  EXPECT_TRUE(movers.empty());
  std::vector<projectileMover*> all;
  engine->findObjectsOfType<projectileMover>(all, true);
  EXPECT_GE(all.size(), static_cast<size_t>(gun->NumBullet * gun->shotsInFlight(gun->MissileLifeTime)));
}

}  // namespace
}  // namespace enemytest
