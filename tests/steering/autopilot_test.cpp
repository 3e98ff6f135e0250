// The built-in rider on a bare road: it steers clear of hazards it knew from the scene's start
// and of ones that appeared since, lines up with ramps, taps the attack and boost buttons, and
// leaves the input alone while switched off.
#include "app/autopilot.h"
#include "engine/inspector.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/world/laneTraffic.h"
#include "platform/test_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 22.0f;
// Half the race bike's width across: its chassis is 0.24 wide, and the rider leans out of it a
// little in a turn.
constexpr float kBikeHalfWidth = 0.2f;

// Rides the bike straight along the road at a fixed speed (the motor's job in a race).
struct Cruise : eng::Component {
  ENG_COMPONENT(Cruise)
  void update() override {
    eng::Vec3 p = transform().position();
    p.z += kSpeed * eng::Time::deltaTime();
    transform().setPosition(p);
  }
};

struct Obstacle {
  eng::GameObject* obj;
  eng::Vec3 halfSize;
};

struct Pilot : ::testing::Test {
  platform::TestServices services;  // in-memory profile for the test
  eng::Engine engine;
  app::Autopilot pilot;
  eng::GameObject* bike = nullptr;
  tiltControl* tilt = nullptr;
  std::vector<Obstacle> hazards;

  void SetUp() override {
    eng::Inspector::resetAll();
    eng::Time::setTimeScale(1);
    eng::GameObject* road = engine.createObject("road");
    road->transform().setPosition({2.8f, -0.5f, 500.0f});
    road->addComponent<eng::BoxCollider>()->setSize({12.0f, 1.0f, 1400.0f});
    bike = engine.createObject("bikeParent");
    bike->tag = "Player";
    bike->transform().setPosition({2.87f, 0.5f, 0.0f});
    tilt = bike->addComponent<tiltControl>();
    tilt->parentPlayer = bike;
    bike->addComponent<Cruise>()->setEnabled(false);
  }

  eng::GameObject* hazard(float x, float z, std::string tag = "newLevelHurdle",
                          eng::Vec3 size = {0.8f, 1.0f, 0.5f}) {
    eng::GameObject* h = engine.createObject("hurdle");
    h->tag = std::move(tag);
    h->transform().setPosition({x, 0.5f, z});
    h->addComponent<eng::BoxCollider>()->setSize(size);
    hazards.push_back({h, size * 0.5f});
    return h;
  }

  // First frame (start), then the race flags as the opening camera leaves them.
  void go() {
    frame();
    heavyBikeTurns::startRace = true;
    heavyBikeTurns::speed_now = kSpeed;
    tiltControl::startTiltAfterCam = true;
    bike->getComponent<Cruise>()->setEnabled(true);
  }
  void frame() {
    pilot.beforeTick();
    engine.tick(kFrame);
  }
  eng::Vec3 pos() const { return bike->transform().position(); }

  // Three lanes blocked in each row; the free lane alternates from one side to the other.
  void weave() {
    const float lanes[] = {1.46f, 2.42f, 3.32f, 4.11f};
    const int gaps[] = {3, 0, 2, 0, 3};
    for (int row = 0; row < 5; ++row)
      for (int l = 0; l < 4; ++l)
        if (l != gaps[row]) hazard(lanes[l], 40.0f + 45.0f * row);
    rideTo(300.0f);
    EXPECT_EQ(pilot.trackedCount(), 15u + 1u);  // the hurdles and the road
  }

  // Rides until z, failing on the first frame the bike overlaps a hazard.
  void rideTo(float z) {
    pilot.attach(engine);
    pilot.setEnabled(true);
    go();
    ride(z);
  }
  void ride(float z) {
    while (pos().z < z) {
      frame();
      for (const Obstacle& h : hazards) {
        const eng::Vec3 hp = h.obj->transform().position();
        const bool across = std::abs(pos().x - hp.x) < h.halfSize.x + kBikeHalfWidth;
        const bool along = std::abs(pos().z - hp.z) < h.halfSize.z + 1.0f;
        ASSERT_FALSE(across && along) << "hit the hazard at x " << hp.x << " z " << hp.z
                                      << " riding at x " << pos().x;
      }
    }
  }
};

TEST_F(Pilot, WeavesThroughWallsWithOneGap) { weave(); }

TEST_F(Pilot, WeavesTheSameWithTheTiltInverted) {
  services.prefs.setInt("invertTilt", 1);
  weave();
}

