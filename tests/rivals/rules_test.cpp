// The rivals' rules on the real race scene, driven directly once the race is under way: the
// rubber band, the costumes, the blows that knock a rival out, the wreck and the return, and
// the rivals' kicks against the player's shield.
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/knockOutControl.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/rivals/newLevelCrashed.h"
#include "game/rivals/newLevelHarley.h"
#include "game/rivals/showBike.h"
#include "platform/main_thread.h"
#include "platform/test_services.h"
#include "scenes/hud_clearance.h"
#include "scenes/scenes.h"

#include "rivals/race_on.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

struct RivalRace : ::testing::Test, RaceOn {};

TEST_F(RivalRace, RubberBandSpeedRules) {
  ride();
  bikeBody->setVelocity({0, 0, 20});
  const eng::Vec3 fwd{0, 0, 1};
  struct Case {
    const char* what;
    float dz, ownSpeed;
    bool matched;  // `flag` already set
    float torqueAfter;  // from 50
    float speedAfter;   // along the road; < 0: not checked
  };
  const Case cases[] = {
      {"between 3 behind and level: no change", -2, 18, false, 50, -1},
      {"more than 3 behind: speeds up", -5, 18, false, 52, -1},
      {"faster while ahead before the first match: slows", 1, 25, false, 44, 23},
      {"once matched, always matched (0.75 of the player's speed)", 1, 25, true, -1, 15},
      {"less than 0.32 ahead: level at 1.01 of the player's speed", 0.2f, 20, false, -1, 20.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    follow->FollowPlayer = true;
    follow->avoidCar = false;
    follow->flag = c.matched;
    placeRival(c.dz);
    body->setVelocity(fwd * c.ownSpeed);
    follow->wheel_r->motorTorque = 50;
    follow->update();
    if (c.torqueAfter >= 0) {
      EXPECT_FLOAT_EQ(torque(), c.torqueAfter);
    }
    if (c.speedAfter >= 0) {
      EXPECT_NEAR(body->velocity().z, c.speedAfter, 0.05f);
    }
  }
  // The snap puts it level with the player.
  placeRival(0.2f);
  follow->update();
  EXPECT_NEAR(dz(), 0, 1e-3f);

  // Too far ahead: back to 130 ahead with torque 20.
  placeRival(175);
  follow->update();
  EXPECT_NEAR(dz(), 130, 0.01f);
  EXPECT_FLOAT_EQ(torque(), 20);

  // A dead player: the rivals ride on past the wreck.
  placeRival(-2);
  heavyBikeTurnControls::isdead = true;
  follow->update();
  EXPECT_FLOAT_EQ(torque(), 30);
  heavyBikeTurnControls::isdead = false;
}

TEST_F(RivalRace, EveryRespawnShowsTheNextCostume) {
  ride();
  eng::Transform* mesh = left->transform().findDeep("biker_fat-01");
  ASSERT_TRUE(mesh);
  auto* mr = mesh->gameObject()->getComponent<eng::MeshRenderer>();
  ASSERT_TRUE(mr && mr->material);
  // Each respawn dresses the rider in the current costume and moves on to the next.
  follow->bikerCostume = follow->bikeCostume = 0;
  const int expected[] = {0, 1, 2, 3, 4, 0, 1};
  for (int i = 0; i < 7; ++i) {
    follow->resetPosition();
    EXPECT_EQ(mr->material->mainTexture, follow->biker[static_cast<size_t>(expected[i])]) << "respawn " << i;
    EXPECT_EQ(follow->bikerCostume, (expected[i] + 1) % 5);
    EXPECT_EQ(follow->bikeCostume, (expected[i] + 1) % 5);
  }
  // Parked 100 behind the player, braking, on its edge lane.
  EXPECT_NEAR(dz(), -100, 0.01f);
  EXPECT_FLOAT_EQ(left->transform().position().x, follow->extendedxPosition);
  EXPECT_FLOAT_EQ(follow->wheel_r->brakeTorque, 1000);
}

TEST_F(RivalRace, BlowsKnockOutByWeapon) {
  ride();
  // The race camera's knock-out shot slows time and turns back half a second later.
  PhycamViews* cam = PhycamViews::instance;
  ASSERT_TRUE(cam && cam->hasOp("oppoCrashCam"));
  hits->mainCam = cam;
  struct Case {
    const char* weapon;
    int blows;           // to the knock-out, each after the last wobble ended
    int scorePerBlow;
    bool cameraShot;
    const char* counter;
  };
  const Case cases[] = {
      {"punch", 3, 166, true, "totalOpponentCrashed"},
      {"kick", 3, 166, true, "totalOpponentCrashed"},
      {"bat", 2, 375, true, "totalOpponentCrashed"},
      {"axe", 1, 1000, true, "OpponentCrashedUsingAxe"},
      {"pistol", 1, 1000, false, "OpponentCrashedUsingPistol"},
      {"shotgun", 1, 166, false, "OpponentCrashedUsingShotgun"},
      {"missile", 1, 1000, true, "totalOpponentCrashed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    hits->attacked();  // a fresh rival
    hits->unstableBike();
    const int knockOuts = endlessmodeGraphics::crashedOpponent;
    cam->cancelInvoke("changeBack");
    const int stored = services.prefs.getInt(c.counter);
    const int score = heavyBikeTurnControls::score;
    for (int b = 1; b <= c.blows; ++b) {
      EXPECT_FALSE(fighter->crashed) << "down after " << b - 1 << " blows";
      hits->opponentAttacked(c.weapon);
      if (b < c.blows) {
        // A second blow while it still reels adds nothing and pays nothing.
        const int count = hits->count, paid = heavyBikeTurnControls::score;
        hits->opponentAttacked(c.weapon);
        EXPECT_EQ(hits->count, count);
        EXPECT_EQ(heavyBikeTurnControls::score, paid);
        hits->unstableBike();
      }
    }
    EXPECT_TRUE(fighter->crashed);
    EXPECT_TRUE(follow->itselfCrashed);
    EXPECT_EQ(endlessmodeGraphics::crashedOpponent, knockOuts + 1);
    EXPECT_EQ(services.prefs.getInt(c.counter), stored + 1);
    EXPECT_EQ(heavyBikeTurnControls::score - score, c.blows * c.scorePerBlow);
    EXPECT_EQ(cam->isInvoking("changeBack"), c.cameraShot);
    // Hits on a rival already down count nothing more.
    hits->unstableBike();
    hits->opponentAttacked(c.weapon);
    EXPECT_EQ(endlessmodeGraphics::crashedOpponent, knockOuts + 1);
  }
  cam->changeBack();
}

// A rival punched off his bike beside the rider is not seen riding on: through the knock-out's
// slow motion his wreck skids to a stop on the road and is behind the race camera when normal
// time comes back, not still rolling upright at the edge of the picture. Only the look falls
// back: the body rides on as before, and the wreck is back on it once the rival is parked.
TEST_F(RivalRace, AKnockedOutWreckIsLeftBehindTheCameraDuringTheSlowMotion) {
  ride();
  PhycamViews* cam = PhycamViews::instance;
  ASSERT_TRUE(cam);
  hits->mainCam = cam;
  eng::GameObject* camera = engine.find("Main Camera");
  eng::GameObject* model = left->transform().find("opponentFatguy")->gameObject();
  ASSERT_TRUE(camera && model);
  placeRival(0.4f);
  body->setVelocity(bikeBody->velocity());
  const float y = model->transform().position().y;
  for (int b = 0; b < 3; ++b) {
    hits->unstableBike();
    hits->opponentAttacked("punch");
  }
  ASSERT_TRUE(follow->itselfCrashed);
  ASSERT_LT(eng::Time::timeScale(), 0.5f) << "the knock-out shot slows time";
  int frames = 0;
  for (; frames < 600 && eng::Time::timeScale() < 0.5f; ++frames) engine.tick(1.0f / 60.0f);
  ASSERT_GE(eng::Time::timeScale(), 0.5f) << "the slow motion never ended";
  EXPECT_LT(model->transform().position().z, camera->transform().position().z - 2) << "after " << frames << " frames";
  EXPECT_NEAR(model->transform().position().y, y, 0.3f) << "the wreck stays on the road";
  hits->attacked();
  engine.tick(1.0f / 60.0f);
  EXPECT_NEAR(model->transform().localPosition().z, 0, 1e-4f) << "back on its body once parked";
}

// A rival the race camera finds itself inside (level with the lens, or landing from a ramp
// through it) is not drawn until the lens is out of it again; what the game itself had turned
// off stays off.
TEST_F(RivalRace, ARivalIsNotDrawnWhileTheCameraIsInsideIt) {
  ride();
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  std::vector<eng::MeshRenderer*> all, parts;
  left->getComponentsInChildren(all);
  for (eng::MeshRenderer* r : all)  // the health board has a rule of its own
    if (!r->gameObject()->getComponentInParent<scenes::rivalHealthBoard>()) parts.push_back(r);
  ASSERT_GT(parts.size(), 3u);
  eng::MeshRenderer* off = parts[1];
  off->setEnabled(false);
  auto drawn = [&] {
    int n = 0;
    for (eng::MeshRenderer* r : parts) n += r->enabled() ? 1 : 0;
    return n;
  };
  const int before = drawn();
  auto around = [&](float ahead, float up, float across = 0) {
    const eng::Vec3 c = cam->transform().position();
    left->transform().setPosition({c.x + across, c.y - up, c.z + ahead});
    body->setVelocity(bikeBody->velocity());
    engine.tick(1.0f / 60.0f);
  };
  around(0.1f, 0.6f);  // the lens in the rider's chest
  EXPECT_EQ(drawn(), 0);
  around(6, 0.6f);
  EXPECT_EQ(drawn(), before);
  EXPECT_FALSE(off->enabled());
  // Off a ramp: flying just over the lens it is not drawn; high up further ahead, or riding the
  // road close beside the camera, it is.
  const float road = cam->transform().position().y;
  const struct {
    const char* where;
    float ahead, up, across;
    bool shown;
  } cases[] = {
      {"flying level with the lens", 1.5f, 0.1f, 0.8f, false},
      {"flying high over the rider", 7, -2, 0.5f, true},
      {"riding the road beside the camera", 1.5f, road, 1.2f, true},
  };
  for (const auto& c : cases) {
    around(c.ahead, c.up, c.across);
    EXPECT_EQ(drawn(), c.shown ? before : 0) << c.where;
  }
}

TEST_F(RivalRace, PistolWreckStaysOnTheRoadAndTheRivalsComeBackBehindThePlayer) {
  ride();
  hits->unstableBike();
  eng::Vec3 p = left->transform().position();
  left->transform().setPosition({0.9f, p.y, p.z});
  hits->opponentAttacked("pistol");
  EXPECT_FLOAT_EQ(left->transform().position().x, 1.2f);
  EXPECT_TRUE(follow->attackedThroughGun);
  follow->update();
  EXPECT_FLOAT_EQ(follow->xPosition, 1.2f);

  // Parked 200 behind at its edge, not following; then back 5 behind at x 1.
  hits->attacked();
  EXPECT_FALSE(follow->attackedThroughGun);
  EXPECT_FALSE(follow->FollowPlayer);
  EXPECT_FLOAT_EQ(left->transform().position().x, 1.0f);
  EXPECT_NEAR(dz(), -200, 0.01f);
  eng::GameObject* right = engine.find("opponentTallguys right");
  ASSERT_TRUE(right);
  auto* rightHits = right->getComponent<newLevelCrashed>();
  rightHits->attacked();
  EXPECT_FLOAT_EQ(right->transform().position().x, 4.7f);
  for (newLevelCrashed* h : {hits, rightHits}) {
    h->reset();
    eng::GameObject* r = h->gameObject();
    EXPECT_FLOAT_EQ(r->transform().position().x, 1.0f);
    EXPECT_NEAR(r->transform().position().z - bike->transform().position().z, -5, 0.01f);
    EXPECT_TRUE(r->getComponent<newLevelHarley>()->FollowPlayer);
  }
}

TEST_F(RivalRace, TheOlderHandlerCountsEveryBlowOnceAndParksOffTheRoad) {
  ride();
  auto* old = left->addComponent<level1Crashed>();
  engine.tick(1.0f / 60.0f);  // its start
  const int score = heavyBikeTurnControls::score;
  const int knockOuts = endlessmodeGraphics::crashedOpponent;
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(endlessmodeGraphics::crashedOpponent, knockOuts) << b << " blows";
    old->unstableBike();
    old->opponentAttacked();
  }
  EXPECT_EQ(endlessmodeGraphics::crashedOpponent, knockOuts + 1);
  EXPECT_EQ(heavyBikeTurnControls::score, score);
  EXPECT_EQ(services.prefs.getInt("totalOpponentCrashed"), 0);  // not counted in the profile
  old->attacked();
  EXPECT_FLOAT_EQ(left->transform().position().x, -5.0f);
  EXPECT_NEAR(dz(), -200, 0.01f);
  old->reset();
  EXPECT_FLOAT_EQ(left->transform().position().x, -5.0f);
  EXPECT_NEAR(dz(), -10, 0.01f);
}

TEST_F(RivalRace, TheShowBikeStepsRoundCarsRevsAndLeaves) {
  ride();
  const eng::Vec3 bp = bike->transform().position();
  eng::GameObject* car = engine.createObject("parked car");
  car->tag = "car";
  car->transform().setPosition({2.0f, 0.1f, bp.z + 30});
  eng::GameObject* show = engine.createObject("show bike");
  show->transform().setPosition({1.0f, 0.1f, bp.z + 10});
  for (int i = 0; i < 4; ++i) engine.createObject("part", &show->transform());
  auto* anim = show->transform().child(3)->gameObject()->addComponent<eng::Animation>();
  anim->addClip(eng::AnimationClip("idle boost", 1, eng::WrapMode::Loop));
  anim->addClip(eng::AnimationClip("race", 1, eng::WrapMode::Loop));
  auto* sb = show->addComponent<showBike>();
  eng::WheelCollider wheel;
  sb->wheel_r = &wheel;
  engine.tick(1.0f / 60.0f);
  // The car 1 to its right, nobody on its left: it passes the car on the left.
  EXPECT_TRUE(sb->avoidCar);
  EXPECT_FLOAT_EQ(sb->xPosition, 2.0f - 2.25f);
  EXPECT_TRUE(anim->isPlaying("race"));
  const float torque = wheel.motorTorque;
  sb->update();
  EXPECT_NEAR(wheel.motorTorque - torque, 1.7f, 1e-4f);
  sb->reduce = true;
  sb->update();
  EXPECT_NEAR(wheel.motorTorque - torque, -0.3f, 1e-4f);
  sb->wheel_r = nullptr;

  // A car knocks it down; it gets up 20 further on.
  eng::Collision hit;
  hit.gameObject = car;
  const float z = show->transform().position().z;
  sb->onCollisionEnter(hit);
  sb->setPos();
  EXPECT_NEAR(show->transform().position().z - z, 20, 1e-3f);

  // It leaves the road 15 s after it started.
  EXPECT_TRUE(sb->isInvoking("disable"));
  const double t0 = eng::Time::timeAsDouble();
  while (show->activeSelf() && eng::Time::timeAsDouble() - t0 < 16) engine.tick(1.0f / 60.0f);
  EXPECT_FALSE(show->activeSelf());
  EXPECT_NEAR(eng::Time::timeAsDouble() - t0, 15, 0.1);
}

TEST_F(RivalRace, KicksOnlyFromAlongsideAndTheShieldTakesOne) {
  ride();
  // A rival far ahead or behind never starts a kick, wherever it is across.
  follow->FollowPlayer = false;
  const eng::Vec3 bp = bike->transform().position();
  for (float gap : {11.0f, -11.0f}) {
    left->transform().setPosition({bp.x - 0.4f, left->transform().position().y, bp.z + gap});
    fighter->update();
    EXPECT_FALSE(fighter->raycast);
    EXPECT_FALSE(fighter->isAttacking);
  }

  // With the shield on a landing kick spends a charge and does no harm; it lands once.
  heavyBikeTurns* bikeScript = bike->getComponent<heavyBikeTurns>();
  ASSERT_TRUE(bikeScript);
  heavyBikeTurns::shieldOn = true;
  bikeScript->shieldCounter = 3;
  const int before = rider->attackCount;
  fighter->callOnce = true;
  fighter->land(nullptr);
  EXPECT_EQ(bikeScript->shieldCounter, 2);
  EXPECT_EQ(rider->attackCount, before);
  fighter->land(nullptr);
  EXPECT_EQ(bikeScript->shieldCounter, 2);

  // Without the shield it costs the rider a hit, unless the rider is in mid-blow.
  heavyBikeTurns::shieldOn = false;
  heavyBikeTurns::isShielded = false;
  rider->isAttacking = true;
  fighter->callOnce = true;
  fighter->land(nullptr);
  EXPECT_EQ(rider->attackCount, before);
  EXPECT_FALSE(fighter->callOnce);
  rider->isAttacking = false;
  fighter->callOnce = true;
  fighter->land(nullptr);
  EXPECT_EQ(rider->attackCount, before + 1);
}

// On the harley a rival's bat costs two hits and its axe knocks the fat rider down, never off.
TEST_F(RivalRace, WeaponBlowsReachTheHarleysRiderWithTheirNames) {
  struct OnTheHarley {
    OnTheHarley() { bikeSelection::bikeCount = 2; }
    ~OnTheHarley() { bikeSelection::bikeCount = 1; }
  } harley;
  ride();
  auto* fat = dynamic_cast<turnLevelcontrols*>(rider);
  ASSERT_TRUE(fat);
  heavyBikeTurns::shieldOn = heavyBikeTurns::isShielded = false;
  fighter->callOnce = true;
  fighter->land("bat");
  EXPECT_EQ(fat->attackCount, 2);
  for (int f = 0; f < 90; ++f) engine.tick(1.0f / 60.0f);  // the wobble ends
  ASSERT_FALSE(fat->unstability);
  fighter->callOnce = true;
  fighter->land("axe");
  EXPECT_EQ(fat->attackCount, 3);
  EXPECT_TRUE(fat->crash);
  EXPECT_TRUE(turnLevelcontrols::isdead);
  EXPECT_FALSE(fat->ragdoll);
}

}  // namespace

