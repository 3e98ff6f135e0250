// The pieces along the road: ramps steering the bike onto their track, the finish, flying
// hurdles and barriers, broken crates, props knocked over and roadside objects hidden.
#include "engine/inspector.h"
#include "engine/animation.h"
#include "engine/physics/physics.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/weaponAI.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/Hit.h"
#include "game/world/barrierFlew.h"
#include "game/world/brokenCrate.h"
#include "game/world/desertTrack.h"
#include "game/world/hideit.h"
#include "game/world/hurdleflew.h"
#include "game/world/missionTargets.h"
#include "game/world/position_ramp.h"
#include "track/track_fixture.h"

#include <cmath>

namespace {

using track_test::TrackFixture;

// Race state such as the level-clear flags and the mission readers is held in statics, which
// outlive a test's engine. Running this before and after each test built on Track keeps one test's
// outcome from deciding the next.
void resetRaceState() {
  eng::Inspector::resetAll();
  missionTargets::clearAll();
}

// A bike root tagged "Player" with the bike component, steering and the heavy rider model.
struct Track : TrackFixture {
  // These pointers are null until makeBike() runs. The objects belong to the engine, so nothing
  // here deletes them.
  eng::GameObject* bike = nullptr;
  eng::GameObject* rider = nullptr;
  heavyBikeTurns* turns = nullptr;
  tiltControl* tilt = nullptr;
  heavyBikeTurnControls* controls = nullptr;

  Track() { resetRaceState(); }
  // This body runs before the base fixture's members are destroyed, so the reset happens while the
  // engine and its objects still exist.
  ~Track() override { resetRaceState(); }

  // Builds two objects: a root tagged "Player" that carries the turns and the tilt, and a child
  // named "Player" that carries the rider's controls. Name and tag therefore lead to different
  // objects. The tests call it inside a BuildScope, together with the pieces they are about.
  void makeBike(eng::Vec3 at) {
    bike = engine.createObject("bikeParent");
    bike->tag = "Player";
    bike->transform().setPosition(at);
    turns = bike->addComponent<heavyBikeTurns>();
    tilt = bike->addComponent<tiltControl>();
    rider = engine.createObject("Player", &bike->transform());
    controls = rider->addComponent<heavyBikeTurnControls>();
    turns->tallguy = rider;
  }
  // Sets the position at once, without speed or a physics step. The rider is a child of the bike
  // and moves along with it.
  void moveBike(eng::Vec3 at) { bike->transform().setPosition(at); }
};

// ---------------------------------------------------------------------------------------------
// Ramps

struct RampCase {
  float dx;  // ramp x - bike x
  float dz;  // ramp z - bike z
  bool steers;
  // Read only when steers is true; the other cases leave it at 0.
  float target;  // lateral target relative to the ramp's x
};

struct RampWindow : Track, ::testing::WithParamInterface<RampCase> {};

// Calls start() and update() directly instead of ticking the engine, so physics and the other
// components cannot move the bike between placing it and judging the window.
TEST_P(RampWindow, SteersOnlyInsideTheWindow) {
  const RampCase c = GetParam();
  position_ramp* ramp = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({-c.dx, 0.5f, -c.dz});  // the ramp stands at x 0, so dx is exact
    ramp = engine.createObject("Ramp")->addComponent<position_ramp>();
  }
  ramp->start();
  // 99 is no possible target here, so finding it afterwards proves that the ramp left the tilt
  // alone.
  tilt->z_position = 99;
  ramp->update();
  EXPECT_EQ(ramp->movePlayer, c.steers);
  EXPECT_EQ(turns->rampControl, c.steers);
  EXPECT_EQ(turns->flyoverStart, c.steers);
  // The target lies on the side the bike comes from: with dx 0.18 the bike is at x -0.18 and is
  // drawn to -0.15, with dx -0.18 it is at 0.18 and is drawn to 0.15.
  if (c.steers) EXPECT_FLOAT_EQ(tilt->z_position, c.target);
  else EXPECT_FLOAT_EQ(tilt->z_position, 99);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RampWindow,
    ::testing::Values(RampCase{0.18f, 0, true, -0.15f}, RampCase{0.27f, 3, true, -0.15f},
                      RampCase{0.2f, -0.25f, true, -0.15f}, RampCase{-0.18f, 0, true, 0.15f},
                      RampCase{-0.27f, 1, true, 0.15f}, RampCase{0.17f, 0, false, 0},
                      RampCase{0.28f, 0, false, 0}, RampCase{-0.1f, 0, false, 0},
                      RampCase{-0.3f, 0, false, 0}, RampCase{0.2f, 3.1f, false, 0},
                      RampCase{0.2f, -0.3f, false, 0}));

