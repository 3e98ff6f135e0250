// The bike: the motor rules, the ride they give, ramps, the shield and the contact rules.
#include "fixture.h"

#include "engine/graphics.h"

#include <cmath>
#include <string>
#include <vector>

namespace ridertest {
namespace {

// Loads the race scene for each test and checks the bike script in two ways: by letting frames
// run, so that motor, wheels and triggers act for real, or by handing made-up contacts straight to
// its handlers. Results are read from the rear wheel, the physics body, the rider and the static
// race fields. Those statics outlive a scene load, so a test that loops over cases resets them
// before it starts the race again. Profile values and extra scene content have to be set before
// the load, which is when they are read.
class BikeTest : public RaceFixture {
 protected:
  // A static box in the world with a tag, as a track object would be.
  eng::GameObject* obstacle(const std::string& tag, eng::Vec3 at, bool trigger, int layer = 0,
                            eng::GameObject* parent = nullptr) {
    // The parent is given at creation and the world position is set afterwards, so `at` means the
    // same place with or without a parent.
    eng::GameObject* o = engine->createObject(tag + "Obstacle", parent ? &parent->transform() : nullptr);
    o->tag = tag;
    o->setLayer(layer);
    o->transform().setPosition(at);
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setSize({0.6f, 0.8f, 1.2f});
    box->setTrigger(trigger);
    return o;
  }
  // Well off to the side of the road, so the bike never touches these boxes by itself and only the
  // hand-made calls below count as contacts.
  eng::Vec3 farAway() const { return {-40, 0.4f, 0}; }

  // Fills in only the object, its collider and its transform. The collision carries no contact
  // points or velocity, so a handler that starts to read those needs them added here.
  void collide(eng::GameObject* o) {
    eng::Collision c;
    c.gameObject = o;
    c.collider = o->getComponent<eng::Collider>();
    c.transform = &o->transform();
    bike->onCollisionEnter(c);
  }
  // Dereferences the collider, so the object must have one, as those from obstacle() do.
  void enter(eng::GameObject* o) { bike->onTriggerEnter(*o->getComponent<eng::Collider>()); }

