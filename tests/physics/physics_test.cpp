// Physics on small fixture scenes, stepped through the engine's clock.
#include "engine/engine.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

constexpr float kStep = 0.02f;

// Records the physics callbacks it gets, as "kind:other-object".
struct Recorder : Component {
  ENG_COMPONENT(Recorder)
  std::vector<std::string> log;
  Collision last;
  void onTriggerEnter(Collider& o) override { log.push_back("tenter:" + o.gameObject()->name); }
  void onTriggerStay(Collider& o) override { log.push_back("tstay:" + o.gameObject()->name); }
  void onTriggerExit(Collider& o) override { log.push_back("texit:" + o.gameObject()->name); }
  void onCollisionEnter(const Collision& c) override {
    log.push_back("center:" + c.gameObject->name);
    last = c;
  }
  void onCollisionStay(const Collision& c) override { log.push_back("cstay:" + c.gameObject->name); }
  void onCollisionExit(const Collision& c) override { log.push_back("cexit:" + c.gameObject->name); }
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
  int countPrefix(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& s) {
      return s.rfind(prefix, 0) == 0;
    }));
  }
};

struct PhysicsFixture : ::testing::Test {
  Engine engine;

  void SetUp() override { Time::setFixedDeltaTime(kStep); }
  void TearDown() override { Time::setFixedDeltaTime(kStep); }

  void run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }

  GameObject* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(pos);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }
  GameObject* ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 400}); }

  GameObject* ball(const std::string& name, Vec3 pos, float radius = 0.5f, float mass = 1) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(pos);
    o->addComponent<SphereCollider>()->setRadius(radius);
    o->addComponent<RigidBody>()->setMass(mass);
    return o;
  }

  // A light bike: chassis box, two wheels of radius 0.35 on 0.2 of suspension, rotation about z
  // frozen, as the player's bike rides.
  struct Bike {
    GameObject* root;
    RigidBody* body;
    WheelCollider* front;
    WheelCollider* rear;
  };
  Bike bike(Vec3 pos, float mass = 150) {
    Engine::BuildScope build(engine);
    GameObject* root = engine.createObject("bike");
    root->transform().setPosition(pos);
    auto* body = root->addComponent<RigidBody>();
    body->setMass(mass);
    body->setDrag(0.1f);
    body->setCenterOfMass({0, 0.4f, 0});
    body->setConstraints(kFreezeRotationZ);
    auto* chassis = root->addComponent<BoxCollider>();
    chassis->setCenter({0, 0.8f, 0});
    chassis->setSize({0.3f, 0.5f, 1.6f});
    auto wheel = [&](const char* name, float z) {
      GameObject* w = engine.createObject(name, &root->transform());
      w->transform().setLocalPosition({0, 0.55f, z});
      auto* wc = w->addComponent<WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.2f;
      return wc;
    };
    WheelCollider* front = wheel("front", 0.6f);
    WheelCollider* rear = wheel("rear", -0.6f);
    return {root, body, front, rear};
  }
};

// ---------------------------------------------------------------------------------------------
// Bodies

TEST_F(PhysicsFixture, ABodyFallsLandsAndBothSidesHearTheContactOnce) {
  auto* groundLog = ground()->addComponent<Recorder>();
  GameObject* b = ball("ball", {0, 3, 0});
  auto* ballLog = b->addComponent<Recorder>();
  auto* body = b->getComponent<RigidBody>();

  engine.tick(kStep);
  EXPECT_NEAR(body->velocity().y, -9.81f * kStep, 1e-4f);  // one step of gravity
  run(3);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);  // resting on the ground's top at 0
  EXPECT_LT(body->speed(), 0.05f);
  EXPECT_EQ(ballLog->count("center:ground"), 1);
  EXPECT_EQ(groundLog->count("center:ball"), 1);
  EXPECT_GT(ballLog->count("cstay:ground"), 10);
  EXPECT_EQ(ballLog->countPrefix("cexit"), 0);
  // The report names the other side; its contact normal points from the ground to the ball.
  EXPECT_EQ(ballLog->last.gameObject->name, "ground");
  EXPECT_EQ(ballLog->last.rigidbody, nullptr);
  ASSERT_FALSE(ballLog->last.contacts.empty());
  EXPECT_GT(ballLog->last.contacts[0].normal.y, 0.9f);
  EXPECT_GT(ballLog->last.relativeVelocity.y, 1.0f);  // the ground comes up at the ball
  EXPECT_EQ(groundLog->last.rigidbody, body);
}

TEST_F(PhysicsFixture, TheStepLengthCanChangeBetweenSteps) {
  GameObject* b = ball("ball", {0, 100, 0});
  auto* body = b->getComponent<RigidBody>();
  engine.tick(kStep);  // 1 step of 0.02
  Time::setFixedDeltaTime(0.004f);
  for (int i = 0; i < 5; ++i) engine.tick(0.004f);  // 5 steps of 0.004
  EXPECT_NEAR(body->velocity().y, -9.81f * (0.02f + 5 * 0.004f), 1e-3f);
  EXPECT_EQ(Time::stepCount(), 6);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityByTheirFormulas) {
  struct Case {
    ForceMode mode;
    float expected;  // dv after one step for F = 10 on a 2 kg body
  } cases[] = {
      {ForceMode::Force, 10 * kStep / 2},
      {ForceMode::Acceleration, 10 * kStep},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10},
  };
  for (const Case& c : cases) {
    GameObject* b = ball("b", {0, 10, 0}, 0.5f, 2);
    auto* body = b->getComponent<RigidBody>();
    body->setUseGravity(false);
    body->addForce({10, 0, 0}, c.mode);
    engine.tick(kStep);
    EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    engine.tick(kStep);  // a continuous force lasts one step only
    EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    engine.destroyImmediate(b);
  }
}

