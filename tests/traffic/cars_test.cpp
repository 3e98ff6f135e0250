// Traffic: lane cars waking at 40 units, their speed by bike, lane changes with blinkers on the
// levels that ask for them, cars clearing each other away; crossroad cars crossing at 50 (70
// boosting) times the step per frame, braking once and only ahead of the rider, releasing
// oncoming cars and going back to their start; the groups dealt onto the junctions.
#include "engine/audio.h"
#include "engine/physics/physics.h"
#include "game/world/crossroadTraffic.h"
#include "game/world/laneTraffic.h"
#include "scenes/roadside_builders.h"
#include "traffic/fixture.h"

#include <cmath>
#include <set>

namespace {

using traffic_test::kFrame;
using traffic_test::Road;

// Fixture for the lane car tests. The bike stands at z -900, so a car built at -880 starts 20
// ahead. The gate sits on the car's root and the drive on an object below it, and the tests check
// the two separately because they can disagree: an open gate does not mean a moving car.
struct LaneCars : Road {
  eng::GameObject* car = nullptr;
  newLevelCarMove* drive = nullptr;
  startMove* gate = nullptr;
  eng::GameObject* finish = nullptr;

  // Callers hold a BuildScope. The car is returned without touching the car member, so a test can
  // add a second one beside the first. bike and finish are passed on as they are now, so both must
  // already exist.
  eng::GameObject* addCar(int index, float x, float z, bool laneChanges = false, int lane = 1) {
    eng::GameObject* c = scenes::buildLaneCar(engine, index, x, z, bike, finish, laneChanges, lane);
    return c;
  }
  // The order matters: the bike and the finish come first because addCar hands their pointers to
  // the builder. The gate and the drive are looked up last, once the car is there.
  void build(float carZ, float x = 2.42f, bool laneChanges = false, int lane = 1) {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    finish = engine.createObject("finishLine");
    finish->tag = "Finish";
    // The finish is 1400 ahead of the bike, far enough that it stops no car unless a test moves it
    // closer.
    finish->transform().setPosition({2.85f, 0, 500});
    car = addCar(0, x, carZ, laneChanges, lane);
    gate = car->getComponent<startMove>();
    drive = car->getComponentInChildren<newLevelCarMove>(true);
  }
  float carZ() const { return car->transform().position().z; }
  float carX() const { return car->transform().position().x; }
  // The bike keeps `gap` behind the car for `s` seconds.
  void follow(float s, float gap = 10) {
    // Adding 0.5 rounds to the nearest whole frame. Without it a time such as 1/60 s, whose
    // product may fall just under 1, could be cut to no frames at all.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) {
      // The bike is placed before each tick, so the car always finds it at the wanted gap when the
      // frame begins.
      moveBike({2.8f, 0, carZ() - gap});
      frames(1);
    }
  }
};

TEST_F(LaneCars, WakesAtFortyUnitsAndStopsForGoodOnceOneUnitBehind) {
  setLevel(3);
  build(-859);  // 41 ahead
  frames(30);
  EXPECT_FALSE(gate->startMoving);
  EXPECT_FLOAT_EQ(carZ(), -859);
  moveBike({2.8f, 0, -899});  // 40 ahead
  frames(1);
  EXPECT_TRUE(gate->startMoving);
  EXPECT_GT(carZ(), -859);

  // The car still drives in this frame, by about 0.08 at 5 units a second. A lead of 0.9 or 1.2
  // therefore stays on its own side of 1 whether it is measured before or after that move.
  moveBike({2.8f, 0, carZ() + 0.9f});  // not a full unit past
  frames(1);
  EXPECT_TRUE(drive->keepMoving);
  moveBike({2.8f, 0, carZ() + 1.2f});
  frames(1);
  EXPECT_FALSE(drive->keepMoving);
  // Read after the frame that cleared keepMoving, so a further second of frames must not add any
  // distance to it.
  const float parked = carZ();
  frames(60);
  EXPECT_TRUE(gate->startMoving) << "the gate still reads open behind the rider";
  EXPECT_FLOAT_EQ(carZ(), parked);
}

