// The player's weapons in a real race: melee swings and their hits, gun shots and what they
// reach, the car hunt, the missile, and the keyboard shortcuts.
#include "combat/combat_fixture.h"
#include "game/combat/WeaponLauncher.h"
#include "game/combat/missileScript.h"
#include "game/combat/scorePopupText.h"

#include <vector>

namespace combattest {
namespace {

class Weapons : public CombatFixture {
 protected:
  // Holds the bike still so that rays and targets can be placed around it.
  void holdBike() {
    body->setConstraints(eng::kFreezeAll);
    body->setVelocity({0, 0, 0});
  }
  // A ray origin of the test's own, 0.3 above the top of the rival's box at (x, z).
  eng::GameObject* rayAbove(eng::GameObject* rival) {
    eng::GameObject* m = engine->createObject("rayMarker");
    const eng::Vec3 p = rival->transform().position();
    m->transform().setPosition({p.x, 1.1f, p.z});
    return m;
  }
  int popups() {
    std::vector<scorePopupText*> all;
    engine->findObjectsOfType(all);
    return static_cast<int>(all.size());
  }
};

struct MeleeCase {
  bool leftHand;
  float rivalOffsetX;  // rival root x minus the player's
  bool scores;
};

TEST_F(Weapons, MeleeRayScoresOncePerSwingInsideEachHandsWindow) {
  const MeleeCase cases[] = {
      {true, -1.0f, true},   {true, -0.75f, true},  {true, -0.5f, false},
      {false, 0.75f, true},  {false, -1.0f, true},  {false, 1.0f, false},
  };
  for (const MeleeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.leftHand ? "left" : "right") << " hand, offset "
                                    << c.rivalOffsetX);
    race();
    holdBike();
    const eng::Vec3 me = bikePos();
    eng::GameObject* rivalRoot = c.leftHand ? left : right;
    rivalRoot->transform().setPosition({me.x + c.rivalOffsetX, 0, me.z + 2});
    eng::GameObject* marker = rayAbove(rivalRoot);
    (c.leftHand ? w->leftRaycast : w->rightRaycast) = marker;
    (c.leftHand ? w->rightRaycast : w->leftRaycast) = nullptr;
    const int before = heavyBikeTurnControls::score;

    c.leftHand ? w->AxeAttack_Left() : w->AxeAttack_Right();
    EXPECT_TRUE(w->isAttacking);
    gameSeconds(0.3f);  // many steps inside the same swing
    EXPECT_EQ(w->rivalHits, c.scores ? 1 : 0);
    // The swing's own 100, and the rival's hit handler pays for a bat blow.
    EXPECT_EQ(heavyBikeTurnControls::score - before, c.scores ? 100 + newLevelCrashed::kBatScore : 0);
    EXPECT_EQ(popups(), c.scores ? 1 : 0);
    if (c.scores) {
      EXPECT_EQ(w->lastRivalWeapon, "bat");
      EXPECT_TRUE(w->lastRivalHit == rivalRoot);
    }
    gameSeconds(1.0f);  // the swing is over and re-armed
    EXPECT_FALSE(w->isAttacking);
    EXPECT_TRUE(w->batLeftOnce && w->batRightOnce);
  }
}

TEST_F(Weapons, TheRidersOwnSwingReachesARivalAlongsideOnEachSide) {
  // The hit box a rival carries: its far half, from 0.3 to 0.9 above the road.
  for (bool leftSide : {true, false}) {
    SCOPED_TRACE(leftSide ? "left" : "right");
    race();
    holdBike();
    eng::GameObject* r = leftSide ? left : right;
    eng::GameObject* box = r->find("body");
    box->transform().setLocalPosition({leftSide ? -0.17f : 0.17f, 0.6f, 0});
    auto* col = box->getComponent<eng::BoxCollider>();
    col->setSize({0.26f, 0.6f, 0.7f});
    col->setTrigger(true);
    const eng::Vec3 me = bikePos();
    r->transform().setPosition({me.x + (leftSide ? -0.9f : 0.6f), 0, me.z});
    leftSide ? w->AxeAttack_Left() : w->AxeAttack_Right();
    gameSeconds(0.7f);
    EXPECT_EQ(w->rivalHits, 1);
  }
}