TEST_F(PhysicsFixture, DragSlowsByItsPerStepFormulaAndSpinIsCapped) {
  GameObject* b = ball("b", {0, 10, 0});
  auto* body = b->getComponent<RigidBody>();
  body->setUseGravity(false);
  body->setDrag(2);
  body->setVelocity({10, 0, 0});
  engine.tick(kStep);
  EXPECT_NEAR(body->velocity().x, 10 / (1 + 2 * kStep), 1e-4f);
  body->setAngularVelocity({0, 50, 0});
  EXPECT_NEAR(magnitude(body->angularVelocity()), body->maxAngularVelocity(), 1e-4f);
}

TEST_F(PhysicsFixture, FreezesHold) {
  struct Case {
    const char* name;
    uint32_t freeze;
  } cases[] = {{"position y", kFreezePositionY}, {"position x", kFreezePositionX},
               {"all rotation", kFreezeRotation}};
  for (const Case& c : cases) {
    GameObject* b = ball("b", {1, 5, 2});
    b->transform().setRotation(euler(0, 30, 0));
    auto* body = b->getComponent<RigidBody>();
    body->setConstraints(c.freeze);
    body->setVelocity({3, 4, 0});  // also the frozen axis
    for (int i = 0; i < 25; ++i) {
      body->addForce({50, 0, 0});
      body->addForceAtPosition({0, 0, 20}, b->transform().position() + Vec3(1, 0, 0));
      engine.tick(kStep);
    }
    const Vec3 p = b->transform().position();
    if (c.freeze & kFreezePositionY) {
      EXPECT_FLOAT_EQ(p.y, 5) << c.name;
    }
    if (c.freeze & kFreezePositionX) {
      EXPECT_FLOAT_EQ(p.x, 1) << c.name;
    }
    if (c.freeze & kFreezeRotation) {
      EXPECT_LT(angle(b->transform().rotation(), euler(0, 30, 0)), 0.01f) << c.name;
    } else {
      EXPECT_GT(angle(b->transform().rotation(), euler(0, 30, 0)), 5.0f) << c.name;  // it spins
    }
    EXPECT_GT(std::abs(p.z - 2), 0.0f) << c.name;  // free axes still move
    engine.destroyImmediate(b);
  }
}

TEST_F(PhysicsFixture, CentreOfMassDefaultsToTheMiddleOfTheCollidersAndCanBeSet) {
  // A body whose only collider sits 1 unit to the side: pushed at its origin it spins.
  GameObject* b = engine.createObject("b");
  b->transform().setPosition({0, 10, 0});
  auto* body = b->addComponent<RigidBody>();
  body->setUseGravity(false);
  b->addComponent<BoxCollider>()->setCenter({1, 0, 0});
  body->addForceAtPosition({0, 0, 100}, {1, 10, 0});  // through the collider's middle
  engine.tick(kStep);
  EXPECT_LT(magnitude(body->angularVelocity()), 1e-3f);
  body->setCenterOfMass({0, 0, 0});
  body->setAngularVelocity({0, 0, 0});
  body->addForceAtPosition({0, 0, 100}, {1, 10, 0});
  engine.tick(kStep);
  EXPECT_GT(magnitude(body->angularVelocity()), 0.1f);
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameRunBitForBit) {
  auto once = [] {
    Engine e;
    Time::setFixedDeltaTime(kStep);
    GameObject* g = e.createObject("ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->setSize({40, 1, 40});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 6; ++i) {
      GameObject* o = e.createObject("crate");
      o->transform().setPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * static_cast<float>(i), 0});
      o->transform().setRotation(euler(0, 17.0f * static_cast<float>(i), 5));
      o->addComponent<BoxCollider>();
      bodies.push_back(o->addComponent<RigidBody>());
    }
    for (int f = 0; f < 150; ++f) {
      bodies[0]->addForce({5, 0, 2});
      e.tick(kStep);
    }
    uint64_t hash = 1469598103934665603ull;
    for (RigidBody* b : bodies) {
      const Vec3 p = b->position();
      const Quat q = b->rotation();
      const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
      for (float x : v) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    }
    return hash;
  };
  EXPECT_EQ(once(), once());
}

// ---------------------------------------------------------------------------------------------
// Triggers and contacts

TEST_F(PhysicsFixture, ABodyPassingThroughATriggerEntersOnceAndExitsOnce) {
  GameObject* gate = box("gate", {0, 0, 5}, {2, 2, 1}, true);
  auto* gateLog = gate->addComponent<Recorder>();
  GameObject* b = ball("runner", {0, 0, 0}, 0.3f);
  auto* runnerLog = b->addComponent<Recorder>();
  b->getComponent<RigidBody>()->setUseGravity(false);
  b->getComponent<RigidBody>()->setVelocity({0, 0, 10});
  run(1.2f);
  for (Recorder* r : {gateLog, runnerLog}) {
    EXPECT_EQ(r->countPrefix("tenter"), 1);
    EXPECT_EQ(r->countPrefix("texit"), 1);
    EXPECT_GE(r->countPrefix("tstay"), 2);
    EXPECT_EQ(r->countPrefix("center"), 0);  // a trigger never collides
  }
  EXPECT_EQ(gateLog->log.front(), "tenter:runner");
  EXPECT_EQ(runnerLog->log.front(), "tenter:gate");
  EXPECT_EQ(runnerLog->log.back(), "texit:gate");
  EXPECT_GT(b->transform().position().z, 10);  // not slowed by the trigger
}