TEST_F(Pilot, AvoidsAnObstacleThatAppearsAfterTheStart) {
  hazard(1.46f, 500.0f);  // something known, far away
  pilot.attach(engine);
  pilot.setEnabled(true);
  go();
  for (int i = 0; i < 10; ++i) frame();
  // A car dropped into the bike's lane ahead, unknown to the scan at the start.
  const float x = pos().x;
  hazard(x, pos().z + 35.0f, "car", {1.0f, 1.2f, 2.0f});
  ride(pos().z + 60.0f);
}

// What it follows is looked at less often while it is far, behind or switched off: a hurdle
// switched on ahead after the start, and one passed and then recycled ahead, are still seen in
// time and steered round.
TEST_F(Pilot, SeesHurdlesSwitchedOnOrRecycledAheadInTime) {
  eng::GameObject* later = hazard(2.87f, 900.0f);
  later->setActive(false);
  eng::GameObject* passed = hazard(1.46f, 30.0f);
  pilot.attach(engine);
  pilot.setEnabled(true);
  go();
  ride(140.0f);
  for (auto [h, ahead] : {std::pair{later, 70.0f}, std::pair{passed, 90.0f}}) {
    h->transform().setPosition({pos().x, 0.5f, pos().z + ahead});
    h->setActive(true);
  }
  ride(pos().z + 120.0f);
}

// The bike is narrow: it threads the gap two cars a lane apart leave between them (0.64 across)
// rather than riding into the cars with the rest of the road closed.
TEST_F(Pilot, ThreadsTheGapBetweenCarsTwoLanesApart) {
  const eng::Vec3 car{1.1f, 1.2f, 3.0f};
  hazard(1.46f, 60.0f, "car", car);
  hazard(3.2f, 60.0f, "car", car);
  hazard(4.11f, 56.0f, "car", car);
  rideTo(90.0f);
}

TEST_F(Pilot, LinesUpWithARampAhead) {
  eng::GameObject* ramp = engine.createObject("Ramp 1");
  ramp->transform().setPosition({3.32f, 0.0f, 80.0f});
  ramp->addComponent<eng::ConvexCollider>()->setPoints(
      {{-0.6f, 0, -2}, {0.6f, 0, -2}, {-0.6f, 0, 2}, {0.6f, 0, 2}, {-0.6f, 1, 2}, {0.6f, 1, 2}});
  rideTo(78.0f);
  EXPECT_NEAR(pos().x, 3.32f, 0.2f);
}

TEST_F(Pilot, LeavesTheInputAloneWhenOff) {
  pilot.attach(engine);
  go();
  engine.stagedInput().acceleration.x = -0.5f;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FLOAT_EQ(engine.stagedInput().acceleration.x, -0.5f);
  EXPECT_TRUE(engine.stagedInput().touches.empty());
  EXPECT_FALSE(pilot.decision().steering);

  // Switched off mid-race: the tilt it was writing goes back to neutral.
  pilot.setEnabled(true);
  hazard(pos().x, pos().z + 20.0f);
  frame();
  ASSERT_NE(engine.stagedInput().acceleration.x, 0.0f);
  pilot.setEnabled(false);
  EXPECT_FLOAT_EQ(engine.stagedInput().acceleration.x, 0.0f);
}

TEST_F(Pilot, HoldsStillUntilTheOpeningIsOver) {
  hazard(2.87f, 30.0f);
  pilot.attach(engine);
  pilot.setEnabled(true);
  frame();
  heavyBikeTurns::startRace = true;
  heavyBikeTurns::speed_now = kSpeed;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FLOAT_EQ(engine.stagedInput().acceleration.x, 0.0f);
  EXPECT_FLOAT_EQ(pos().x, 2.87f);
}