  // Runs until at least one physics step has happened.
  void oneStep() {
    // A frame lasts 1/60 s and a normal physics step 0.02 s, so a frame can pass without a step,
    // and more so in slow motion: at time scale 0.3 a frame is only 0.005 s of game time. The
    // limit of 100 frames keeps a stopped clock from hanging the test.
    const auto n = eng::Time::stepCount();
    for (int i = 0; i < 100 && eng::Time::stepCount() == n; ++i) frames(1);
  }
};

TEST_F(BikeTest, MotorTorqueStartsAt20KicksTo40AndCreepsOneUnitPerFrameToTheTargetPower) {
  loadRace();
  frames(1);
  EXPECT_FLOAT_EQ(rear->motorTorque, 20);
  EXPECT_FLOAT_EQ(heavyBikeTurns::speed_now, 20);
  EXPECT_EQ(heavyBikeTurns::motor_power, 150);

  // Until the race starts the wheel is braked.
  EXPECT_FLOAT_EQ(rear->brakeTorque, 20 + 150);
  // The race starts at 0.05 s; the next physics step kicks the torque to 40, and from then on
  // it creeps by one unit per frame.
  std::vector<float> torque;
  // A torque of exactly 20 is the waiting value, so leaving it out makes the list begin at the
  // kick. Going from 41 to 150 takes 110 entries; asking for more than 130 leaves at least 20 more
  // that must hold still at the target.
  for (int f = 0; f < 160; ++f) {
    frames(1);
    if (handleArrow::start && rear->motorTorque != 20) torque.push_back(rear->motorTorque);
  }
  ASSERT_GT(torque.size(), 130u);
  EXPECT_FLOAT_EQ(torque.front(), 41);  // 40, plus this frame's creep
  for (size_t i = 1; i < torque.size(); ++i) {
    const float step = torque[i] - torque[i - 1];
    // The earlier value picks the rule: 149 must be followed by 150, and 150 by 150 again.
    // Overshooting the target would show as a step that is not 0.
    if (torque[i - 1] < 150) EXPECT_FLOAT_EQ(step, 1) << "frame " << i;
    else EXPECT_FLOAT_EQ(step, 0) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(torque.back(), 150);
  EXPECT_FLOAT_EQ(rear->brakeTorque, 0);

  heavyBikeTurns::boostbool = true;
  // Fifteen frames are enough to creep from 150 to 165; the other five show that the torque stays
  // there.
  frames(20);
  EXPECT_FLOAT_EQ(rear->motorTorque, 165);
  EXPECT_EQ(heavyBikeTurns::motor_power, 165);
  heavyBikeTurns::boostbool = false;
  // The way down creeps as well: five frames after the boost ends the torque is 165 - 5 = 160, not
  // yet 150.
  frames(5);
  EXPECT_FLOAT_EQ(rear->motorTorque, 160);

  // Any mode but racing brakes the rear wheel.
  endlessmodeGraphics::gameMode = "Pause";
  frames(1);
  // The brake is the current motor torque plus 150, the same sum that gave 170 before the start,
  // so it outweighs the motor at whatever torque the mode change finds.
  EXPECT_FLOAT_EQ(rear->brakeTorque, rear->motorTorque + 150);
}

TEST_F(BikeTest, RidesStraightAndStableAtTheSpeedTheGameAssumes) {
  loadRace();
  gameSeconds(10.0f);
  const eng::Vec3 p = bikeObj->transform().position();
  EXPECT_GT(p.z, scenes::kStart.z + 150);
  EXPECT_NEAR(p.x, scenes::kStart.x, 0.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.1f);
  EXPECT_GE(body->speed(), 20);
  EXPECT_LE(body->speed(), 30);
  EXPECT_NEAR(heavyBikeTurns::speed_now, body->speed(), 0.5f);
  const eng::Vec3 e = bikeObj->transform().eulerAngles();
  // Euler angles may come back as 359.5 for a lean of -0.5, so the distance from zero is taken
  // around the circle.
  auto near0 = [](float deg) { return std::fabs(eng::deltaAngle(0, deg)); };
  EXPECT_LT(near0(e.x), 3) << "pitch";
  EXPECT_LT(near0(e.y), 1) << "yaw";
  EXPECT_LT(near0(e.z), 0.01f) << "roll is frozen";
  EXPECT_TRUE(rider->front->isGrounded());
  EXPECT_TRUE(rider->rear->isGrounded());

  heavyBikeTurns::boostbool = true;
  gameSeconds(8.0f);
  EXPECT_GT(body->speed(), 22);
  // The boost raises the power, yet the speed has to stay under the same ceiling of 30 as the
  // normal ride.
  EXPECT_LE(body->speed(), 30);
}

TEST_F(BikeTest, ARampTakeOffBelowSpeed10GetsAPushOf500) {
  struct Case {
    float speed;
    bool pushed;
  } cases[] = {{5, true}, {9.5f, true}, {12, false}};
  startRacing();
  // With wheels, gravity and drag out of the way, the take-off push is the only thing left that
  // can change the forward speed.
  for (eng::WheelCollider* w : {rider->front, rider->rear}) w->setEnabled(false);
  body->setUseGravity(false);
  body->setDrag(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    body->setVelocity({0, 0, c.speed});
    bike->RampStarted();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.3f);
    oneStep();
    const float dv = body->velocity().z - c.speed;
    // Force times step over mass gives the speed gained in one step. The step length is read after
    // the take-off, so a change made by the slow motion is already in it.
    const float push = 500 * eng::Time::fixedDeltaTime() / body->mass();
    EXPECT_NEAR(dv, c.pushed ? push : 0, push * 0.1f);
    bike->boolFalse();
  }
}

TEST_F(BikeTest, ABoostDropsToNormalPowerOverARampAndReturnsWhenTheFlightEnds) {
  startRacing();
  heavyBikeTurns::boostbool = true;
  frames(30);
  ASSERT_EQ(heavyBikeTurns::motor_power, 165);
  bike->RampStarted();
  EXPECT_EQ(heavyBikeTurns::motor_power, 150);
  // Set outright, not crept to: the race has run for fewer than 40 frames, so one unit per frame
  // from 40 could not have reached 150 yet.
  EXPECT_FLOAT_EQ(rear->motorTorque, 150);
  EXPECT_TRUE(bike->flyoverStart);
  EXPECT_TRUE(bike->rampControl);
  EXPECT_TRUE(heavyBikeTurns::jumpAnim);
  EXPECT_FALSE(bike->heavyBike_shadow->activeSelf());
  // Any of these three camera views may be picked for a flight, so the test accepts each of them.
  EXPECT_TRUE(PhycamViews::counter == 17 || PhycamViews::counter == 18 || PhycamViews::counter == 25);

  gameSeconds(1.2f);  // the flight ends 1.15 s of game time after take-off
  // boostbool was left on throughout, which is why the power goes back to 165 and not to 150.
  EXPECT_EQ(heavyBikeTurns::motor_power, 165);
  EXPECT_FALSE(bike->flyoverStart);
  EXPECT_FALSE(bike->rampControl);
  EXPECT_FALSE(heavyBikeTurns::jumpAnim);
  EXPECT_TRUE(bike->rampOnce);
  EXPECT_TRUE(bike->heavyBike_shadow->activeSelf());
  EXPECT_EQ(PhycamViews::counter, 2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
  // Landed: both wheels on the ground clear the landing flag.
  frames(5);
  EXPECT_FALSE(heavyBikeTurns::Onramp);
}

TEST_F(BikeTest, ARampStartTriggerAheadLaunchesTheBikeOnce) {
  extraContent = [](eng::Engine& e) {
    eng::GameObject* ramp = e.createObject("Ramp trigger");
    ramp->tag = "rampStart";
    ramp->transform().setPosition({scenes::kStart.x, 0.4f, scenes::kStart.z + 6});
    auto* box = ramp->addComponent<eng::BoxCollider>();
    box->setSize({2, 0.8f, 0.5f});
    box->setTrigger(true);
  };
  loadRace();
  int takeOffs = 0;
  bool was = false;
  for (int f = 0; f < 600 && bikeObj->transform().position().z < scenes::kStart.z + 20; ++f) {
    frames(1);
    // Counts changes from false to true, so one long flight is one take-off while a second launch
    // inside the trigger would make two.
    if (bike->rampControl && !was) ++takeOffs;
    was = bike->rampControl;
  }
  EXPECT_EQ(takeOffs, 1);
  EXPECT_FALSE(heavyBikeTurnControls::isdead);
}

TEST_F(BikeTest, TheShieldAbsorbsThreeBarrelsOrCarsAndThenTheRiderTakesTheHit) {
  for (const char* tag : {"barrel", "car"}) {
    SCOPED_TRACE(tag);
    // The pass before ends with the shield gone and, for the car, a dead rider; both are static
    // and would spoil the next start.
    resetRaceStatics();
    prefs.setInt("levels", 7);  // a shielded level
    startRacing();
    EXPECT_TRUE(heavyBikeTurns::shieldOn);
    EXPECT_EQ(bike->shieldCounter, 3);
    EXPECT_TRUE(heavyBikeTurns::isShielded);
    EXPECT_TRUE(bike->shieldEffect->activeSelf());
    eng::GameObject* hit = obstacle(tag, farAway(), false);
    // The same object may hit repeatedly; each contact takes one from the counter, 3 to 0.
    for (int i = 0; i < 3; ++i) collide(hit);
    EXPECT_FALSE(heavyBikeTurns::shieldOn);
    EXPECT_EQ(bike->shieldCounter, 0);
    EXPECT_FALSE(bike->shieldEffect->activeSelf());
    EXPECT_EQ(rider->attackCount, 0);
    EXPECT_FALSE(heavyBikeTurnControls::isdead);
    collide(hit);
    // isShielded outlasts shieldOn: it is still true after the hit that used up the shield and
    // falls only with the next one, which reaches the rider.
    EXPECT_FALSE(heavyBikeTurns::isShielded);
    if (std::string(tag) == "barrel") {
      EXPECT_EQ(rider->attackCount, 1);
      EXPECT_FALSE(heavyBikeTurnControls::isdead);
    } else {
      EXPECT_TRUE(heavyBikeTurnControls::isdead);
    }
  }
}

TEST_F(BikeTest, AMineOrARocketTakesTheWholeShieldAndKillsWithoutOne) {
  for (const char* tag : {"Mine", "rocket"}) {
    SCOPED_TRACE(tag);
    resetRaceStatics();
    prefs.setInt("levels", 7);
    startRacing();
    eng::GameObject* first = obstacle(tag, farAway(), false);
    collide(first);
    EXPECT_FALSE(heavyBikeTurns::shieldOn);
    EXPECT_EQ(bike->shieldCounter, 0);
    EXPECT_TRUE(heavyBikeTurns::isShielded);
    EXPECT_FALSE(heavyBikeTurnControls::isdead);
    if (std::string(tag) == "Mine") {
      // A mine that has gone off loses its collider, so it cannot hit twice; the second hit below
      // therefore needs a new object.
      EXPECT_FALSE(first->getComponent<eng::Collider>()->enabled());
    }

    // Placed 30 further along, so hurdlePosition shows which of the two objects was recorded last.
    eng::GameObject* second = obstacle(tag, farAway() + eng::Vec3{0, 0, 30}, false);
    collide(second);
    EXPECT_FALSE(heavyBikeTurns::isShielded);
    EXPECT_TRUE(heavyBikeTurnControls::isdead);
    EXPECT_FLOAT_EQ(heavyBikeTurns::hurdlePosition, second->transform().position().z);
  }
}

TEST_F(BikeTest, ACarEnteredAsATriggerKillsThroughTheShieldAndPushesLayer14CarsBack) {
  prefs.setInt("levels", 7);
  startRacing();
  ASSERT_TRUE(heavyBikeTurns::shieldOn);
  eng::GameObject* traffic = engine->createObject("trafficCar");
  traffic->transform().setPosition({20, 0, 100});
  eng::GameObject* car = obstacle("car", {20, 0.4f, 100}, true, 14, traffic);
  // The push is scaled by the frame time, so a full-speed frame is run first to give a known one:
  // 15 / 60 = 0.25, which moves the parent from 100 to 99.75.
  eng::Time::setTimeScale(1);
  frames(1);
  enter(car);
  EXPECT_TRUE(heavyBikeTurnControls::isdead);
  EXPECT_TRUE(heavyBikeTurns::shieldOn);  // a trigger never consults the shield
  // Needed beside the next check, which a frame time of zero would satisfy without any movement.
  EXPECT_LT(traffic->transform().position().z, 100);
  EXPECT_NEAR(traffic->transform().position().z, 100 - 15 * eng::Time::deltaTime(), 1e-3f);
}

TEST_F(BikeTest, ContactsAreIgnoredAfterDeathUntilTheRevival) {
  startRacing();
  rider->carCrash();
  ASSERT_TRUE(heavyBikeTurns::isdead);
  const float hurdle = heavyBikeTurns::hurdlePosition;
  // Barrel and ramp stand at their own z values, 50 and 60, so a contact that slipped through
  // would change hurdlePosition.
  eng::GameObject* barrel = obstacle("barrel", farAway() + eng::Vec3{0, 0, 50}, false);
  eng::GameObject* ramp = obstacle("rampStart", farAway() + eng::Vec3{0, 0, 60}, true);
  collide(barrel);
  enter(barrel);
  enter(ramp);
  EXPECT_FLOAT_EQ(heavyBikeTurns::hurdlePosition, hurdle);
  EXPECT_FALSE(bike->rampControl);
  EXPECT_EQ(rider->attackCount, 3);

  // The revival methods are called directly here, so the test itself puts back the clock and the
  // mode that the crash changed.
  eng::Time::setTimeScale(1);
  endlessmodeGraphics::gameMode = "Idle";
  bike->revivalStart();
  rider->RevivalStart();
  EXPECT_TRUE(heavyBikeTurns::startRace);
  EXPECT_TRUE(tiltControl::startTiltAfterCam);
  frames(2);
  collide(barrel);
  // One and not four: the revival cleared the three hits of the crash before this barrel was
  // counted.
  EXPECT_EQ(rider->attackCount, 1);
  EXPECT_FLOAT_EQ(heavyBikeTurns::hurdlePosition, barrel->transform().position().z);
}

TEST_F(BikeTest, DrivingIntoACarThrowsTheRiderOff) {
  extraContent = [](eng::Engine& e) {
    eng::GameObject* car = e.createObject("parkedCar");
    car->tag = "car";
    car->transform().setPosition({scenes::kStart.x, 0.35f, scenes::kStart.z + 8});
    car->addComponent<eng::BoxCollider>()->setSize({0.8f, 0.7f, 1.6f});
  };
  loadRace();
  gameSeconds(4);
  EXPECT_TRUE(heavyBikeTurnControls::isdead);
  EXPECT_EQ(rider->attackCount, 3);
  // The recorded place is the car's own position, not the point of contact: its near face is at
  // +7.2, its centre at +8.
  EXPECT_NEAR(heavyBikeTurns::hurdlePosition, scenes::kStart.z + 8, 1e-3f);
}

TEST_F(BikeTest, StartUpPlacesTheWheelHolderAndBindsTheHeavyRider) {
  loadRace();
  frames(1);
  EXPECT_EQ(bike->levelID, 1);
  EXPECT_EQ(bike->heavyBikeScript, rider);
  EXPECT_EQ(bike->player.get(), rider->gameObject());
  EXPECT_FALSE(bike->fatguy->activeSelf());
  const eng::Vec3 holder = bikeObj->transform().find("wheelColliders")->localPosition();
  EXPECT_FLOAT_EQ(holder.y, 0.475f);
  EXPECT_FLOAT_EQ(holder.z, -1.091508f);
  EXPECT_TRUE(prefs.hasKey("singelLevelScore"));
}

TEST_F(BikeTest, TheHarleyIsShownWhenItIsTheSelectedBike) {
  // Must come before the load, because the bike chooses its rider during start-up.
  bikeSelection::bikeCount = 2;
  loadRace();
  frames(1);
  EXPECT_EQ(bike->levelID, 0);
  EXPECT_TRUE(bike->fatguy->activeSelf());
  EXPECT_FALSE(bike->tallguy->activeSelf());
  EXPECT_EQ(bike->player.get(), bike->fatguy.get());
}

}  // namespace
TEST_F(BikeTest, ARaceStartsWithNoTakeOffAnimationLeftOverFromTheLastOne) {
  // A restart during a take-off kills the call that would have ended it.
  heavyBikeTurns::jumpAnim = true;
  loadRace();
  frames(2);
  EXPECT_FALSE(heavyBikeTurns::jumpAnim);
}

}  // namespace ridertest
