// The level enemies against the harley: its fat rider is seen as rider 3, the enemies' fire and
// the gangsters throw him off unless the shield takes it, and what they pay goes to his score.
#include "enemies/enemy_fixture.h"
#include "game/combat/gangsters.h"
#include "game/combat/helicopter.h"
#include "game/combat/jeepControl.h"
#include "game/combat/missileStrike.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/turnLevelcontrols.h"

#include <functional>
#include <vector>

namespace enemytest {
namespace {

// The fixture puts the harley in play through the static bikeCount, and harleyRace() starts a
// level with it, holds the bike and keeps the fat rider's turnLevelcontrols in fat. The first test
// walks a table of threats: a new race for each row, one threat set off close to the bike, then
// frames until the rider is thrown or the shield changes. The second skips the waiting and calls
// the launcher and a gangster directly, to see whose crash flag they read and whose score they
// pay. Shield, death flags and score are statics, so they are reset or compared as differences.
class HarleyEnemies : public EnemyFixture {
 protected:
  turnLevelcontrols* fat = nullptr;

  void SetUp() override {
    EnemyFixture::SetUp();
    // Has to be set before a race starts, since harleyRace() expects the fat rider active under
    // the bike. It is static, so TearDown puts it back to 1 for the tests that follow.
    bikeSelection::bikeCount = 2;
  }
  void TearDown() override {
    bikeSelection::bikeCount = 1;
    EnemyFixture::TearDown();
  }
  void harleyRace(int level) {
    race(level);
    clearTraffic();
    holdBike();
    eng::Transform* t = bikeObj->transform().find("playerFatguy");
    ASSERT_NE(t, nullptr);
    fat = t->gameObject()->getComponent<turnLevelcontrols>();
    ASSERT_NE(fat, nullptr);
    ASSERT_TRUE(t->gameObject()->activeInHierarchy());
  }
  // Two classes each keep their own static death flag; either one counts as thrown off.
  bool thrownOff() const { return turnLevelcontrols::isdead || heavyBikeTurns::isdead; }
};

TEST_F(HarleyEnemies, EnemyFireAndGangstersThrowTheHarleyOffUnlessTheShieldTakesIt) {
  using Fire = std::function<void()>;
  const Fire rocket = [this] {
    const eng::Vec3 me = bikePos();
    eng::GameObject* r = engine->instantiate("jeepRocket", {me.x, 0.6f, me.z + 6}, eng::Quat{});
    r->transform().lookAt(me + eng::Vec3{0, 0.6f, 0});  // no aiming error
  };
  const Fire missile = [this] {
    engine->instantiate("heliMissile", bikePos() + eng::Vec3{0, 1.5f, 12}, eng::Quat{});
  };
  // The bomb is not instantiated: the strike's own missile1 is moved over the bike first and only
  // then switched on, so it starts from the right place.
  const Fire bomb = [this] {
    MissileFire* strike = find<MissileFire>();
    eng::GameObject* holder = strike->missile1.get();
    holder->transform().setPosition(bikePos() + eng::Vec3{0, 0.135f, 0.3f});
    holder->setActive(true);
  };
  const Fire gangster = [this] {
    std::vector<gangsters*> all;
    engine->findObjectsOfType<gangsters>(all, true);
    all.front()->transform().setPosition(bikePos() + eng::Vec3{0, 0, 0.4f});
  };
  const struct {
    const char* name;
    int level;
    Fire fire;
    bool shield;
    bool thrown;
  } cases[] = {
      {"jeep rocket", 8, rocket, false, true},
      {"jeep rocket on the shield", 8, rocket, true, false},
      {"helicopter missile", 15, missile, false, true},
      {"helicopter missile on the shield", 15, missile, true, false},
      {"bomb", 16, bomb, false, true},
      {"gangster", 6, gangster, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harleyRace(c.level);
    heavyBikeTurns::shieldOn = false;
    if (c.shield) bike->turnShieldOn();
    c.fire();
    // Ends early once the rider is thrown or the shield differs from how the row set it. With a
    // shield, true turning false stops the loop; without one it stays false and only the throw
    // stops it. A threat that never arrives uses up the 150 frames and fails the checks below.
    for (int i = 0; i < 150 && !thrownOff() && heavyBikeTurns::shieldOn == c.shield; ++i) frames(1);
    EXPECT_EQ(thrownOff(), c.thrown);
    if (c.shield) {
      EXPECT_FALSE(heavyBikeTurns::shieldOn) << "the shield took it";
    }
  }
}

TEST_F(HarleyEnemies, TheEnemiesReadTheFatRiderAndPayHisScore) {
  // The launcher reads the harley's rider: none is fired while he is knocked down.
  harleyRace(8);
  Rocketshoot* launcher = find<Rocketshoot>();
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->levelID, 3);
  // Only the fat rider's flag is raised, so a launcher that read another rider would fire here.
  fat->crash = true;
  launcher->Shoot();
  EXPECT_EQ(launcher->shots, 0);
  EXPECT_TRUE(launcher->playerCrashed);
  fat->crash = false;
  launcher->Shoot();
  EXPECT_EQ(launcher->shots, 1);

  // A gangster shot dead pays the harley rider's score.
  harleyRace(6);
  std::vector<gangsters*> all;
  engine->findObjectsOfType<gangsters>(all, true);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front()->levelID, 0);
  const int before = turnLevelcontrols::score;
  all.front()->gangsterDeath();
  EXPECT_EQ(turnLevelcontrols::score, before + 50);
}

}  // namespace
}  // namespace enemytest