TEST_F(Weapons, ASwingThroughACarBesideTheBikeDoesNotHurtTheRider) {
  race();
  holdBike();
  const eng::Vec3 me = bikePos();
  eng::GameObject* car = engine->createObject("trafficCar");
  car->tag = "car";
  car->transform().setPosition({me.x - 0.9f, 0.8f, me.z});
  car->addComponent<eng::BoxCollider>()->setSize({0.4f, 1.0f, 1.2f});
  w->AxeAttack_Left();
  gameSeconds(0.7f);
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
  EXPECT_EQ(bike->counter, 0);
}

// Feels what touches the rival: the rivals' hit handler counts weapon volumes during a swing.
class feelsWeapons : public eng::Component {
 public:
  ENG_COMPONENT(feelsWeapons)
  void onTriggerEnter(eng::Collider& other) override {
    if (other.gameObject()->tag == "PlayerAttack") touched.push_back(other.gameObject()->name);
  }
  std::vector<std::string> touched;
};

TEST_F(Weapons, TheSwungWeaponsVolumeTouchesARivalsBody) {
  race();
  holdBike();
  const eng::Vec3 me = bikePos();
  left->transform().setPosition({me.x - 0.9f, 0, me.z});
  auto* body = left->addComponent<eng::RigidBody>();
  body->setKinematic(true);
  auto* feel = left->addComponent<feelsWeapons>();
  eng::GameObject* box = left->find("body");
  box->transform().setLocalPosition({-0.17f, 0.6f, 0});
  box->getComponent<eng::BoxCollider>()->setSize({0.26f, 0.6f, 0.7f});
  box->getComponent<eng::BoxCollider>()->setTrigger(true);
  w->AxeAttack_Left();
  gameSeconds(0.7f);
  ASSERT_FALSE(feel->touched.empty());
  EXPECT_NE(feel->touched.front().find("bat"), std::string::npos);
}

TEST_F(Weapons, SwingShowsTheAttackModelAndHandPropThenRestoresTheRidingModel) {
  prefs.setInt("batSelect", 1);  // the axe
  race();
  ASSERT_TRUE(w->weaponisedPlayer && w->normalPlayer && w->axeRightInner && w->axeNormal);
  EXPECT_TRUE(shown(w->axeNormal));
  EXPECT_FALSE(shown(w->batNormal));
  w->AxeAttack_Right();
  EXPECT_FALSE(w->axeRightOnce);
  w->AxeAttack_Right();  // not re-armed: ignored
  EXPECT_TRUE(shown(w->weaponisedPlayer));
  EXPECT_FALSE(shown(w->normalPlayer));
  gameSeconds(0.3f);
  EXPECT_TRUE(shown(w->axeRightInner));
  EXPECT_TRUE(shown(w->axeRightTrail));
  EXPECT_FALSE(shown(w->axeWeaponised));
  gameSeconds(1.0f);
  EXPECT_FALSE(w->isAttacking);
  EXPECT_TRUE(shown(w->normalPlayer));
  EXPECT_FALSE(shown(w->weaponisedPlayer));
  EXPECT_TRUE(shown(w->axeNormal));
  EXPECT_FALSE(shown(w->axeRightInner));
  EXPECT_TRUE(w->axeRightOnce);
}

TEST_F(Weapons, TheHarleyRiderCarriesHisOwnProps) {
  bikeSelection::bikeCount = 2;
  race();
  EXPECT_EQ(w->bikeID, 0);
  for (const auto* prop : {&w->normalPlayer, &w->weaponisedPlayer, &w->batNormal, &w->batLeftInner,
                           &w->pistolNormal, &w->pistolInner, &w->shotgunNormal, &w->missileNormal,
                           &w->missileInner, &w->SimpleTrail, &w->leftRaycast, &w->rightRaycast})
    EXPECT_TRUE(*prop);
  EXPECT_TRUE(w->fatguy == w->normalPlayer->transform().parent()->gameObject());
  EXPECT_EQ(w->normalPlayer->name, "biker_fat-01");
  EXPECT_EQ(w->missileNormal->name, "missile launcher");
  // The held shotgun, not the slung one of the same name.
  EXPECT_EQ(w->shotgunInner->transform().parent()->gameObject()->name, "Bip01 R Hand");
  EXPECT_FLOAT_EQ(w->missileAnimLength, 1.7f / 2);  // half the fat rider's missile clip
}