namespace {

// A hurdle hit beside the player fells the rival; away from the player it only costs the rival
// a jump forward (twice over on the levels where two of the contact rules apply).
TEST(RivalContacts, HurdleHitsFellOnlyBesideThePlayer) {
  struct Case {
    int level;
    float behindPlayer;  // player z - rival z
    bool falls;
    float skip;
  };
  const Case cases[] = {{1, 3, true, 0},     {1, 8, false, 3},    {1, -2, false, 3},
                        {1, -1.4f, true, 0}, {9, 6.9f, true, 0}, {9, 7.5f, false, 6}};
  std::unique_ptr<RaceOn> r;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.behindPlayer) +
                 " behind the player");
    if (!r || r->follow->levelID != c.level) {
      r.reset();  // one engine at a time
      r = std::make_unique<RaceOn>();
      r->ride(c.level);
      ASSERT_TRUE(r->follow);
    }
    r->follow->FollowPlayer = true;
    r->follow->itselfCrashed = false;
    r->placeRival(-c.behindPlayer);
    const float z = r->left->transform().position().z;
    eng::GameObject* hurdle = r->engine.createObject("hurdle");
    hurdle->tag = "newLevelHurdle";
    eng::Collision hit;
    hit.gameObject = hurdle;
    r->follow->onCollisionEnter(hit);
    EXPECT_EQ(r->follow->itselfCrashed, c.falls);
    EXPECT_NEAR(r->left->transform().position().z - z, c.skip, 1e-3f);
  }
}

// What a rival steps round: mines on level 12, small mines on level 11, hurdles elsewhere.
TEST(RivalContacts, DodgesTheLevelsOwnObstacles) {
  const std::pair<int, const char*> cases[] = {{12, "Mine"}, {11, "smallMine"}, {2, "newLevelHurdle"}};
  for (auto [level, tag] : cases) {
    SCOPED_TRACE(tag);
    RaceOn r;
    r.ride(level);
    ASSERT_TRUE(r.follow);
    eng::GameObject* target = r.follow->GetTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->tag, tag);
    EXPECT_GT(target->transform().position().z, r.left->transform().position().z);
  }
}

}  // namespace