TEST_F(Pilot, PunchesARivalAlongsideThroughTheRidersButtons) {
  eng::GameObject* riderObj = engine.createObject("Player", &bike->transform());
  auto* rider = riderObj->addComponent<heavyBikeTurnControls>();
  rider->setEnabled(false);  // only its button rectangles are wanted here
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  rider->rightPunchRect = {0, h - 0.125f * w, 0.125f * w, 0.125f * w};
  rider->rightKickRect = {w - 0.125f * w, h - 0.125f * w, 0.12f * w, 0.125f * w};
  eng::GameObject* rival = engine.createObject("opponentTallguys");
  rival->transform().setPosition({1.0f, 0.5f, 200.0f});
  tilt->leftBike = rival;

  pilot.attach(engine);
  pilot.setEnabled(true);
  go();
  frame();
  EXPECT_TRUE(engine.stagedInput().touches.empty()) << "no rival near yet";

  rival->transform().setPosition({pos().x - 0.8f, 0.5f, pos().z});
  // Keep the rival beside the bike.
  struct Follow : eng::Component {
    ENG_COMPONENT(Follow)
    eng::GameObject* target = nullptr;
    void update() override {
      eng::Vec3 p = transform().position();
      p.z = target->transform().position().z;
      transform().setPosition(p);
    }
  };
  rival->addComponent<Follow>()->target = bike;

  std::vector<eng::Touch> began;
  int ended = 0;
  for (int i = 0; i < 6; ++i) {
    frame();
    for (const eng::Touch& t : eng::Input::touches()) {
      if (t.phase == eng::TouchPhase::Began) began.push_back(t);
      if (t.phase == eng::TouchPhase::Ended) ++ended;
    }
  }
  ASSERT_GE(began.size(), 2u);
  EXPECT_GE(ended, 1);
  // A rival on the left is in reach of the fists only: the taps land inside the punch button
  // (converted to GUI coords), never the kick button.
  bool punch = false, kick = false;
  for (const eng::Touch& t : began) {
    const eng::Vec2 gui{t.position.x, h - t.position.y};
    punch = punch || rider->rightPunchRect.contains(gui);
    kick = kick || rider->rightKickRect.contains(gui);
  }
  EXPECT_TRUE(punch);
  EXPECT_FALSE(kick);
}

TEST_F(Pilot, BoostsOnClearRoadOnly) {
  eng::GameObject* canvasObj = engine.createObject("HUD");
  canvasObj->addComponent<eng::Canvas>();
  eng::GameObject* buttonObj = engine.createObject("boostButton", &canvasObj->transform());
  auto* button = buttonObj->addComponent<eng::Button>();
  button->rectTransform()->place({1, 0}, {-60, 60}, {80, 80});
  struct Booster : eng::Component {
    Booster() { defineOp("BoostClick", [] {}); }
  };
  button->bind(buttonObj->addComponent<Booster>(), "BoostClick");
  services.prefs.setInt("boosts", 0);
  eng::GameObject* blocker = hazard(1.46f, 40.0f);

  pilot.attach(engine);
  pilot.setEnabled(true);
  go();
  for (int i = 0; i < 30; ++i) {
    frame();
    EXPECT_FALSE(pilot.decision().boosted) << "hazard within reach, frame " << i;
  }
  engine.destroyImmediate(blocker);
  hazards.clear();
  for (int i = 0; i < 30; ++i) {
    frame();
    EXPECT_FALSE(pilot.decision().boosted) << "no boost in stock, frame " << i;
  }
  services.prefs.setInt("boosts", 1);
  bool boosted = false;
  for (int i = 0; i < 30 && !boosted; ++i) {
    frame();
    boosted = pilot.decision().boosted;
  }
  EXPECT_TRUE(boosted);
  EXPECT_EQ(button->clickCount(), 0);  // pressed now, clicked when the touch ends
  frame();
  frame();
  EXPECT_EQ(button->clickCount(), 1);
}

}  // namespace

// A lane car's lit indicator says where it will be: one lane over at its own sideways pace, and
// no further; a car holding its lane or still parked stays where it is.
TEST(LaneCarCourse, FollowsTheIndicatorToTheNextLaneAndStopsThere) {
  platform::TestServices services;
  eng::Engine engine;
  eng::GameObject* root = engine.createObject("laneCar root");
  eng::GameObject* body = engine.createObject("laneCar body");
  startMove* gate = root->addComponent<startMove>();
  newLevelCarMove* car = body->addComponent<newLevelCarMove>();
  car->script = gate;
  car->tiltSpeed = 0.3f;
  struct Case {
    bool moving, right, left;
    float x, target, seconds, expected;
  } cases[] = {
      {true, true, false, 1.46f, 2.42f, 1.0f, 1.76f},   // on its way right
      {true, true, false, 1.46f, 2.42f, 5.0f, 2.42f},   // there, and no further
      {true, false, true, 3.32f, 2.42f, 1.0f, 3.02f},   // on its way left
      {true, false, true, 3.32f, 2.42f, 9.0f, 2.42f},
      {true, false, false, 2.42f, 3.32f, 3.0f, 2.42f},  // holding its lane
      {false, true, false, 1.46f, 2.42f, 3.0f, 1.46f},  // parked until the bike comes near
  };
  for (const Case& c : cases) {
    gate->startMoving = c.moving;
    car->movingRight = c.right;
    car->movingLeft = c.left;
    car->target = c.target;
    EXPECT_NEAR(app::laneCarXIn(*car, c.x, c.seconds), c.expected, 1e-4f)
        << "from " << c.x << " towards " << c.target << " after " << c.seconds << " s";
  }
}