TEST_F(PhysicsFixture, KinematicallyMovedCollidersStillTrigger) {
  for (bool useMovePosition : {false, true}) {
    GameObject* gate = box("gate", {0, 0, 5}, {2, 2, 1}, true);
    auto* gateLog = gate->addComponent<Recorder>();
    GameObject* car = box("car", {0, 0, 0}, {1, 1, 2});
    auto* body = car->addComponent<RigidBody>();
    body->setKinematic(true);
    auto* carLog = car->addComponent<Recorder>();
    for (int i = 0; i < 60; ++i) {
      const Vec3 next = car->transform().position() + Vec3(0, 0, 0.2f);
      if (useMovePosition) body->movePosition(next);
      else car->transform().setPosition(next);
      engine.tick(kStep);
    }
    EXPECT_NEAR(car->transform().position().z, 12, 1e-3f);
    EXPECT_EQ(gateLog->count("tenter:car"), 1) << useMovePosition;
    EXPECT_EQ(gateLog->count("texit:car"), 1) << useMovePosition;
    EXPECT_EQ(carLog->count("tenter:gate"), 1) << useMovePosition;
    engine.destroyImmediate(gate);
    engine.destroyImmediate(car);
  }
}

TEST_F(PhysicsFixture, TriggersOnAChildOfABodyReportToTheBodyToo) {
  box("zone", {0, 0, 3}, {4, 4, 1}, true);
  GameObject* b = ball("strip", {0, 0, 0}, 0.2f);
  auto* stripLog = b->addComponent<Recorder>();
  GameObject* tile = engine.createObject("tile", &b->transform());
  tile->addComponent<BoxCollider>()->setTrigger(true);
  auto* tileLog = tile->addComponent<Recorder>();
  b->getComponent<RigidBody>()->setUseGravity(false);
  b->getComponent<RigidBody>()->setVelocity({0, 0, 10});
  run(0.6f);
  EXPECT_EQ(tileLog->count("tenter:zone"), 1);  // trigger against trigger, one on a body
  EXPECT_GE(stripLog->count("tenter:zone"), 1);  // the body's object hears its parts
  EXPECT_EQ(tileLog->count("tenter:strip"), 0);  // never against its own body
}

TEST_F(PhysicsFixture, DestroyingAndDisablingDuringDispatchIsSafe) {
  struct Breaker : Component {
    ENG_COMPONENT(Breaker)
    int calls = 0;
    void onTriggerEnter(Collider& other) override {
      ++calls;
      other.setEnabled(false);
      gameObject()->engine().destroy(other.gameObject());
    }
  };
  GameObject* gate = box("gate", {0, 0, 1}, {2, 2, 1}, true);
  auto* breaker = gate->addComponent<Breaker>();
  std::vector<Ref<GameObject>> balls;
  for (int i = 0; i < 3; ++i) {  // three bodies enter in the same step
    GameObject* b = ball("b" + std::to_string(i), {static_cast<float>(i) * 0.5f - 0.5f, 0, 0}, 0.2f);
    b->getComponent<RigidBody>()->setUseGravity(false);
    b->getComponent<RigidBody>()->setVelocity({0, 0, 20});
    b->addComponent<Recorder>();
    balls.emplace_back(b);
  }
  run(0.2f);
  EXPECT_EQ(breaker->calls, 3);
  for (auto& r : balls) EXPECT_FALSE(r) << "destroyed at the end of the frame";
  run(0.2f);
  EXPECT_EQ(engine.system<PhysicsWorld>()->bodyCount(), 0u);
}

TEST_F(PhysicsFixture, TheLayerMatrixDecidesWhatCollides) {
  GameObject* g = ground();
  g->setLayer(9);
  GameObject* a = ball("ghost", {-2, 2, 0});
  a->setLayer(8);
  GameObject* b = ball("solid", {2, 2, 0});
  b->setLayer(10);
  Physics::ignoreLayerCollision(8, 9);
  EXPECT_FALSE(Physics::layersCollide(9, 8));
  EXPECT_TRUE(Physics::layersCollide(10, 9));
  run(1.5f);
  EXPECT_LT(a->transform().position().y, -3);  // fell through
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
}