TEST_F(Weapons, AnUnstableRiderCutsTheAttackOff) {
  race();
  w->AxeAttack_Left();
  frames(2);
  rider->unstability = true;
  frames(1);
  EXPECT_FALSE(w->isAttacking);
  EXPECT_TRUE(shown(w->normalPlayer));
  EXPECT_FALSE(w->isInvoking());
}

TEST_F(Weapons, PistolAndShotgunEachCostOneRoundAndAnEmptyStockOpensTheAmmunitionPanel) {
  for (int gun : {0, 1}) {
    SCOPED_TRACE(gun == 0 ? "pistol" : "shotgun");
    prefs.setInt("pistolSelect", gun);
    prefs.setInt("ammos", 1);
    race();
    w->WeaponFire();
    gameSeconds(2.5f);
    EXPECT_EQ(prefs.getInt("ammos"), 0);
    EXPECT_EQ((gun == 0 ? w->pistolControl : w->shotgunControl)->shotsFired(), 1);
    w->WeaponFire();
    EXPECT_TRUE(weaponAI::ammoBundleOpened);
    EXPECT_TRUE(shown(w->ammoPanel));
    EXPECT_TRUE(shown(w->cashBg));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 0);
    EXPECT_FALSE(w->isAttacking);
    w->closeBundle();
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(eng::AudioListener::volume(), 1);
  }
}

TEST_F(Weapons, KeysWithNoRoundsLeft) {
  prefs.setInt("ammos", 0);
  race();
  holdBike();
  const eng::Vec3 me = bikePos();
  left->transform().setPosition({me.x, 0, me.z + 20});

  // W: the shotgun without a stock check. Nothing is spent or thrown, but the shot still
  // reaches the rival ahead in the same lane.
  key(eng::Key::W);
  gameSeconds(2.5f);
  EXPECT_EQ(prefs.getInt("ammos"), 0);
  EXPECT_EQ(w->shotgunControl->shotsFired(), 0);
  EXPECT_EQ(w->rivalHits, 1);
  EXPECT_EQ(w->lastRivalWeapon, "shotgun");

  // Q with the pistol: the ammunition panel, the sound left as it was.
  eng::AudioListener::setVolume(0.7f);
  key(eng::Key::Q);
  EXPECT_TRUE(weaponAI::ammoBundleOpened);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.7f);
}

TEST_F(Weapons, MissileAtZeroThroughTheLKeyStillLaunches) {
  prefs.setInt("pistolSelect", 2);
  prefs.setInt("missile", 0);
  race();
  ASSERT_TRUE(w->rocket);
  key(eng::Key::L);
  EXPECT_TRUE(w->missileAttack);
  gameSeconds(w->missileAnimLength + 0.05f);
  EXPECT_TRUE(shown(w->rocket));
  EXPECT_TRUE(w->rocket->getComponent<missileScript>()->isInvoking("hide"));  // flying
  EXPECT_EQ(prefs.getInt("missile"), 0);
  // The fire button does check the stock.
  gameSeconds(2);
  w->WeaponFire();
  EXPECT_TRUE(weaponAI::missileBundleOpened);
}

TEST_F(Weapons, GunsReachARivalOnlyInTheWindowFiveToRangePlusTenAhead) {
  race();
  holdBike();
  const eng::Vec3 me = bikePos();
  const struct {
    float dz;
    bool hit;
  } cases[] = {{-3, false}, {0, false}, {4.9f, false}, {5, true}, {50, true}, {50.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dz);
    left->transform().setPosition({me.x, 0, me.z + c.dz});
    const int before = w->rivalHits;
    w->pistolDamage("pistol", weaponAI::kPistolRange);
    EXPECT_EQ(w->rivalHits - before, c.hit ? 1 : 0);
  }
}

TEST_F(Weapons, RivalsAreReachedFromTheirSideOfTheLanes) {
  race();
  holdBike();
  const float z = bikePos().z + 20;
  // Lane boundaries 3.71, 2.87, 1.94. The left rival is hit when both are at or right of the
  // same boundary (or both left of the last); the right rival when both are at or left of one.
  const struct {
    bool leftRival;
    float rivalX, playerX;
    bool hit;
  } cases[] = {
      {true, 1.0f, 1.5f, true},   {true, 1.0f, 2.5f, false}, {true, 3.0f, 2.0f, true},
      {false, 4.7f, 4.0f, true},  {false, 4.7f, 3.0f, false}, {false, 2.0f, 3.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rivalX << " vs " << c.playerX);
    eng::GameObject* r = c.leftRival ? left : right;
    (c.leftRival ? right : left)->transform().setPosition({0, 0, -2000});
    r->transform().setPosition({c.rivalX, 0, z});
    bikeObj->transform().setPosition({c.playerX, bikePos().y, bikePos().z});
    const int before = w->rivalHits;
    w->pistolDamage("pistol", weaponAI::kPistolRange);
    EXPECT_EQ(w->rivalHits - before, c.hit ? 1 : 0);
  }
}