TEST_F(LaneCars, BlownUpOrAtTheFinishItStops) {
  setLevel(3);
  build(-880);
  frames(2);
  EXPECT_TRUE(gate->startMoving);
  gate->missileHit = true;
  frames(1);
  EXPECT_FALSE(gate->startMoving);
  // The hit is taken back before the finish is tried, so that in the next frame only the distance
  // to the line can hold the gate shut. The rider is still about 20 behind, well inside the waking
  // distance.
  gate->missileHit = false;
  finish->transform().setPosition({2.85f, 0, carZ() + 2});  // exactly 2 short of the line
  frames(1);
  EXPECT_FALSE(gate->startMoving);
}

struct SpeedCase {
  int bike;
  float speed;
};
// Runs the LaneCars fixture once for each pair of bike number and expected speed.
struct LaneCarSpeed : LaneCars, ::testing::WithParamInterface<SpeedCase> {};

TEST_P(LaneCarSpeed, DrivesAtTheSpeedOfTheSelectedBike) {
  // Set before the build, so the number is in place whenever the car reads it. The fixture's
  // constructor has already reset the shared state, so nothing is left from an earlier case.
  bikeSelection::bikeCount = GetParam().bike;
  setLevel(3);
  build(-880);
  // These frames open the gate, so the measured second holds driving alone and no waiting.
  frames(2);
  const float z0 = carZ();
  // 60 frames of 1/60 s make one second, so the distance covered equals the speed. The tolerance
  // of 0.1 allows for one frame's travel (5 / 60 = 0.083) yet still tells 5 from 5.5.
  follow(1);
  EXPECT_NEAR(carZ() - z0, GetParam().speed, 0.1f);
}

// Bikes 8 and 9 stand on the two sides of the change in speed; 1 and 10 are the outer cases.
INSTANTIATE_TEST_SUITE_P(Bikes, LaneCarSpeed,
                         ::testing::Values(SpeedCase{1, 5}, SpeedCase{8, 5}, SpeedCase{9, 5.5f},
                                           SpeedCase{10, 5.5f}));

TEST_F(LaneCars, HeadlightFlaresBrightenWhileTheRiderIsClose) {
  setLevel(3);
  build(-880);  // 20 ahead: plain
  frames(2);
  EXPECT_FLOAT_EQ(gate->laser->brightness, 0.15f);
  // From 0.15 to 0.33 takes 18 steps of 0.01, so the 60 frames here also show that the brightness
  // stops at its upper limit.
  follow(1, 5);
  EXPECT_NEAR(gate->laser->brightness, 0.33f, 0.011f) << "0.01 a frame, up to 0.33";
  EXPECT_FLOAT_EQ(gate->laser->brightness, gate->subtle->brightness);
  // Six frames are enough to be back at 0.15. Fading by 0.01 a frame would only have come down to
  // 0.27, so the flares do not dim at the rate they brighten.
  follow(0.1f, 20);
  EXPECT_FLOAT_EQ(gate->laser->brightness, 0.15f);
}

struct ClearCase {
  float ahead;  // z of the second car - z of the first
  bool cleared;
};
struct Clearance : LaneCars, ::testing::WithParamInterface<ClearCase> {};

// The ray ends 1.75 ahead of the first body, and the other car's near face is 0.95 closer than its
// centre. A gap of 2.5 puts that face at 1.55, inside the ray; a gap of 2.8 puts it at 1.85, just
// out of reach.
TEST_P(Clearance, ACarWithinTheRayAheadIsMovedOnAndSwitchedOff) {
  setLevel(3);
  build(-880);
  eng::GameObject* other = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    other = addCar(1, 2.42f, -880 + GetParam().ahead);
  }
  // Clearing acts on the body below the root, so the position and the active flag are read there
  // and not on the root.
  eng::GameObject* otherBody = other->transform().child(0)->gameObject();
  const float z0 = otherBody->transform().position().z;
  frames(2);
  EXPECT_EQ(!otherBody->activeSelf(), GetParam().cleared);
  if (GetParam().cleared) {
    // The tolerance of 0.5 leaves room for the little the car may drive by itself in the two
    // frames.
    EXPECT_NEAR(otherBody->transform().position().z, z0 + 65, 0.5f);
  }
}