// Resting free bodies sleep; every change that could move them wakes them.
struct Sleeping : PhysicsFixture {
  GameObject* floor = nullptr;
  GameObject* crate = nullptr;
  RigidBody* body = nullptr;
  void SetUp() override {
    PhysicsFixture::SetUp();
    floor = box("floor", {0, -0.5f, 0}, {4, 1, 4});
    crate = box("crate", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
    body = crate->addComponent<RigidBody>();
    run(4);
    ASSERT_TRUE(body->isSleeping());
  }
};

TEST_F(Sleeping, ARestingBodySleepsAndKeepsItsContact) {
  auto* rec = crate->addComponent<Recorder>();
  const Vec3 at = crate->transform().position();
  EXPECT_NEAR(at.y, 0.25f, 0.02f);
  run(1);
  EXPECT_TRUE(body->isSleeping());
  EXPECT_EQ(crate->transform().position(), at);
  EXPECT_EQ(rec->countPrefix("cstay:floor"), 50);  // one per step: the pair stays reported
  EXPECT_EQ(rec->countPrefix("cexit"), 0);
}

TEST_F(Sleeping, RemovingOrMovingWhatItRestsOnWakesIt) {
  floor->setActive(false);
  run(0.5f);
  EXPECT_FALSE(body->isSleeping());
  EXPECT_LT(crate->transform().position().y, -0.5f);  // fell where the floor was

  floor->setActive(true);
  body->setPosition({0, 0.3f, 0});
  body->setVelocity({0, 0, 0});
  run(4);
  ASSERT_TRUE(body->isSleeping());
  floor->transform().setPosition({0, -0.5f, 10});  // slid away from under it
  run(0.5f);
  EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(Sleeping, ForcesVelocitiesAndMovesWakeIt) {
  struct Case {
    const char* what;
    std::function<void(Sleeping&)> poke;
  };
  const Case cases[] = {
      {"force", [](Sleeping& f) { f.body->addForce({0, 0, 200}); }},
      {"impulse", [](Sleeping& f) { f.body->addForce({0, 0, 3}, ForceMode::Impulse); }},
      {"velocity", [](Sleeping& f) { f.body->setVelocity({0, 0, 3}); }},
      {"transform moved", [](Sleeping& f) { f.crate->transform().setPosition({0, 0.3f, 1}); }},
      {"gravity off then pushed up", [](Sleeping& f) {
         f.body->setUseGravity(false);
         f.body->addForce({0, 30, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->setPosition({0, 0.25f, 0});
    body->setVelocity({0, 0, 0});
    body->setUseGravity(true);
    run(4);
    ASSERT_TRUE(body->isSleeping());
    const Vec3 before = crate->transform().position();
    c.poke(*this);
    run(0.1f);
    EXPECT_GT(distance(crate->transform().position(), before), 0.05f);
  }
}

TEST_F(Sleeping, ATriggerMovedOntoASleeperStillReportsIt) {
  auto* rec = crate->addComponent<Recorder>();
  GameObject* gate = box("gate", {0, 0.5f, 5}, {2, 2, 0.5f}, true);
  gate->transform().setPosition({0, 0.5f, 0});
  run(0.1f);
  EXPECT_EQ(rec->count("tenter:gate"), 1);
}

// Props on kinematic bodies: still ones sleep, and sleeping pairs keep what they reported.
struct StillProps : PhysicsFixture {
  // A kinematic prop with a trigger box on its own object, as the roadside props are built.
  GameObject* prop(const std::string& name, Vec3 pos) {
    Engine::BuildScope build(engine);
    GameObject* o = box(name, pos, {1, 1, 1}, true);
    o->addComponent<RigidBody>()->setKinematic(true);
    return o;
  }
};

TEST_F(StillProps, AKinematicBodySleepsWhenNotMovedAndWakesWhenMoved) {
  GameObject* car = box("car", {0, 0, 0}, {1, 1, 2});
  auto* body = car->addComponent<RigidBody>();
  body->setKinematic(true);
  engine.tick(kStep);
  EXPECT_TRUE(body->isSleeping());

  body->movePosition({0, 0, 0.2f});
  engine.tick(kStep);
  EXPECT_FALSE(body->isSleeping());
  EXPECT_NEAR(body->velocity().z, 0.2f / kStep, 1e-2f);  // derived from the move
  engine.tick(kStep);  // not moved: its velocity goes back to zero, then it sleeps
  EXPECT_EQ(body->velocity(), Vec3(0, 0, 0));
  EXPECT_TRUE(body->isSleeping());

  car->transform().setPosition({0, 0, 3});
  engine.tick(kStep);
  EXPECT_NEAR(body->position().z, 3, 1e-5f);
  EXPECT_TRUE(Physics::raycast({0, 0, 6}, -vec3::forward, 3));  // its collider went along
}

TEST_F(StillProps, SleepingPairsKeepReportingAndNoticeEveryChange) {
  ground();
  GameObject* p = prop("prop", {0, 0.2f, 0});  // its trigger dips into the ground
  auto* rec = p->addComponent<Recorder>();
  run(1);
  EXPECT_EQ(rec->count("tenter:ground"), 1);
  EXPECT_EQ(rec->count("tstay:ground"), 49);  // every step, though neither side is tested
  EXPECT_TRUE(p->getComponent<RigidBody>()->isSleeping());

  // Placed next to the sleeping prop: the new collider is tested in its first step.
  GameObject* post = box("post", {0.6f, 0.5f, 0}, {0.5f, 2, 0.5f});
  run(0.1f);
  EXPECT_EQ(rec->count("tenter:post"), 1);

  // The layer matrix remakes the pairs of sleepers too.
  post->setLayer(9);
  run(0.1f);
  Physics::ignoreLayerCollision(0, 9);
  run(0.1f);
  EXPECT_EQ(rec->count("texit:post"), 1);
  Physics::ignoreLayerCollision(0, 9, false);
  run(0.1f);
  EXPECT_EQ(rec->count("tenter:post"), 2);

  // Moved away and back: the prop leaves what it overlapped and comes back to it.
  p->transform().setPosition({0, 3, 0});
  run(0.1f);
  EXPECT_EQ(rec->count("texit:ground"), 1);
  EXPECT_EQ(rec->count("texit:post"), 2);
  p->transform().setPosition({0, 0.2f, 0});
  run(0.1f);
  EXPECT_EQ(rec->count("tenter:ground"), 2);
}

TEST_F(StillProps, ASleepingBodyResetOntoASleepingPropIsReported) {
  ground();
  GameObject* p = prop("prop", {0, 0.6f, 0});
  auto* rec = p->addComponent<Recorder>();
  GameObject* crate = box("crate", {3, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  auto* body = crate->addComponent<RigidBody>();
  run(4);
  ASSERT_TRUE(body->isSleeping());
  ASSERT_TRUE(p->getComponent<RigidBody>()->isSleeping());
  body->setPosition({0, 0.25f, 0});  // a teleport into the prop's trigger
  run(0.1f);
  EXPECT_EQ(rec->count("tenter:crate"), 1);
}

// Callbacks reach the components that override them, every time; the others are skipped.
TEST_F(PhysicsFixture, ContactCallbacksReachEveryOverrideAndSkipTheRest) {
  struct StayCounter : Component {
    ENG_COMPONENT(StayCounter)
    int stays = 0;
    void onCollisionStay(const Collision& c) override {
      ++stays;
      EXPECT_FALSE(c.contacts.empty());
    }
  };
  struct Silent : Component {
    ENG_COMPONENT(Silent)
  };
  ground();
  GameObject* b = ball("ball", {0, 0.5f, 0});
  auto* silent = b->addComponent<Silent>();
  auto* counter = b->addComponent<StayCounter>();
  auto* rec = b->addComponent<Recorder>();
  run(1);
  EXPECT_EQ(counter->stays, rec->count("cstay:ground"));
  EXPECT_EQ(counter->stays, 49);
  EXPECT_TRUE(counter->hasHook(Component::kCollisionStay));
  EXPECT_FALSE(counter->hasHook(Component::kCollisionEnter));
  EXPECT_FALSE(silent->hasHook(Component::kCollisionStay));
  EXPECT_TRUE(rec->hasHook(Component::kCollisionEnter));
  // Another override added later gets its calls from then on.
  auto* late = b->addComponent<StayCounter>();
  run(0.2f);
  EXPECT_EQ(late->stays, 10);
  EXPECT_EQ(counter->stays, 59);
}

// A pair whose components take neither enter nor stay is followed quietly: its exit still
// comes, and a stay listener added while it touches hears it from then on, with its contacts.
TEST_F(PhysicsFixture, APairNobodyHearsStillExitsAndReportsOnceSomeoneListens) {
  struct ExitOnly : Component {
    ENG_COMPONENT(ExitOnly)
    int exits = 0;
    void onCollisionExit(const Collision&) override { ++exits; }
  };
  struct StayCounter : Component {
    ENG_COMPONENT(StayCounter)
    int stays = 0;
    size_t contacts = 0;
    void onCollisionStay(const Collision& c) override {
      ++stays;
      contacts = c.contacts.size();
    }
  };
  ground();
  GameObject* b = box("crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  b->addComponent<RigidBody>();
  auto* exitOnly = b->addComponent<ExitOnly>();
  run(3);  // asleep on the ground
  auto* late = b->addComponent<StayCounter>();
  run(0.2f);
  EXPECT_EQ(late->stays, 10);
  EXPECT_EQ(late->contacts, 4u);  // every corner, not the one point kept while nobody listened
  late->setEnabled(false);
  b->transform().setPosition({0, 5, 0});
  run(0.1f);
  EXPECT_EQ(exitOnly->exits, 1);
}

TEST_F(PhysicsFixture, BoundsFollowTheTransformAndTheShapeWithoutAStep) {
  GameObject* o = box("crate", {0, 0, 0}, {2, 2, 2});
  auto* c = o->getComponent<BoxCollider>();
  GameObject* cart = engine.createObject("cart");
  GameObject* other = box("other", {0, 0, 9}, {1, 1, 1});
  engine.tick(kStep);
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec3 center, extents;
  };
  const Case cases[] = {
      {"moved", [&] { o->transform().setPosition({5, 0, 0}); }, {5, 0, 0}, {1, 1, 1}},
      {"resized", [&] { c->setSize({4, 2, 2}); }, {5, 0, 0}, {2, 1, 1}},
      {"scaled", [&] { o->transform().setLocalScale({1, 3, 1}); }, {5, 0, 0}, {2, 3, 1}},
      {"something else moved", [&] { other->transform().setPosition({0, 0, 12}); }, {5, 0, 0}, {2, 3, 1}},
      {"put on a cart", [&] { o->transform().setParent(&cart->transform(), true); }, {5, 0, 0}, {2, 3, 1}},
      {"the cart moved", [&] { cart->transform().setPosition({0, 0, 3}); }, {5, 0, 3}, {2, 3, 1}},
      {"the cart turned", [&] { cart->transform().setRotation(euler(0, 90, 0)); }, {0, 0, -2}, {1, 3, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    EXPECT_NEAR(distance(c->boundsCenter(), k.center), 0, 0.02f);
    EXPECT_NEAR(distance(c->boundsExtents(), k.extents), 0, 0.1f);  // Bullet adds a margin
  }
}

TEST_F(PhysicsFixture, DisablingAnObjectTakesItsCollidersOutOfTheWorld) {
  GameObject* wall = box("wall", {0, 0, 5}, {4, 4, 1});
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, 10));
  wall->setActive(false);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, vec3::forward, 10));
  GameObject* b = ball("b", {0, 0, 2}, 0.4f);
  b->getComponent<RigidBody>()->setUseGravity(false);
  b->getComponent<RigidBody>()->setVelocity({0, 0, 10});
  run(1);
  EXPECT_GT(b->transform().position().z, 10);  // rode through where the wall was
  wall->setActive(true);
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, 10));
}

// ---------------------------------------------------------------------------------------------
// Ray casts

TEST_F(PhysicsFixture, RaycastsRespectTheLayerMaskAndNameTheBodysTransform) {
  GameObject* near = box("near", {0, 0, 2}, {1, 1, 1});
  near->setLayer(8);
  GameObject* rival = engine.createObject("rival root");
  rival->transform().setPosition({0, 0, 6});
  rival->addComponent<RigidBody>()->setKinematic(true);
  GameObject* part = engine.createObject("rival model", &rival->transform());
  part->setLayer(9);
  part->addComponent<BoxCollider>();
  GameObject* zone = box("zone", {0, 0, 4}, {1, 1, 1}, true);
  zone->setLayer(10);

  struct Case {
    int mask;
    const char* object;
    float distance;
  } cases[] = {
      {kAllLayers, "near", 1.5f},
      {layerBit(9), "rival model", 5.5f},
      {layerBit(10), "zone", 3.5f},  // triggers are hit
      {layerBit(9) | layerBit(10), "zone", 3.5f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 2}, hit, 20, c.mask)) << c.object;
    EXPECT_EQ(hit.gameObject()->name, c.object);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.object;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.object;
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f) << c.object;
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 20, layerBit(9)));
  EXPECT_EQ(hit.transform, &rival->transform());  // the body's, not the part's
  EXPECT_EQ(hit.rigidbody, rival->getComponent<RigidBody>());
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 20, layerBit(8)));
  EXPECT_EQ(hit.transform, &near->transform());  // static: its own
  EXPECT_EQ(hit.rigidbody, nullptr);

  EXPECT_FALSE(Physics::raycast({0, 0, 0}, vec3::forward, 5, layerBit(9)));  // too short
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, vec3::back, 20));
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, vec3::zero, 20));

  std::vector<RaycastHit> all;
  Physics::raycastAll({0, 0, 0}, vec3::forward, 20, kAllLayers, all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject()->name, "near");
  EXPECT_EQ(all[2].gameObject()->name, "rival model");
}