// The side is chosen at the first meeting and then kept. A fresh ramp met at x -0.2 would aim at
// -0.15, as the cases above show, but this one was first met at 0.2.
TEST_F(Track, ARampMetFromItsHigherSideKeepsThatTrack) {
  position_ramp* ramp = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({0.2f, 0.5f, -1});
    ramp = engine.createObject("Ramp")->addComponent<position_ramp>();
  }
  ramp->start();
  ramp->update();
  EXPECT_FLOAT_EQ(tilt->z_position, 0.15f);
  // Later met from the lower side: still pulled to x + 0.15.
  moveBike({-0.2f, 0.5f, -1});
  ramp->update();
  EXPECT_FLOAT_EQ(ramp->pos, 0.15f);
  EXPECT_FLOAT_EQ(tilt->z_position, 0.15f);
  // Once the bike is on the track the ramp lets go.
  moveBike({0.15f, 0.5f, -4});
  // The bike is now exactly on its target. It is also outside the window, 0.15 to the side and 4
  // before the ramp, so the steering does not start again.
  ramp->update();
  EXPECT_FALSE(ramp->movePlayer);
}

// The limit itself counts: at 24.9 units past the ramp stays on, at exactly 25 it goes off. The
// bike rides at x 2, well outside the steering window, so only the distance behind matters.
TEST_F(Track, ARampFarBehindIsSwitchedOff) {
  position_ramp* ramp = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2, 0.5f, 24.9f});
    ramp = engine.createObject("Ramp")->addComponent<position_ramp>();
  }
  ramp->start();
  ramp->update();
  EXPECT_TRUE(ramp->gameObject()->activeSelf());
  moveBike({2, 0.5f, 25});
  ramp->update();
  EXPECT_FALSE(ramp->gameObject()->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Finish

struct Finish : Track {
  desertTrack* finish = nullptr;
  eng::GameObject* marker = nullptr;
  eng::BoxCollider* trigger = nullptr;
  eng::GameObject* model = nullptr;

  // Stores the level in the preferences before any component exists, so whatever reads it while
  // starting finds the right one. The bike begins 10 units before the marker at z 0.
  void build(int level) {
    setLevel(level);
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0.5f, -10});
    model = rider;
    auto* anim = model->addComponent<eng::Animation>();
    // The rider gets real clips under the names used in the race, so that the finish has a
    // "stunt2" to play.
    eng::AnimationClip race, stunt;
    race.name = "race";
    race.length = 1;
    stunt.name = "stunt2";
    stunt.length = 2;
    anim->addClip(race);
    anim->addClip(stunt);
    marker = engine.createObject("finishLine");
    marker->tag = "Finish";
    marker->transform().setPosition({2.85f, -0.075f, 0});
    trigger = marker->addComponent<eng::BoxCollider>();
    trigger->setTrigger(true);
    // The finish component sits on the bike and the trigger on the marker. The tests deliver the
    // touch themselves by passing the marker's collider to onTriggerEnter().
    finish = bike->addComponent<desertTrack>();
    finish->levelClearObject = marker;
  }
  // The clear is recorded in two classes, and a finish counts only when both flags are set.
  bool cleared() const { return heavyBikeTurnControls::levelClear && turnLevelcontrols::levelClear; }
};

TEST_F(Finish, FiresOnceWhenBothTheTriggerAndTheMarkerAreMet) {
  build(2);
  frames(1);
  EXPECT_FALSE(cleared());
  moveBike({2.8f, 0.5f, -0.5f});
  frames(1);
  EXPECT_FALSE(cleared()) << "half a unit past is not yet the finish";
  // The touch finishes the race on its own; the frame just before showed that the bike's position
  // had not done so.
  finish->onTriggerEnter(*trigger);
  EXPECT_TRUE(cleared());
  EXPECT_FALSE(finish->playOnce);
  EXPECT_TRUE(finish->isInvoking("levelclear"));
  EXPECT_TRUE(model->getComponent<eng::Animation>()->isPlaying("stunt2"));
  // Any of three camera views is accepted, so the test does not depend on which one is picked.
  EXPECT_TRUE(PhycamViews::counter == 15 || PhycamViews::counter == 19 || PhycamViews::counter == 20);
  // Taken after the first finish. Both ways of finishing are then tried again, by distance and by
  // trigger, and an unchanged count shows that playOnce blocked them.
  const size_t pending = engine.pendingCallCount();
  moveBike({2.8f, 0.5f, 5});
  frames(1);
  finish->onTriggerEnter(*trigger);
  EXPECT_EQ(engine.pendingCallCount(), pending) << "a second finish was scheduled";
}