// The ray starts 1 ahead of the body and is 0.75 long; a car's collider reaches 0.95 each way.
INSTANTIATE_TEST_SUITE_P(Gaps, Clearance,
                         ::testing::Values(ClearCase{2.5f, true}, ClearCase{2.8f, false}));

// Covers the contact between two colliders, where the Clearance cases cover the ray. The outcome
// differs: the car that is moved stays switched on for a while, instead of being off within two
// frames.
TEST_F(LaneCars, OfTwoCarsTouchingTheOneAheadJumpsOnAndGoesFiveSecondsLater) {
  setLevel(3);
  build(-860, 2.0f);
  eng::GameObject* other = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    // The centres are 0.7 apart across the road and 1 along it. This car has the higher z, so it
    // is the one expected to jump.
    other = addCar(1, 2.7f, -859);  // overlapping, beside the first car's clearance ray
  }
  eng::GameObject* body = car->transform().child(0)->gameObject();
  eng::GameObject* otherBody = other->transform().child(0)->gameObject();
  const float z0 = otherBody->transform().position().z;
  frames(3);
  EXPECT_NEAR(otherBody->transform().position().z, z0 + 65, 0.5f);
  EXPECT_TRUE(otherBody->activeSelf());
  EXPECT_NEAR(body->transform().position().z, -860, 0.5f) << "the car behind stays";
  // Slightly more than the five seconds, so the delayed switch-off has certainly come due. The car
  // behind must outlive it.
  seconds(5.1f);
  EXPECT_FALSE(otherBody->activeSelf());
  EXPECT_TRUE(body->activeSelf());
}

TEST_F(LaneCars, ChangesLaneEveryTwentySecondsOnlyWhereTheLevelSaysSo) {
  for (int level : {4, 14, 3}) {
    SCOPED_TRACE(level);
    // Each level gets an engine of its own, so no car or bike of the previous level remains. The
    // stored level still comes from the fixture's preferences, which all three engines share.
    eng::Engine e;
    setLevel(level);
    eng::GameObject* c = nullptr;
    eng::GameObject* b = nullptr;
    {
      eng::Engine::BuildScope scope(e);
      b = e.createObject("bikeParent");
      b->tag = "Player";
      b->transform().setPosition({2.8f, 0, -900});
      // No first choice from the scene: the car heads for lane 2 after its first 20 s.
      c = scenes::buildLaneCar(e, 0, 1.46f, -890, b, nullptr, false, 0);
    }
    auto* drive = c->getComponentInChildren<newLevelCarMove>(true);
    // Does the work of follow for the local bike and engine, since follow moves the fixture's own
    // bike and car. Staying 10 behind keeps the car awake for the whole run.
    auto run = [&](float s) {
      for (int i = 0; i < static_cast<int>(s * 60); ++i) {
        b->transform().setPosition({2.8f, 0, c->transform().position().z - 10});
        e.tick(kFrame);
      }
    };
    // 1170 frames, half a second short of the first choice, so the car must still be exactly on
    // its starting x.
    run(19.5f);
    EXPECT_FLOAT_EQ(c->transform().position().x, 1.46f);
    // Now 24.5 s in: the choice falls at 20 s and the remaining 4.5 s are enough to slide the 0.96
    // from x 1.46 to 2.42.
    run(5);
    if (level == 3) {
      EXPECT_FLOAT_EQ(c->transform().position().x, 1.46f);
      continue;
    }
    EXPECT_NEAR(c->transform().position().x, 2.42f, 0.01f);
    EXPECT_TRUE(drive->moveTowardLane2);
    // Then a neighbour of lane 2 every 20 s: lane 1 or lane 3.
    run(20);
    const float x = c->transform().position().x;
    EXPECT_TRUE(std::fabs(x - 1.46f) < 0.01f || std::fabs(x - 3.32f) < 0.01f) << x;
  }
}