// Lone spheres (the coins) are hit by an exact test of their own: where, with which normal, and
// not from inside, behind or beyond the ray's end.
TEST_F(PhysicsFixture, RaysHitLoneSpheresExactly) {
  GameObject* coin = engine.createObject("coin");
  coin->transform().setPosition({1, 0.5f, 10});
  auto* sphere = coin->addComponent<SphereCollider>();
  sphere->setRadius(0.5f);
  sphere->setTrigger(true);
  struct Case {
    Vec3 from, dir;
    float length;
    bool hit;
    float distance;
    Vec3 normal;
  } cases[] = {
      {{1, 0.5f, 0}, {0, 0, 1}, 20, true, 9.5f, {0, 0, -1}},          // straight on
      {{1, 0.5f + 0.3f, 0}, {0, 0, 1}, 20, true, 10 - 0.4f, {0, 0.6f, -0.8f}},  // off centre
      {{1, 0.5f, 0}, {0, 0, 1}, 9.4f, false, 0, {}},                   // ends short of it
      {{1, 1.1f, 0}, {0, 0, 1}, 20, false, 0, {}},                      // passes above
      {{1, 0.5f, 20}, {0, 0, 1}, 20, false, 0, {}},                     // behind the ray
      {{1, 0.5f, 10.1f}, {0, 0, 1}, 20, false, 0, {}},                  // starts inside
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = Physics::raycast(c.from, c.dir, hit, c.length);
    ASSERT_EQ(got, c.hit) << c.from.y << " " << c.from.z << " " << c.length;
    if (!got) continue;
    EXPECT_EQ(hit.gameObject(), coin);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
  }
}