TEST_F(Finish, OneUnitPastTheMarkerClearsAfterThreeSeconds) {
  build(5);
  // One frame with the bike still far away lets the components start before the finish is reached.
  frames(1);
  moveBike({2.8f, 0.5f, 1});
  frames(1);
  EXPECT_TRUE(cleared());
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  frames(170);  // 2.83 s
  EXPECT_EQ(endlessmodeGraphics::gameMode, "Idle");
  // 182 frames since the clear make 3.03 s, just past the three seconds.
  frames(12);
  EXPECT_EQ(endlessmodeGraphics::gameMode, "LevelComplete");
}

TEST_F(Finish, AnotherTriggerDoesNotFinish) {
  build(1);
  frames(1);
  auto* other = engine.createObject("rampStart");
  other->tag = "rampStart";
  auto* c = other->addComponent<eng::BoxCollider>();
  // The collider's object is tagged "rampStart" and not "Finish", and the bike is still 10 units
  // before the marker, so neither way of finishing applies.
  finish->onTriggerEnter(*c);
  EXPECT_TRUE(finish->playOnce);
  EXPECT_FALSE(cleared());
}

struct MissionCase {
  int level;
  int remaining;   // registered (level 8) or in weaponAI.noOfCarsHit (13, 14); -1 none
  bool cleared;
};

struct Mission : Finish, ::testing::WithParamInterface<MissionCase> {};

// Every mission case passes the marker in the same way; only the number of targets left decides
// the result. Clear and time over must come out as opposites, in both classes.
TEST_P(Mission, TheGoalDecidesBetweenClearAndTimeOver) {
  const MissionCase m = GetParam();
  build(m.level);
  // Only zero or more is written. Below zero the goal stays as the fixture's reset left it, which
  // on level 8 means that no reader is registered.
  if (m.remaining >= 0) {
    // Level 8 asks a registered function for its count, with the finish component as owner, while
    // levels 13 and 14 use a static counter.
    if (m.level == 8) missionTargets::set(8, finish, [n = m.remaining] { return n; });
    else weaponAI::noOfCarsHit = m.remaining;
  }
  frames(1);
  moveBike({2.8f, 0.5f, 2});
  frames(1);
  EXPECT_EQ(cleared(), m.cleared);
  EXPECT_EQ(heavyBikeTurnControls::timeover, !m.cleared);
  EXPECT_EQ(turnLevelcontrols::timeover, !m.cleared);
  frames(156);  // 2.6 s: a mission clears after 2.7 s
  EXPECT_NE(endlessmodeGraphics::gameMode, "LevelComplete");
  // 166 frames make 2.77 s, past the 2.7 s of a mission but still short of the three seconds an
  // ordinary level takes.
  frames(10);
  // A failed mission ends through the rider's time-over brake, never as a completed level.
  EXPECT_EQ(endlessmodeGraphics::gameMode == "LevelComplete", m.cleared);
}

// Level 8 clears without a reader just as it does with one that returns 0; a single target left is
// enough to fail.
INSTANTIATE_TEST_SUITE_P(Goals, Mission,
                         ::testing::Values(MissionCase{8, -1, true}, MissionCase{8, 0, true},
                                           MissionCase{8, 4, false}, MissionCase{13, 0, true},
                                           MissionCase{13, 2, false}, MissionCase{14, 15, false},
                                           MissionCase{14, -3, true}));

