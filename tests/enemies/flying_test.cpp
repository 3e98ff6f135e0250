// What flies: the player's missile against the hunted cars, the helicopter and its missiles,
// the bomb strike, and the blast effects.
#include "enemies/enemy_fixture.h"
#include "engine/graphics.h"
#include "game/cameras/camShake.h"
#include "game/combat/blastEffects.h"
#include "game/combat/helicopter.h"
#include "game/combat/huntedCars.h"
#include "game/world/laneTraffic.h"
#include "game/combat/missileScript.h"
#include "game/combat/missileStrike.h"
#include "game/rider/playerHealthBar.h"

#include <vector>

namespace enemytest {
namespace {

// Each test builds a race with race(level), holds the bike still, places cars, missiles or bombs
// at chosen distances and steps the clock. It then reads the counters and flags the game scripts
// keep. Waits are mostly worked out from speed and distance, so an outcome is checked shortly
// before and shortly after it is due. The two fixtures further down add the helicopter and the
// bomb strike, and look their scripts up again after each race because a new race builds new
// objects.
class Flying : public EnemyFixture {
 protected:
  // The lane cars of the race (the targets on the car hunt).
  std::vector<startMove*> cars() const {
    // The second argument takes in inactive objects, so cars that are switched off are counted and
    // moved as well.
    std::vector<startMove*> all;
    engine->findObjectsOfType<startMove>(all, true);
    return all;
  }
  // Launches the player's missile from the bike, as the missile attack does.
  missileScript* launch() {
    // The weapons keep one rocket and switch it on for a shot, so the tests ask whether it is
    // active, not whether it exists.
    eng::GameObject* r = w->rocket.get();
    r->setActive(true);
    r->transform().setPosition(bikePos() + eng::Vec3{0, 0.5f, 0.1f});
    // A static flag shared by every missile script, so it is raised for each launch and not left
    // to what an earlier test did.
    missileScript::_enabled = true;
    return r->getComponent<missileScript>();
  }
};

TEST_F(Flying, OnTheHuntLevelsTheLaneCarsAreTheTargets) {
  const struct {
    int level;
    int goal;
    bool targets;
  } cases[] = {{13, 10, true}, {14, 15, true}, {12, 0, false}, {10, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    race(c.level);
    // Despite its name the counter holds the cars still to be wrecked: it starts at the goal and
    // goes down by one with each wreck.
    EXPECT_EQ(weaponAI::noOfCarsHit, c.goal);
    std::vector<eng::GameObject*> tagged;
    engine->findAllWithTag("newLevelHurdle", tagged);
    size_t hunted = 0;
    // The tag alone does not make a target; huntedCarOf decides for each tagged object.
    for (eng::GameObject* o : tagged) hunted += combat::huntedCarOf(o) ? 1 : 0;
    if (c.targets) {
      EXPECT_GT(static_cast<int>(hunted), c.goal);  // more cars than the hunt asks for
      // Equal counts mean no lane car is left out of the hunt, the inactive ones included.
      EXPECT_EQ(hunted, cars().size());
    } else {
      EXPECT_EQ(hunted, 0u);
    }
  }
}

TEST_F(Flying, TheMissileWrecksTheFirstCarItTouchesAndPassesAWreck) {
  race(13);
  holdBike();
  std::vector<startMove*> all = cars();
  ASSERT_GE(all.size(), 2u);
  const eng::Vec3 me = bikePos();
  startMove* wrecked = all[0];
  startMove* next = all[1];
  // Set by hand, this makes the car a wreck from the start without taking it off the count, so 10
  // are still to go.
  wrecked->missileHit = true;
  wrecked->transform().setPosition({me.x, 0, me.z + 10});
  // The missile covers about 15 units in the first 0.5 s, past the wreck at 10, and about 42 by
  // 1.4 s, past this car at 40. Both waits end before the two seconds after which a missile is put
  // away anyway.
  next->transform().setPosition({me.x, 0, me.z + 40});
  missileScript* m = launch();
  // At 30 units a second it reaches the wreck after a third of a second and flies on.
  gameSeconds(0.5f);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  EXPECT_EQ(weaponAI::noOfCarsHit, 10);
  gameSeconds(0.9f);
  EXPECT_TRUE(next->missileHit);
  EXPECT_EQ(weaponAI::noOfCarsHit, 9);
  EXPECT_FALSE(m->gameObject()->activeSelf());  // put away at once
  EXPECT_TRUE(next->gameObject()->child(1)->activeSelf());   // the wreck
  EXPECT_FALSE(next->gameObject()->child(0)->activeSelf());  // the car
  EXPECT_TRUE(find<camShake>()->shaking());
}

TEST_F(Flying, AMissileThatMeetsNothingIsPutAwayAfterTwoSeconds) {
  race(13);
  holdBike();
  // Far out of reach: in its two seconds the missile flies about 60 units.
  for (startMove* t : cars()) t->transform().setPosition({0, 0, 5000});
  missileScript* m = launch();
  // The checks at 1.9 and 2.1 s stand on either side of the two-second limit.
  gameSeconds(1.9f);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  gameSeconds(0.2f);
  EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_EQ(weaponAI::noOfCarsHit, 10);
}

// ---- The helicopter ---------------------------------------------------------------------------

class Heli : public Flying {
 protected:
  // Both belong to the current race and are found afresh by heliRace; pointers from an earlier
  // race must not be used.
  heliControls* heli = nullptr;
  heliMissileShoot* pod = nullptr;
  void heliRace(int level) {
    race(level);
    clearTraffic();
    heli = find<heliControls>();
    pod = find<heliMissileShoot>();
    ASSERT_NE(heli, nullptr);
    ASSERT_NE(pod, nullptr);
  }
  // Its missiles are taken away as they leave: the player is not the point of these tests.
  void dropMissiles() {
    std::vector<eng::GameObject*> flying;
    engine->findAllWithTag("rocket", flying);
    for (eng::GameObject* m : flying) engine->destroy(m);
  }
  void secondsWithoutMissiles(float s) {
    // Missiles are removed after every single frame, so none has time to cross the gap to the
    // bike. Sixty frames make a second.
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      frames(1);
      dropMissiles();
    }
  }
};

TEST_F(Heli, ItHoversFiftyAheadInsideTheRoadAndFiresOneSecondAfterEachFourSecondCycle) {
  heliRace(15);
  holdBike();
  for (int i = 0; i < 60 * 9; ++i) {
    frames(1);
    dropMissiles();
    // An assertion that ends the test, so a helicopter out of place is reported once and not for
    // each of the 540 frames.
    ASSERT_NEAR(heli->transform().position().z - bikePos().z, 50, 1);
    const float x = heli->transform().position().x;
    ASSERT_TRUE(x > 1.0f && x < 4.5f) << x;
  }
  // Cycles end at 4 and 8 s; each missile leaves 1 s later.
  EXPECT_EQ(pod->shots, 1);
  // The second missile is due at 9 s, just where the loop above stops. Another 66 frames, 1.1 s,
  // go clearly past it, and the third is not due before 13 s.
  for (int i = 0; i < 66; ++i) {
    frames(1);
    dropMissiles();
  }
  EXPECT_EQ(pod->shots, 2);
}

TEST_F(Heli, AfterARevivalItHoldsFireForThreeCycles) {
  heliRace(15);
  holdBike();
  // The first missile leaves at 5 s, so 5.2 s holds exactly one shot.
  secondsWithoutMissiles(5.2f);
  ASSERT_EQ(pod->shots, 1);
  pod->revive();  // what the revival calls by name
  // This brings the clock to 16.7 s. Without the revival, missiles would have left at 9 and 13 s.
  secondsWithoutMissiles(11.5f);
  EXPECT_EQ(pod->shots, 1);
  // The flag is already down again before the next missile leaves.
  EXPECT_FALSE(heliControls::revive);
  // At 21.7 s one more missile has gone, so the pause ends by itself and firing goes on at one
  // shot a cycle.
  secondsWithoutMissiles(5);
  EXPECT_EQ(pod->shots, 2);
}

TEST_F(Heli, ItsMissilesFlyAtTheLevelsSpeedAndHomeOnlyBriefly) {
  const struct {
    int level;
    float speed, homing;
  } cases[] = {{15, 40, 0.75f}, {16, 80, 0.35f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    heliRace(c.level);
    holdBike();
    // Sixty units out, it cannot arrive while the homing is checked: 0.8 s at 40 units a second
    // and 0.4 s at 80 both make 32 units.
    eng::GameObject* m = engine->instantiate("heliMissile", bikePos() + eng::Vec3{0, 5, 60}, eng::Quat{});
    frames(1);
    auto* s = m->getComponent<heliMissileScript>();
    EXPECT_FLOAT_EQ(s->speed, c.speed);
    EXPECT_TRUE(s->follow);
    // The two looks fall 0.05 s before and after the end of homing: 0.70 and 0.80 s on level 15,
    // 0.30 and 0.40 s on level 16.
    gameSeconds(c.homing - 0.05f);
    EXPECT_TRUE(s->follow);
    gameSeconds(0.1f);
    EXPECT_FALSE(s->follow);
  }
}

TEST_F(Heli, AMissileThatReachesThePlayerBlowsUpOnHimAndTakesTheShield) {
  heliRace(15);
  holdBike();
  // The shield flag is static and may be left over from before, so it is cleared first and the
  // shield is then raised through the bike's own method.
  heavyBikeTurns::shieldOn = false;
  bike->turnShieldOn();
  eng::GameObject* m = engine->instantiate("heliMissile", bikePos() + eng::Vec3{0, 1.5f, 12}, eng::Quat{});
  // A Ref turns false when its object is destroyed, so the loop below can stop without touching a
  // missile that is gone.
  eng::Ref<heliMissileScript> s = m->getComponent<heliMissileScript>();
  // Twelve units at 40 a second take about 0.3 s; the limit of 60 frames only keeps a miss from
  // looping forever.
  for (int i = 0; i < 60 && s && !s->bombHit; ++i) frames(1);
  // Tells a hit from a missile that vanished, and must hold before m is used again below.
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->bombHit);
  EXPECT_FALSE(m->child(0)->activeSelf());  // its body
  EXPECT_TRUE(s->explotion->activeInHierarchy());
  EXPECT_FALSE(heavyBikeTurns::shieldOn);   // a missile takes the whole shield
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
}

// ---- The bomb strike --------------------------------------------------------------------------

class Strike : public Flying {
 protected:
  // Stays null on a level without a strike, which the first test relies on, so strikeRace does not
  // assert it.
  MissileFire* strike = nullptr;
  void strikeRace(int level = 16) {
    race(level);
    clearTraffic();
    strike = find<MissileFire>();
  }
  // Rides from `left` units before the finish for `units`, the bike held at each step.
  void ride(float left, float units) {
    // Turns the distance left into a road position. The finish is level 16's, the level strikeRace
    // loads by default.
    const float from = playerHealthBar::finishZ(16) - left;
    // Both ends are included, so `units` of 0 still makes one step. Each step is five units and
    // one frame, which gives the strike a chance to act at each position.
    for (float d = 0; d <= units; d += 5) holdBikeAt(from + d);
  }
};

TEST_F(Strike, OnlyLevelSixteenHasIt) {
  strikeRace(15);
  EXPECT_EQ(strike, nullptr);
  strikeRace(16);
  ASSERT_NE(strike, nullptr);
  EXPECT_TRUE(strike->enabled());
}

TEST_F(Strike, BombsFallEveryHundredUnitsThenEveryFiftyFrom1200Left) {
  strikeRace();
  ride(1500, 0);
  strike->lastPos = strike->z;  // the next step strikes
  int before = strike->strikes;
  // Ends with 1295 units left, still short of the point where the spacing changes.
  ride(1495, 200);
  EXPECT_EQ(strike->strikes - before, 3);  // at 0, 100 and 200
  EXPECT_EQ(strike->minDistance, 100);
  ride(1200, 0);
  strike->lastPos = strike->z;
  // Read again here because the move to 1200 left may itself have set off a strike.
  before = strike->strikes;
  // Ends with 1045 left, before the pairs that are expected at 900.
  ride(1195, 150);
  EXPECT_EQ(strike->strikes - before, 4);  // at 0, 50, 100 and 150
  EXPECT_EQ(strike->minDistance, 50);
  const eng::Vec3 bomb = strike->missile1->transform().position();
  // The bomb is placed about 30 units ahead of the bike; the tolerance leaves room for one
  // five-unit step.
  EXPECT_NEAR(bomb.z, bikePos().z - 5 + 30, 5.1f);
  EXPECT_TRUE(bomb.x >= 1.2f && bomb.x <= 4.3f);
}

TEST_F(Strike, With900LeftTwoBombsLandSideBySideAndNoneNearTheFinish) {
  strikeRace();
  ride(900, 0);
  strike->lastPos = strike->z;
  const int before = strike->strikes;
  ride(895, 0);
  // A single step raises the count by two: it counts bombs, not the moments they are dropped.
  EXPECT_EQ(strike->strikes - before, 2);
  const float x1 = strike->missile1->transform().position().x, x2 = strike->missile2->transform().position().x;
  // The two ranges do not overlap, 1.2 to 2.7 and 2.85 to 4.3, so the bombs cannot land on the
  // same spot.
  EXPECT_TRUE(x2 >= 1.2f && x2 <= 2.7f) << x2;
  EXPECT_TRUE(x1 >= 2.85f && x1 <= 4.3f) << x1;
  // 30 units from the finish marker: no more.
  finish->transform().setPosition({2.85f, 0, bikePos().z + 30});
  // Makes a strike due again, so that its absence below comes from the nearby finish and not from
  // the spacing.
  strike->lastPos = strike->z;
  const int near = strike->strikes;
  ride(890, 20);
  EXPECT_EQ(strike->strikes, near);
}

TEST_F(Strike, ABombFallsBurstsAtTheRoadSinksAndFreesItsHolder) {
  strikeRace();
  holdBike();
  // The holder is what the strike places and switches on; the bomb is a child that falls inside
  // it.
  eng::GameObject* holder = strike->missile1.get();
  auto* bomb = holder->getComponentInChildren<missileRocket>(true);
  ASSERT_NE(bomb, nullptr);
  // Kept in the holder's space, because the bomb must return here wherever the holder was put.
  const eng::Vec3 start = bomb->transform().localPosition();
  holder->transform().setPosition({1.2f, 0.135f, bikePos().z + 200});
  holder->setActive(true);
  frames(1);
  gameSeconds(0.5f);
  // Half a second makes 3 units; asking for 2.5 leaves some slack.
  EXPECT_LT(bomb->transform().localPosition().y, start.y - 2.5f);  // 6 units a second, downwards
  while (bomb->transform().position().y > 0.35f) frames(1);
  // The loop stops once the bomb is at 0.35 or lower; one more frame lets it react to that.
  frames(1);
  EXPECT_TRUE(bomb->bombHit);
  EXPECT_TRUE(bomb->explotion->activeSelf());
  EXPECT_TRUE(find<camShake>()->shaking());
  // Afterwards everything is as before the fall: holder off, blast off, bomb exactly at its start,
  // so the same bomb can be used for the next strike.
  gameSeconds(1);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(bomb->transform().localPosition(), start);
  EXPECT_FALSE(bomb->explotion->activeSelf());
}

// ---- Effects ----------------------------------------------------------------------------------

TEST_F(Flying, AFiredProjectileGoesAQuarterSecondAfterThePlayerPassesIt) {
  race(15);
  holdBike();
  // Six units to the side keeps it clear of the bike, and one unit ahead means it has not been
  // passed yet.
  eng::GameObject* m = engine->instantiate("heliMissile", bikePos() + eng::Vec3{6, 0, 1}, eng::Quat{});
  m->getComponent<heliMissileScript>()->setEnabled(false);  // standing still
  frames(2);
  EXPECT_TRUE(engine->find("heliMissile"));
  // Now half a unit behind the player. It is still there after 0.2 s and gone after 0.3, on either
  // side of the quarter second.
  m->transform().setPosition(bikePos() + eng::Vec3{6, 0, -0.5f});
  gameSeconds(0.2f);
  EXPECT_TRUE(engine->find("heliMissile"));
  gameSeconds(0.1f);
  // Looked up by name, since m may no longer point to a live object.
  EXPECT_FALSE(engine->find("heliMissile"));
}

TEST_F(Flying, ABlastsFireballSwellsAtOnceAndDiesAwayEachTimeItIsSetOff) {
  race(16);
  holdBike();
  missileRocket* bomb = find<missileRocket>();
  ASSERT_NE(bomb, nullptr);
  // The blast sits below the holder, and an object is active in the scene only if its parents are.
  bomb->transform().root()->gameObject()->setActive(true);  // its holder placed for a strike
  bomb->setEnabled(false);  // held up there: the blast is set off by hand
  eng::GameObject* blast = bomb->explotion.get();
  ASSERT_NE(blast, nullptr);
  fireballBurst* burst = blast->getComponent<fireballBurst>();
  ASSERT_NE(burst, nullptr);
  // The second round shows that the blast starts over, and does not stay at the zero size the
  // first one ended with.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    blast->setActive(false);
    blast->setActive(true);
    EXPECT_LT(burst->fireball->localScale().x, 0.5f);
    // kSwell is the share of the life spent growing, so this wait ends at about full size.
    gameSeconds(burst->life * fireballBurst::kSwell);
    EXPECT_GT(burst->fireball->localScale().x, 0.9f);
    // A whole further life goes past the end whatever the share is, so the size must be exactly
    // zero.
    gameSeconds(burst->life);
    EXPECT_FLOAT_EQ(burst->fireball->localScale().x, 0);
  }
}

TEST_F(Flying, AWreckComesApartIntoLooseBodiesThatSettle) {
  race(8);
  ExplosionOnContact* apart = find<ExplosionOnContact>();
  ASSERT_NE(apart, nullptr);
  // Switching the wreck on is what breaks it apart; the parts are looked at one frame later.
  apart->gameObject()->setActive(true);
  frames(1);
  ASSERT_FALSE(apart->ObjectsParts.empty());
  for (const auto& p : apart->ObjectsParts) {
    // Without a parent a part moves by its own body and no longer with the wreck.
    EXPECT_EQ(p->transform().parent(), nullptr);
    auto* b = p->getComponent<eng::RigidBody>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(b->mass(), apart->gMass);
    EXPECT_FALSE(b->isKinematic());
    // The box made with the wreck is solid now, as big as the part's mesh.
    auto* box = p->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isActiveAndEnabled());
    EXPECT_FALSE(box->isTrigger());
    EXPECT_EQ(box->size(), p->getComponent<eng::MeshRenderer>()->mesh.size);
  }
  gameSeconds(apart->DragChangeDelay + 0.05f);
  EXPECT_FLOAT_EQ(apart->ObjectsParts[0]->getComponent<eng::RigidBody>()->drag(), apart->PostExplosionDrag);
  // The drag goes through the parts in turn, one per delay: after two delays part 0 is back to
  // none and part 1 has it.
  gameSeconds(apart->DragChangeDelay);
  EXPECT_FLOAT_EQ(apart->ObjectsParts[0]->getComponent<eng::RigidBody>()->drag(), 0);
  EXPECT_FLOAT_EQ(apart->ObjectsParts[1]->getComponent<eng::RigidBody>()->drag(), apart->PostExplosionDrag);
}