class CarHunt : public Weapons {
 protected:
  eng::GameObject* group = nullptr;
  eng::GameObject* car = nullptr;
  eng::GameObject* wreck = nullptr;
  eng::GameObject* col = nullptr;
  carMover* mover = nullptr;

  // A target car in the scene: group (mover) > intact car > collider; and the wreck.
  void SetUp() override {
    Weapons::SetUp();
    auto content = extraContent;
    extraContent = [this, content](eng::Engine& e) {
      content(e);
      group = e.createObject("targetCar");
      group->transform().setPosition({0, 0, 2000});
      mover = group->addComponent<carMover>();
      car = e.createObject("intact", &group->transform());
      wreck = e.createObject("wreck", &group->transform());
      wreck->setActive(false);
      col = e.createObject("carBody", &car->transform());
      col->tag = "newLevelHurdle";
      col->setLayer(14);  // the cars' layer, where the flying missile meets them
      auto* box = col->addComponent<eng::BoxCollider>();
      box->setSize({1.1f, 1, 2});
      box->setCenter({0, 0.5f, 0});
      box->setTrigger(true);
    };
  }
  // The car 20 ahead in the player's lane.
  void placeCar() {
    holdBike();
    const eng::Vec3 me = bikePos();
    group->transform().setPosition({me.x, 0, me.z + 20});
  }
};

TEST_F(CarHunt, ACarNeedsThreePistolOrTwoShotgunHitsOrOneMissile) {
  const struct {
    const char* name;
    std::vector<const char*> shots;
    size_t wreckedAt;  // shots before the car is wrecked
  } cases[] = {
      {"pistol", {"pistol", "pistol", "pistol", "pistol"}, 3},
      {"shotgun", {"shotgun", "shotgun"}, 2},
      {"missile", {"missile"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    race(13);
    EXPECT_EQ(weaponAI::noOfCarsHit, 10);
    EXPECT_TRUE(shown(w->carHitHolder));
    placeCar();
    for (size_t i = 0; i < c.shots.size(); ++i) {
      w->pistolDamage(c.shots[i], 40);
      const bool wrecked = i + 1 >= c.wreckedAt;
      EXPECT_EQ(wreck->activeSelf(), wrecked) << "after shot " << i + 1;
      EXPECT_EQ(car->activeSelf(), !wrecked);
      EXPECT_EQ(weaponAI::noOfCarsHit, wrecked ? 9 : 10);  // a fourth hit takes nothing more
    }
    frames(1);
    EXPECT_EQ(w->carHitText->text, "9");
  }
}

TEST_F(Weapons, TheCarHuntAsksForNothingWithoutHuntedCarsInTheRace) {
  race(13);
  EXPECT_EQ(weaponAI::noOfCarsHit, 0);
}

TEST_F(CarHunt, OutOfRangeWarnsForASecondAndLeavesTheCar) {
  race(14);
  EXPECT_EQ(weaponAI::noOfCarsHit, 15);
  placeCar();
  group->transform().setPosition({bikePos().x, 0, bikePos().z + 45});
  w->pistolDamage("pistol", weaponAI::kPistolRange);
  EXPECT_EQ(mover->hitCounter, 0);
  EXPECT_TRUE(w->outOfRange);
  gameSeconds(1.1f);
  EXPECT_FALSE(w->outOfRange);
}

TEST_F(CarHunt, TheFlyingMissileWrecksTheCarItReaches) {
  prefs.setInt("pistolSelect", 2);
  race(13);
  placeCar();
  w->WeaponFire();
  gameSeconds(2.0f);
  EXPECT_TRUE(mover->missileHit);
  EXPECT_EQ(weaponAI::noOfCarsHit, 9);
  EXPECT_EQ(prefs.getInt("missile"), 19);
  EXPECT_FALSE(missileScript::_enabled);
}

}  // namespace
}  // namespace combattest