// Works without the Track fixture, so it empties the registry itself before and after.
TEST(MissionTargets, AReaderGoesWithItsOwner) {
  missionTargets::clearAll();
  EXPECT_EQ(missionTargets::remaining(8), 0);
  {
    platform::MemoryPreferenceStore prefs;
    eng::Engine engine;
    // The hurdle component is only there to own the reader.
    eng::Component* owner = engine.createObject("jeep")->addComponent<hurdleflew>();
    missionTargets::set(8, owner, [] { return 7; });
    EXPECT_EQ(missionTargets::remaining(8), 7);
    // The address of an unrelated object stands for a stranger: clearing with it must leave the
    // real owner's reader in place.
    missionTargets::clear(8, reinterpret_cast<eng::Component*>(&prefs));  // not its owner
    EXPECT_EQ(missionTargets::remaining(8), 7);
    // No tick follows, so the reader has to disappear during the destruction itself and the count
    // falls back to 0 at once.
    engine.destroyImmediate(owner->gameObject());
    EXPECT_EQ(missionTargets::remaining(8), 0);
  }
  missionTargets::clearAll();
  // Holds with an empty registry, so being a mission depends on the level number and not on a
  // registered reader.
  EXPECT_TRUE(missionTargets::isMission(13));
  EXPECT_FALSE(missionTargets::isMission(7));
}

// ---------------------------------------------------------------------------------------------
// Flying hurdles and barriers, crates, props

TEST_F(Track, AHurdleFliesOnceOnThePlayersTouchAndGoesAway3sLater) {
  eng::GameObject* cone = nullptr;
  eng::BoxCollider* bikeCollider = nullptr;
  eng::BoxCollider* otherCollider = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    // The bike stays 50 units away, so the touches come only from the direct calls below.
    makeBike({2, 0.5f, -50});
    bikeCollider = bike->addComponent<eng::BoxCollider>();
    bike->addComponent<eng::RigidBody>();
    cone = engine.createObject("cone");
    cone->transform().setPosition({2, 0, 0});
    auto* c = cone->addComponent<eng::BoxCollider>();
    c->setTrigger(true);
    auto* body = cone->addComponent<eng::RigidBody>();
    body->setKinematic(true);
    cone->addComponent<hurdleflew>();
    otherCollider = engine.createObject("car")->addComponent<eng::BoxCollider>();
  }
  frames(1);
  auto* fly = cone->getComponent<hurdleflew>();
  auto* body = cone->getComponent<eng::RigidBody>();
  fly->onTriggerEnter(*otherCollider);
  EXPECT_TRUE(fly->forceonce) << "only the player's bike or attack sets it off";
  // The touch turns the cone from a kinematic trigger into a free, solid body. Its speed can be
  // read straight afterwards, without a physics step.
  fly->onTriggerEnter(*bikeCollider);
  EXPECT_FALSE(fly->forceonce);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->constraints(), eng::kFreezeNone);
  EXPECT_FALSE(cone->getComponent<eng::BoxCollider>()->isTrigger());
  EXPECT_FLOAT_EQ(body->velocity().z, 100);
  frames(178);
  EXPECT_TRUE(cone->activeSelf());
  // 178 frames are 2.97 s and 182 are 3.03 s, so the hurdle has to vanish between the two checks.
  frames(4);
  EXPECT_FALSE(cone->activeSelf());
}

// The hurdle a bike rode into flies on down the road without shoving the bike, which stays
// where it fell.
TEST_F(Track, AFlownHurdleLeavesTheBikeWhereItStopped) {
  eng::RigidBody* bikeBody = nullptr;
  eng::GameObject* hurdle = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    // The boxes overlap from the start: the bike covers z -1 to 1 and the hurdle 0.35 to 0.85,
    // with x and y overlapping too. Here the physics reports the touch, unlike in the test before.
    makeBike({2, 0.5f, 0});
    bike->setLayer(9);
    bike->addComponent<eng::BoxCollider>()->setSize({0.6f, 1, 2});
    bikeBody = bike->addComponent<eng::RigidBody>();
    bikeBody->setMass(150);
    // The test builds no ground, so gravity would only pull the bike down.
    bikeBody->setUseGravity(false);
    hurdle = engine.createObject("block");
    hurdle->tag = "newLevelHurdle";
    hurdle->transform().setPosition({2, 0, 0.6f});
    auto* c = hurdle->addComponent<eng::BoxCollider>();
    c->setSize({0.9f, 0.8f, 0.5f});
    c->setCenter({0, 0.4f, 0});
    c->setTrigger(true);
    auto* body = hurdle->addComponent<eng::RigidBody>();
    body->setMass(20);
    body->setKinematic(true);
    hurdle->addComponent<hurdleflew>();
  }
  frames(3);
  // An ASSERT, because the remaining checks mean nothing if the hurdle never took off.
  ASSERT_FALSE(hurdle->getComponent<hurdleflew>()->forceonce) << "the bike's touch sets it off";
  bikeBody->setVelocity({0, 0, 0});  // the rider is down: the bike has stopped
  // Measured after the launch and the stop, so that only a later shove could change it. The hurdle
  // must pass z 5 within the same half second, which shows that it really flew.
  const float z = bike->transform().position().z;
  frames(30);
  EXPECT_NEAR(bike->transform().position().z, z, 0.05f);
  EXPECT_GT(hurdle->transform().position().z, 5) << "the hurdle flies on";
}