// Capsules (the riders) and the box parts of a body are hit by exact tests too: the side, the
// caps, the capsule's pose, never from inside; a body's nearest part on the mask is named.
TEST_F(PhysicsFixture, RaysHitCapsulesAndTheBoxPartsOfABodyExactly) {
  GameObject* rider = engine.createObject("rider");
  rider->transform().setPosition({0, 1, 10});
  auto* cap = rider->addComponent<CapsuleCollider>();
  cap->setRadius(0.25f);
  cap->setHeight(1.5f);  // caps included: the core runs from y 0.5 to 1.5
  cap->setTrigger(true);
  struct Case {
    const char* what;
    Vec3 from, dir;
    bool hit;
    float distance;
    Vec3 normal;
  } cases[] = {
      {"side", {0, 1, 0}, {0, 0, 1}, true, 9.75f, {0, 0, -1}},
      {"upper cap", {0, 1.65f, 0}, {0, 0, 1}, true, 9.8f, {0, 0.6f, -0.8f}},
      {"top", {0, 5, 10}, {0, -1, 0}, true, 3.25f, {0, 1, 0}},
      {"beside", {0.3f, 1, 0}, {0, 0, 1}, false, 0, {}},
      {"above", {0, 1.8f, 0}, {0, 0, 1}, false, 0, {}},
      {"from inside", {0, 1.2f, 10}, {0, 0, 1}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(Physics::raycast(c.from, c.dir, hit, 20), c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(hit.gameObject(), rider);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(distance(hit.normal, c.normal), 0, 1e-4f);
  }
  // Lying along x, it reaches 0.75 to the side.
  EXPECT_FALSE(Physics::raycast({0.6f, 1, 0}, vec3::forward, 20));
  rider->transform().setEulerAngles({0, 0, 90});
  EXPECT_TRUE(Physics::raycast({0.6f, 1, 0}, vec3::forward, 20));
  rider->setActive(false);

  GameObject* bike = engine.createObject("bike");
  bike->transform().setPosition({0, 0, 20});
  bike->addComponent<RigidBody>()->setKinematic(true);
  auto part = [&](const char* name, float z, int layer) {
    GameObject* o = engine.createObject(name, &bike->transform());
    o->transform().setLocalPosition({0, 0, z});
    o->addComponent<BoxCollider>()->setSize({1, 1, 1});
    o->setLayer(layer);
    return o;
  };
  GameObject* front = part("front", -1, 9);
  GameObject* seat = part("seat", 1, 10);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 30));
  EXPECT_EQ(hit.gameObject(), front);
  EXPECT_NEAR(hit.distance, 18.5f, 1e-4f);
  EXPECT_EQ(hit.transform, &bike->transform());
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 30, layerBit(10)));
  EXPECT_EQ(hit.gameObject(), seat);  // through the part on another layer
  EXPECT_NEAR(hit.distance, 20.5f, 1e-4f);
  std::vector<RaycastHit> all;
  Physics::raycastAll({0, 0, 0}, vec3::forward, 30, kAllLayers, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].gameObject(), seat);
}

TEST_F(PhysicsFixture, AMovedTransformMovesItsColliderBeforeTheNextRay) {
  GameObject* car = box("car", {0, 0, 5}, {1, 1, 1});
  car->addComponent<RigidBody>()->setKinematic(true);
  GameObject* post = box("post", {3, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 20));
  car->transform().setPosition({0, 0, 8});
  post->transform().setPosition({0, 0, 3});  // a static one moved too
  ASSERT_TRUE(Physics::raycast({-3, 0, 8}, vec3::right, hit, 20));
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 20));
  EXPECT_EQ(hit.gameObject(), post);
}