TEST_F(LaneCars, BlinkerFlashesEveryFifthOfASecondWhileChangingLane) {
  setLevel(4);
  build(-880, 1.46f, true, 0);  // first choice: lane 2
  frames(2);
  EXPECT_TRUE(drive->movingRight);
  EXPECT_TRUE(drive->rightspotlight->activeSelf());
  // The lamp changes on the first frame past each 0.2 s: every 13 frames at 60 a second.
  std::vector<int> changes;
  bool was = drive->rightIndicator->activeSelf();
  // One frame per pass, so the index stored for each change is a frame number and the differences
  // are lengths in frames.
  for (int i = 0; i < 120; ++i) {
    follow(1.0f / 60);
    if (drive->rightIndicator->activeSelf() != was) changes.push_back(i);
    was = drive->rightIndicator->activeSelf();
  }
  // 120 frames have room for nine changes of 13 frames. Asking for at least seven first keeps the
  // loop below from passing on an empty or nearly empty list.
  ASSERT_GE(changes.size(), 7u);
  for (size_t k = 1; k < changes.size(); ++k) EXPECT_EQ(changes[k] - changes[k - 1], 13);
  EXPECT_FALSE(drive->leftIndicator->activeSelf());
  // A touch from the rider stops the sideways move; the blinker carries on.
  auto* touch = car->getComponentInChildren<laneChangeCollision>(true);
  auto* bikeBox = bike->addComponent<eng::BoxCollider>();
  // The handler is called directly with a box on the bike, so the test need not steer the two into
  // contact.
  touch->onTriggerEnter(*bikeBox);
  EXPECT_FALSE(drive->movingRight);
  EXPECT_TRUE(drive->turnrightIndicatorOn);
}

// ---------------------------------------------------------------------------------------------
// Crossroads

struct Crossroads : Road {
  eng::GameObject* group = nullptr;
  eng::GameObject* crossing = nullptr;
  carStop* stop = nullptr;
  findTarget* finder = nullptr;
  eng::AudioSource* riderAudio = nullptr;

  void build(float junctionZ, bool opposite, bool brakes) {
    eng::Engine::BuildScope scope(engine);
    makeBike({2.8f, 0, -900});
    riderAudio = rider->addComponent<eng::AudioSource>();
    // Registered before the group is built, so the smoke can be made at whatever point the car
    // asks for it.
    engine.registerPrefab("tyreSmoke", [](eng::Engine& e) { return e.createObject("smoke copy"); });
    group = scenes::buildCrossroad(engine, 0, opposite, brakes, nullptr,
                                   eng::AudioClips::add("brakeScreech", eng::SoundKind::Brake, 0.8f));
    group->transform().setPosition({0, 0, junctionZ});
    finder = bike->addComponent<findTarget>();
    finder->player = bike;
    crossing = group->transform().find("crossing car")->gameObject();
    stop = crossing->getComponentInChildren<carStop>(true);
  }
  // The front of the crossing car, 1 unit ahead of its centre in the direction it drives.
  float noseX() const { return crossing->transform().position().x + 1.0f; }
};

TEST_F(Crossroads, TheNearestCarAheadCrossesAtFiftyTimesTheStepPerFrameSeventyBoosting) {
  setLevel(9);
  build(-880, false, false);
  frames(2);
  const float x0 = crossing->transform().position().x;
  frames(1);
  EXPECT_FLOAT_EQ(crossing->transform().position().x, x0) << "no race yet";
  // The finder has already had three frames with the car in reach, so this flag is the one thing
  // that was holding the car back.
  handleArrow::start = true;
  frames(1);
  // The step is 0.02, not the frame's 1/60, so a frame moves the car 1 unit, or 1.4 boosting.
  // Scaled by the frame time it would be 0.83.
  EXPECT_NEAR(crossing->transform().position().x, x0 + 50 * 0.02f, 1e-4f);
  heavyBikeTurns::boostbool = true;
  frames(1);
  EXPECT_NEAR(crossing->transform().position().x, x0 + 50 * 0.02f + 70 * 0.02f, 1e-4f);
  EXPECT_TRUE(crossing->getComponent<isMove>()->rotateTire);
}