TEST_F(Track, ABarrierFliesWithin3UnitsAndKnocksTheRiderOnce) {
  eng::GameObject* barrier = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    // 3.2 units is just out of reach and the later 2.9 just within it. The barrier's collider is
    // no trigger and the two never touch, so the distance alone sets it off.
    makeBike({2, 0.5f, -3.2f});
    barrier = engine.createObject("barrier hurdle");
    barrier->transform().setPosition({2, 0.5f, 0});
    barrier->addComponent<eng::BoxCollider>();
    barrier->addComponent<eng::RigidBody>()->setKinematic(true);
    barrier->addComponent<barrierFlew>();
  }
  frames(1);
  auto* flew = barrier->getComponent<barrierFlew>();
  // No level was stored, so this is the value for empty preferences. The barrier also finds the
  // rider's controls by itself, as the test never links them.
  EXPECT_EQ(flew->levelID, 1);
  EXPECT_EQ(flew->heavyBikeScript, controls);
  EXPECT_TRUE(flew->forceonce);
  EXPECT_EQ(controls->attackCount, 0);
  moveBike({2, 0.5f, -2.9f});
  frames(1);
  EXPECT_FALSE(flew->forceonce);
  EXPECT_EQ(barrier->tag, "barrel");
  EXPECT_EQ(controls->attackCount, 1) << "the rider was not knocked";
  EXPECT_GT(barrier->getComponent<eng::RigidBody>()->velocity().z, 100);
  // The bike stays in reach for another second, so a barrier that did not remember its launch
  // would knock the rider again.
  frames(60);
  EXPECT_EQ(controls->attackCount, 1) << "knocked twice";
  // 190 frames after the launch make 3.17 s.
  frames(130);
  EXPECT_FALSE(barrier->activeSelf());
}

TEST_F(Track, BrokenCrateFragmentsGetWholeNumberPushesFrom1To6) {
  std::vector<eng::RigidBody*> bodies;
  {
    eng::Engine::BuildScope scope(engine);
    for (int i = 0; i < 20; ++i) {
      auto* f = engine.createObject("fragment");
      // Three units apart and high up, the fragments cannot bump into each other and change their
      // speeds.
      f->transform().setPosition({static_cast<float>(i) * 3, 50, 0});
      bodies.push_back(f->addComponent<eng::RigidBody>());
      f->getComponent<eng::RigidBody>()->setUseGravity(false);
      f->addComponent<brokenCrate>();
    }
  }
  // A fixed seed makes every run draw the same numbers. Twenty fragments with three axes give 60
  // draws, enough for both ends of the range to turn up.
  eng::Random::seed(7);
  // Only the start: a tick also steps the physics, which adds the force.
  for (auto* b : bodies) b->gameObject()->getComponent<brokenCrate>()->start();
  bool sawLow = false, sawHigh = false;
  for (auto* b : bodies) {
    eng::Vec3 v = b->velocity();
    for (float c : {v.x, v.y, v.z}) {
      EXPECT_FLOAT_EQ(c, std::round(c));
      EXPECT_GE(c, 1);
      EXPECT_LE(c, 6);
      sawLow |= c == 1;
      sawHigh |= c == 6;
    }
  }
  EXPECT_TRUE(sawLow && sawHigh) << "the range is 1 to 6, both included";
}

struct HitCase {
  float dx, dz;  // prop - rider
  bool boosting;
  bool knocked;
};

struct PropHit : Track, ::testing::WithParamInterface<HitCase> {};