TEST_F(Flying, DebrisIsFlungUpAndOut) {
  race(8);
  std::vector<missileHitEffect*> bits;
  engine->findObjectsOfType<missileHitEffect>(bits, true);
  ASSERT_FALSE(bits.empty());
  // The debris is flung as its parent is switched on; the speed is read before any frame, so
  // gravity has not changed it yet.
  bits[0]->gameObject()->transform().parent()->gameObject()->setActive(true);
  const eng::Vec3 v = bits[0]->getComponent<eng::RigidBody>()->velocity();
  EXPECT_TRUE(v.x >= 1 && v.x <= 3 && v.y >= 2 && v.y <= 5 && v.z >= 1 && v.z <= 3)
      << v.x << " " << v.y << " " << v.z;
}

TEST_F(Flying, TheLaserShowsWhileAFingerIsDownAfterTAndPushesWhatItHits) {
  race(1);
  holdBike();
  eng::GameObject* box = engine->createObject("crate");
  box->transform().setPosition(bikePos() + eng::Vec3{0, 1, 10});
  box->addComponent<eng::BoxCollider>();
  auto* rb = box->addComponent<eng::RigidBody>();
  // Without gravity the crate stays in the beam's path, level with the pointer and eight units
  // beyond it.
  rb->setUseGravity(false);
  eng::GameObject* pointer = engine->createObject("pointer");
  pointer->transform().setPosition(bikePos() + eng::Vec3{0, 1, 2});
  auto* laser = pointer->addComponent<LaserScript>();
  eng::GameObject* beam = engine->createObject("beam");
  laser->line = beam->addComponent<eng::MeshRenderer>(eng::Mesh::box({0.02f, 0.02f, 1}), nullptr);
  frames(1);
  EXPECT_FALSE(laser->line->enabled());
  // The key alone is not the whole condition: a finger must be down as well.
  key(eng::Key::T);
  eng::Touch t;
  t.fingerId = 7;
  t.position = {10, 10};
  // The touch stays staged until it is cleared below, so the finger is down for all three frames.
  engine->stagedInput().touches.push_back(t);
  frames(3);
  EXPECT_TRUE(laser->line->enabled());
  EXPECT_TRUE(laser->lastHit == box);
  EXPECT_GT(rb->velocity().z, 0);
  engine->stagedInput().touches.clear();
  frames(2);
  EXPECT_FALSE(laser->line->enabled());
}

}  // namespace
}  // namespace enemytest