TEST_F(Crossroads, OutOfReachItWaits) {
  setLevel(9);
  build(-870 + 30, false, false);  // 30 ahead along the road, about 31 away
  // The race is on, so only the distance can keep the car at its starting x of -5.5.
  handleArrow::start = true;
  frames(3);
  EXPECT_FALSE(findTarget::startmove);
  EXPECT_FLOAT_EQ(crossing->transform().position().x, -5.5f);
}

TEST_F(Crossroads, BrakesOnceAtItsStopperWithScreechAndSmokeThenDrivesOn) {
  setLevel(9);
  build(-880, false, true);
  handleArrow::start = true;
  // The nose starts at -4.5 and gains 1 a frame, so a stop below 0.6 allows five moves at most.
  // Without the brake, twelve frames could carry it to 7.5.
  frames(12);
  EXPECT_TRUE(findTarget::carBrake);
  EXPECT_FALSE(crossing->getComponent<isMove>()->rotateTire);
  EXPECT_LT(noseX(), 0.6f) << "stopped short of the kerb";
  EXPECT_TRUE(stop->smoke->activeSelf());
  EXPECT_GE(eng::AudioSystem::of(engine).oneShotCount(), 1u);
  const float stoppedAt = crossing->transform().position().x;
  // The brake began somewhere within the twelve frames above. Still standing here and released 0.3
  // s later places the end of the wait between 4.8 and 5.3 s.
  seconds(4.8f);
  EXPECT_FLOAT_EQ(crossing->transform().position().x, stoppedAt);
  seconds(0.3f);
  EXPECT_FALSE(findTarget::carBrake);
  frames(2);
  EXPECT_GT(crossing->transform().position().x, stoppedAt) << "crosses once the wait is over";
  // Its stopper is spent: passing through a stopper zone again does nothing.
  eng::Collider* stopper = group->transform().find("carStopper")->gameObject()->getComponent<eng::Collider>();
  stop->onTriggerEnter(*stopper);
  EXPECT_FALSE(findTarget::carBrake);
}

TEST_F(Crossroads, ACarAlreadyBehindTheRiderDoesNotBrake) {
  setLevel(9);
  build(-880, false, true);
  frames(2);
  moveBike({2.8f, 0, -870});  // the rider is past the junction
  eng::Collider* stopper = group->transform().find("carStopper")->gameObject()->getComponent<eng::Collider>();
  // The race flag is not set, so the car has not driven to the stopper by itself; this call is the
  // one thing that could make it brake.
  stop->onTriggerEnter(*stopper);
  EXPECT_FALSE(findTarget::carBrake);
  // The refusal leaves the flag for the single stop unset too.
  EXPECT_FALSE(stop->stopOnce);
}