// Rays find colliders wherever they are now: many moved along the road one after another,
// one taken out of the world, a body made after the first rays.
TEST_F(PhysicsFixture, RaysFindCollidersMovedAddedAndRemovedAlongTheRoad) {
  std::vector<GameObject*> posts;
  for (int i = 0; i < 40; ++i)
    posts.push_back(box("post " + std::to_string(i), {0, 0, 10.0f * static_cast<float>(i)}, {1, 1, 1}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 5}, vec3::forward, hit, 20));
  EXPECT_EQ(hit.gameObject(), posts[1]);
  for (int i = 0; i < 40; ++i) {  // each to the side of where it stood, beyond its neighbours
    posts[static_cast<size_t>(i)]->transform().setPosition({3, 0, 10.0f * static_cast<float>(i) + 5});
    ASSERT_TRUE(Physics::raycast({3, 0, 10.0f * static_cast<float>(i) + 4}, vec3::forward, hit, 2)) << i;
    EXPECT_EQ(hit.gameObject(), posts[static_cast<size_t>(i)]);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({0, 0, 10.0f * static_cast<float>(i) - 2}, vec3::forward, 4)) << i;
  }
  posts[7]->setActive(false);
  EXPECT_FALSE(Physics::raycast({3, 0, 74}, vec3::forward, 2));
  GameObject* crate = ball("crate", {-3, 0, 400});
  crate->getComponent<RigidBody>()->setKinematic(true);
  ASSERT_TRUE(Physics::raycast({-3, 0, 390}, vec3::forward, hit, 20));
  EXPECT_EQ(hit.gameObject(), crate);
}

// Rays on some layers and then on others each see the colliders of their layers where they
// were just moved to.
TEST_F(PhysicsFixture, RaysOnEachLayerSeeItsCollidersWhereTheyWereMoved) {
  GameObject* car = box("car", {0, 0, 5}, {1, 1, 1});
  car->setLayer(8);
  GameObject* post = box("post", {0, 0, 20}, {1, 1, 1});
  RaycastHit hit;
  car->transform().setPosition({0, 0, 10});
  post->transform().setPosition({0, 0, 15});
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 30, ~layerBit(8)));
  EXPECT_EQ(hit.gameObject(), post);
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 30, layerBit(8)));
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsFixture, ACapsuleRadiusChangeTakesEffect) {
  GameObject* g = engine.createObject("gangster");
  g->transform().setPosition({0, 1, 5});
  auto* cap = g->addComponent<CapsuleCollider>();
  cap->setRadius(0.2f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, vec3::forward, hit, 10));
  EXPECT_NEAR(hit.distance, 4.8f, 1e-3f);
  cap->setRadius(0.4f);
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, vec3::forward, hit, 10));
  EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
  // A body resting on a capsule rises with it.
  GameObject* log = engine.createObject("log");
  log->transform().setPosition({0, 0.5f, 0});
  auto* lc = log->addComponent<CapsuleCollider>();
  lc->setDirection(0);
  lc->setRadius(0.5f);
  lc->setHeight(3);
  log->addComponent<RigidBody>();
  ground();
  run(1);
  EXPECT_NEAR(log->transform().position().y, 0.5f, 0.03f);
  lc->setRadius(1.0f);
  run(1.5f);
  EXPECT_NEAR(log->transform().position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsFixture, SphereCastAndOverlapFindWhatIsNear) {
  box("wall", {0.8f, 0, 5}, {1, 4, 1});
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, vec3::forward, hit, 10));  // the thin ray misses
  ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, vec3::forward, hit, 10));
  EXPECT_EQ(hit.gameObject()->name, "wall");
  std::vector<Collider*> near;
  Physics::overlapSphere({0, 0, 5}, 0.4f, kAllLayers, near);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject()->name, "wall");
  near.clear();
  Physics::overlapSphere({-2, 0, 5}, 0.4f, kAllLayers, near);
  EXPECT_TRUE(near.empty());
}

// A trigger moved several times between steps (its broadphase leaf waits for the step or a
// query that walks the broadphase) is met where it is now, and only there.
TEST_F(PhysicsFixture, ATriggerMovedBetweenStepsIsMetWhereItIsNow) {
  GameObject* gate = box("gate", {0, 0, 0}, {1, 1, 1}, true);
  auto* gateLog = gate->addComponent<Recorder>();
  GameObject* b = ball("b", {0, 0, 20}, 0.4f);
  b->getComponent<RigidBody>()->setUseGravity(false);
  engine.tick(kStep);
  EXPECT_EQ(gateLog->countPrefix("tenter:"), 0);
  for (float z : {10.0f, 15.0f, 20.0f}) {
    gate->transform().setPosition({0, 0, z});
    Physics::syncTransforms();
  }
  std::vector<Collider*> near;
  Physics::overlapSphere({0, 0, 10}, 0.3f, kAllLayers, near);
  EXPECT_TRUE(near.empty());
  Physics::overlapSphere({0, 0, 20}, 0.3f, kAllLayers, near);
  EXPECT_EQ(near.size(), 2u);  // the gate and the ball
  gate->transform().setPosition({0, 0, 30});
  Physics::syncTransforms();
  gate->transform().setPosition({0, 0, 20.5f});
  engine.tick(kStep);
  EXPECT_EQ(gateLog->count("tenter:b"), 1);
  gate->transform().setPosition({0, 0, 40});
  engine.tick(kStep);
  EXPECT_EQ(gateLog->count("texit:b"), 1);
}

// ---------------------------------------------------------------------------------------------
// Wheels

TEST_F(PhysicsFixture, MotorTorqueDrivesABikeStraightAndBrakeTorqueStopsIt) {
  ground();
  Bike b = bike({0, 0.05f, 0});
  run(0.5f);
  EXPECT_TRUE(b.front->isGrounded());
  EXPECT_TRUE(b.rear->isGrounded());
  EXPECT_LT(b.body->speed(), 0.05f);  // standing still on its suspension
  const float rideHeight = b.root->transform().position().y;
  EXPECT_NEAR(rideHeight, -0.1f, 0.01f);  // at mid-travel: wheels 0.55 up, 0.35 + 0.1 below
  WheelHit hit;
  ASSERT_TRUE(b.rear->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "ground");

  b.rear->motorTorque = 150;
  run(4);
  const Vec3 v = b.body->velocity();
  EXPECT_GT(v.z, 7);  // 150 / 0.35 N on 150 kg with a little drag
  EXPECT_GT(b.rear->rpm(), 100);
  const Vec3 p = b.root->transform().position();
  EXPECT_NEAR(p.x, 0, 0.02f);  // straight
  EXPECT_NEAR(p.y, rideHeight, 0.02f);  // on its wheels, not bouncing
  EXPECT_LT(angle(b.root->transform().rotation(), kIdentity), 3.0f);  // upright, level

  b.rear->brakeTorque = b.rear->motorTorque + 150;  // the race's "stop" rule
  run(6);
  EXPECT_LT(b.body->speed(), 0.05f);
  const float stoppedAt = b.root->transform().position().z;
  run(1);
  EXPECT_NEAR(b.root->transform().position().z, stoppedAt, 0.01f);  // and it holds
}