// Calls start() and update() directly, so the prop is judged at exactly the distances of the case.
// The prop stands at z 0 and the rider at -dz.
TEST_P(PropHit, KnockedOverCloseToTheRidersLineOrNearWhileBoosting) {
  const HitCase c = GetParam();
  eng::GameObject* prop = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2, 0, -c.dz});
    prop = engine.createObject("signpost");
    prop->transform().setPosition({2 + c.dx, 0, 0});
    prop->addComponent<eng::BoxCollider>()->setTrigger(true);
    prop->addComponent<eng::RigidBody>()->setKinematic(true);
    prop->addComponent<Hit>();
  }
  // A static flag, so it is set for every case, including those without a boost, and before
  // update() reads it.
  heavyBikeTurns::boostbool = c.boosting;
  auto* hit = prop->getComponent<Hit>();
  hit->start();
  EXPECT_EQ(hit->player, &rider->transform()) << "the rider model, not the bike";
  hit->update();
  // once stays true until the prop falls, hence the negation. A prop that fell must also have been
  // released from its kinematic state.
  EXPECT_EQ(!hit->once, c.knocked);
  EXPECT_EQ(!prop->getComponent<eng::RigidBody>()->isKinematic(), c.knocked);
}

// Without a boost the prop falls at 0.29 to the side but not at 0.35, and at 4.9 ahead but not at
// 5.1. Boosting widens the reach: 1.5 to the side and 6 ahead falls, 7.1 ahead does not.
INSTANTIATE_TEST_SUITE_P(Cases, PropHit,
                         ::testing::Values(HitCase{0.25f, 4.9f, false, true}, HitCase{-0.29f, 1, false, true},
                                           HitCase{0.35f, 2, false, false}, HitCase{0.1f, 5.1f, false, false},
                                           HitCase{1.5f, 6, true, true}, HitCase{0, 7.1f, true, false}));

TEST_F(Track, APropTouchedByThePlayerFallsOnceAndGoes3sLater) {
  eng::GameObject* prop = nullptr;
  eng::BoxCollider* bikeCollider = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    makeBike({2, 0, -100});
    bikeCollider = bike->addComponent<eng::BoxCollider>();
    prop = engine.createObject("tumbleweed");
    prop->transform().setPosition({4, 0, 0});
    prop->addComponent<eng::BoxCollider>()->setTrigger(true);
    // Unlike the props of the cases above, this one has no rigid body, so the touch has to add
    // one.
    prop->addComponent<Hit>();
  }
  frames(1);
  auto* hit = prop->getComponent<Hit>();
  hit->onTriggerEnter(*bikeCollider);
  EXPECT_FALSE(hit->once);
  ASSERT_NE(prop->getComponent<eng::RigidBody>(), nullptr) << "a free body is given";
  EXPECT_TRUE(hit->isInvoking("hide"));
  // 185 frames make 3.08 s, just past the delay.
  frames(185);
  EXPECT_FALSE(prop->activeSelf());
}

// A roadside object at z 0 with the bike 10 units before it.
struct Roadside : Track {
  eng::GameObject* obj = nullptr;
  Roadside() {
    {
      eng::Engine::BuildScope scope(engine);
      makeBike({2, 0, -10});
      obj = engine.createObject("cactus");
      obj->addComponent<hideit>();
    }
    // This frame lets the component start while the rider is still before the object.
    frames(1);
  }
};

// At 4.9 past nothing happens, at 6 the countdown starts. The object is still there after 55 more
// frames, 0.92 s, and gone after 65, 1.08 s.
TEST_F(Roadside, HiddenASecondAfterTheRiderLeavesIt5To10Behind) {
  moveBike({2, 0, 4.9f});
  frames(2);
  EXPECT_TRUE(obj->getComponent<hideit>()->scoreOnce);
  moveBike({2, 0, 6});
  frames(1);
  EXPECT_FALSE(obj->getComponent<hideit>()->scoreOnce);
  frames(55);
  EXPECT_TRUE(obj->activeSelf());
  frames(10);
  EXPECT_FALSE(obj->activeSelf());
}

TEST_F(Roadside, StaysWhenTheRiderIsAlreadyTenOrMoreBeyondIt) {
  // The jump goes from 10 before to exactly 10 past, so no frame sees the rider between 5 and 10.
  // The 90 frames, 1.5 s, outlast the one-second delay.
  moveBike({2, 0, 10});  // a revival puts the rider 20 ahead at once
  frames(90);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_TRUE(obj->getComponent<hideit>()->scoreOnce);
}

TEST_F(Roadside, StaysOnceTheLevelIsClear) {
  // Set before the move, because 7 units past would otherwise start the countdown.
  turnLevelcontrols::levelClear = true;
  moveBike({2, 0, 7});
  frames(90);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_TRUE(obj->getComponent<hideit>()->scoreOnce);
}

}  // namespace