TEST_F(Crossroads, OppositeGroupReleasesItsOncomingCarOnceAndCarsGoBackWhenPassed) {
  setLevel(9);
  build(-875, true, false);
  // In an opposite group the oncoming car is the first child, starting at local x 10.5 on the far
  // side of the road.
  eng::GameObject* oncoming = group->transform().child(0)->gameObject();
  auto* oc = oncoming->getComponent<oppositeCar>();
  ASSERT_NE(oc, nullptr);
  handleArrow::start = true;
  frames(2);
  EXPECT_TRUE(oc->translate);
  const float x0 = oncoming->transform().position().x;
  frames(1);
  EXPECT_NEAR(oncoming->transform().position().x, x0 - 50 * 0.02f, 1e-4f) << "drives toward lower x";
  EXPECT_TRUE(stop->twoCars);

  handleArrow::start = false;  // nothing drives them any more
  // The bike is now at z -862. The oncoming car at -872.4 is 10.4 behind it and the crossing car
  // at -877.6 is 15.4 behind, so both are beyond the 10 that sends them back.
  moveBike({2.8f, 0, -875 + 13});  // 10 and more past both cars
  frames(1);
  // Exact equality holds because, with the race flag off, nothing moves this car after it is put
  // back.
  EXPECT_EQ(crossing->transform().localPosition(), (eng::Vec3{-5.5f, 0, -2.6f}));
  // A released car stays released: back at its start, it drives on again from there.
  EXPECT_NEAR(oncoming->transform().localPosition().x, 10.5f - 50 * 0.02f, 1e-4f);
  EXPECT_NEAR(oncoming->transform().localPosition().z, 2.6f, 1e-4f);
  EXPECT_FALSE(crossing->getComponent<isMove>()->rotateTire);
}

// The second car's smoke is made with the race, switched off under the car's first child;
// each brake switches that one copy on again instead of building another.
TEST_F(Crossroads, TheSecondCarsSmokeIsMadeAtTheStartAndEveryBrakeSwitchesItOn) {
  setLevel(9);
  build(-875, true, true);
  frames(2);
  eng::Transform* first = crossing->transform().child(0);
  ASSERT_TRUE(first);
  eng::Transform* made = first->find("smoke copy");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->gameObject()->activeSelf());
  // Counted before any brake, so a second copy made by either call below would show as one child
  // more.
  const int children = first->childCount();
  eng::Collider* sound = group->transform().find("carSound")->gameObject()->getComponent<eng::Collider>();
  eng::Collider* opposite =
      group->transform().find("oppositeCarSound")->gameObject()->getComponent<eng::Collider>();
  stop->onTriggerEnter(*sound);
  EXPECT_TRUE(made->gameObject()->activeSelf());
  stop->onTriggerEnter(*opposite);  // brakes again for the oncoming side
  EXPECT_TRUE(made->gameObject()->activeSelf());
  EXPECT_EQ(first->childCount(), children);
  // The copy sits 1 above the child, measured in the child's own space, so it stays right if the
  // car is turned.
  EXPECT_LT(glm::distance(made->position(), first->transformPoint({0, 1, 0})), 1e-3f);
}

// Deals seventeen groups onto sixteen junctions. No frame is ticked, so the dealing must be done
// by the time the build scope closes, after hurdles has been filled.
TEST(CrossroadDeal, GroupsTakeDistinctJunctions) {
  eng::Engine e;
  eng::Random::seed(5);
  chowkTrafficManagement* deal = nullptr;
  std::vector<eng::GameObject*> groups;
  {
    eng::Engine::BuildScope scope(e);
    deal = e.createObject("crossroads")->addComponent<chowkTrafficManagement>();
    for (int i = 0; i < 17; ++i) {
      eng::GameObject* g = e.createObject("group " + std::to_string(i));
      g->transform().setPosition({0, 0.5f, 0});
      groups.push_back(g);
      deal->hurdles.push_back(&g->transform());
    }
  }
  // Being a set, it would keep two groups on the same junction as one entry, so a size of 16
  // proves that they are all different.
  std::set<float> taken;
  const std::set<float> junctions(chowkTrafficManagement::kJunctions.begin(),
                                  chowkTrafficManagement::kJunctions.end());
  for (int i = 0; i < 16; ++i) {
    const eng::Vec3 p = groups[static_cast<size_t>(i)]->transform().position();
    EXPECT_TRUE(junctions.count(p.z)) << p.z;
    // Dealing sets the place along the road and leaves the height of the group alone.
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    taken.insert(p.z);
  }
  EXPECT_EQ(taken.size(), 16u);
  EXPECT_FALSE(groups[16]->activeSelf()) << "a group beyond the sixteenth junction has no place";
  EXPECT_EQ(deal->totalPosition, 0);
}

}  // namespace