TEST_F(PhysicsFixture, ABikeReachesItsTopSpeedAndRidesStraightAtIt) {
  box("road", {0, -0.5f, 0}, {12, 1, 4000});  // one long box: rays on it must stay exact
  Bike b = bike({0, 0.05f, -1500});
  run(0.5f);
  b.rear->motorTorque = 150;
  float maxRoll = 0;
  int airborne = 0;
  for (int i = 0; i < 1000; ++i) {  // 20 s
    engine.tick(kStep);
    const Vec3 e = b.root->transform().eulerAngles();
    maxRoll = std::max(maxRoll, std::min(e.z, 360 - e.z));
    airborne += !b.front->isGrounded() || !b.rear->isGrounded();
  }
  EXPECT_EQ(airborne, 0);
  // Drag 0.1 settles 150 / 0.35 N at 150 kg near 28 units/s.
  EXPECT_GT(b.body->speed(), 20);
  EXPECT_LT(b.body->speed(), 30);
  EXPECT_NEAR(b.root->transform().position().x, 0, 0.05f);
  EXPECT_LT(maxRoll, 0.5f);
  EXPECT_TRUE(b.front->isGrounded());
}

TEST_F(PhysicsFixture, WheelRaysSeeOnlyGroundAndRamps) {
  ground();
  // A trigger and another bike's chassis right under the wheels must not carry the bike.
  box("coin", {0, 0.3f, 0.6f}, {2, 0.4f, 0.5f}, true);
  GameObject* other = box("rival chassis", {0, 0.25f, -0.6f}, {2, 0.3f, 0.5f});
  other->addComponent<RigidBody>()->setKinematic(true);
  Bike b = bike({0, 0.05f, 0});
  run(0.5f);
  WheelHit hit;
  ASSERT_TRUE(b.front->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "ground");
  ASSERT_TRUE(b.rear->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "ground");
}

TEST_F(PhysicsFixture, ATriggerOnABodysOwnObjectGoesWhereThePhysicsTakesTheBody) {
  // A knocked-over prop: its body is flung by the physics, and its trigger must go with it.
  GameObject* prop = engine.createObject("prop");
  prop->transform().setPosition({0, 5, 0});
  auto* zone = prop->addComponent<SphereCollider>();
  zone->setRadius(0.3f);
  zone->setTrigger(true);
  auto* body = prop->addComponent<RigidBody>();
  body->setUseGravity(false);
  body->setVelocity({0, 0, 10});
  GameObject* post = box("post", {0, 5, 5}, {1, 1, 1});
  auto* postLog = post->addComponent<Recorder>();
  run(0.3f);  // 3 units on: the trigger has left where the prop stood
  EXPECT_EQ(postLog->count("tenter:prop"), 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 5, 4}, {0, 0, -1}, hit, 2.0f));
  EXPECT_EQ(hit.collider, zone);
  run(0.3f);  // 6 units on: inside the post
  EXPECT_EQ(postLog->count("tenter:prop"), 1);
}

TEST_F(PhysicsFixture, AWheelPressedIntoTheGroundIsPushedBackOut) {
  ground();
  // A hard landing can leave the wheel centres below the road's top: the wheels must still
  // find the road and lift the bike back to its ride height.
  // Only the wheels may lift it here: the chassis is switched off.
  Bike b = bike({0, -0.6f, 0});
  b.root->getComponent<BoxCollider>()->setEnabled(false);
  run(4.0f);  // the stiff spring throws it up first; then it settles
  EXPECT_TRUE(b.front->isGrounded());
  EXPECT_TRUE(b.rear->isGrounded());
  EXPECT_NEAR(b.root->transform().position().y, -0.1f, 0.05f);  // the ride height
}

// The wheels find the ground where it is now: moved from under them to far down the road.
TEST_F(PhysicsFixture, WheelsFollowGroundThatMovesFarAhead) {
  GameObject* slab = box("slab", {0, -0.5f, 0}, {10, 1, 50});
  box("far slab", {0, -0.5f, 3000}, {10, 1, 50});
  Bike b = bike({0, 0.05f, 0});
  run(0.5f);
  ASSERT_TRUE(b.rear->isGrounded());
  const float rideHeight = b.root->transform().position().y;
  slab->transform().setPosition({0, -0.5f, 1500});
  engine.tick(kStep);
  EXPECT_FALSE(b.rear->isGrounded());
  EXPECT_FALSE(b.front->isGrounded());
  b.body->setPosition({0, 0.05f, 1510});
  b.body->setVelocity({0, 0, 0});
  run(0.5f);
  WheelHit hit;
  ASSERT_TRUE(b.front->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject(), slab);
  EXPECT_NEAR(b.root->transform().position().y, rideHeight, 0.01f);  // carried, not sunk
}

TEST_F(PhysicsFixture, AWheelOffTheGroundIsNotGrounded) {
  Bike b = bike({0, 5, 0});
  b.body->setUseGravity(false);
  engine.tick(kStep);
  EXPECT_FALSE(b.rear->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(b.rear->getGroundHit(hit));
}

}  // namespace
