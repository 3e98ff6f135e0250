// One physics step of a race-like world: the player's bike on two wheels, two rival bikes,
// 300 static colliders, 40 triggers and 20 kinematic cars moved through their transforms.
// Goal: well under 100 us per step, and no allocation in a steady step.
#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace eng;

// Moves the cars along their lanes directly, as the traffic does.
struct Traffic : Component {
  ENG_COMPONENT(Traffic)
  std::vector<Transform*> cars;
  std::vector<float> baseZ;
  float t = 0;
  void fixedUpdate() override {
    t += Time::deltaTime();
    for (size_t i = 0; i < cars.size(); ++i) {
      Vec3 p = cars[i]->position();
      p.z = baseZ[i] + 8.0f * std::sin(t + static_cast<float>(i));
      cars[i]->setPosition(p);
    }
  }
};

struct RaceWorld {
  Engine engine;
  RigidBody* player = nullptr;
  std::vector<RigidBody*> bikes;

  RigidBody* bike(const char* name, Vec3 pos, int layer) {
    Engine::BuildScope build(engine);
    GameObject* root = engine.createObject(name);
    root->setLayer(layer);
    root->transform().setPosition(pos);
    auto* body = root->addComponent<RigidBody>();
    body->setMass(150);
    body->setDrag(0.1f);
    body->setCenterOfMass({0, 0.4f, 0});
    body->setConstraints(kFreezeRotationZ);
    auto* chassis = root->addComponent<BoxCollider>();
    chassis->setCenter({0, 0.8f, 0});
    chassis->setSize({0.3f, 0.5f, 1.6f});
    for (float z : {0.6f, -0.6f}) {
      GameObject* w = engine.createObject(z > 0 ? "front" : "rear", &root->transform());
      w->setLayer(layer);
      w->transform().setLocalPosition({0, 0.55f, z});
      auto* wc = w->addComponent<WheelCollider>();
      if (z < 0) wc->motorTorque = 150;
    }
    bikes.push_back(body);
    return body;
  }

  RaceWorld() {
    Time::setFixedDeltaTime(0.02f);
    GameObject* road = engine.createObject("road");
    road->transform().setPosition({2.8f, -0.5f, 0});
    road->addComponent<BoxCollider>()->setSize({12, 1, 4000});
    for (int i = 0; i < 299; ++i) {  // hurdles, barriers and roadside props
      GameObject* o = engine.createObject("prop");
      const float side = (i % 3 == 0) ? 4.11f : (i % 2 ? -1.5f : 7.0f);  // off the riders' lines
      o->transform().setPosition({side, 0.5f, -900.0f + 8.0f * static_cast<float>(i)});
      o->addComponent<BoxCollider>()->setSize({0.8f, 1, 0.8f});
    }
    for (int i = 0; i < 40; ++i) {  // coins, ramp starts, the finish
      GameObject* o = engine.createObject("coin");
      o->transform().setPosition({1.5f + static_cast<float>(i % 4), 0.5f, -880.0f + 60.0f * static_cast<float>(i)});
      auto* c = o->addComponent<BoxCollider>();
      c->setSize({0.5f, 0.5f, 0.5f});
      c->setTrigger(true);
    }
    GameObject* trafficObj = engine.createObject("traffic");
    auto* traffic = trafficObj->addComponent<Traffic>();
    for (int i = 0; i < 20; ++i) {
      GameObject* car = engine.createObject("car");
      // Outer lanes, clear of the riders (a crash would send a bike off the road).
      car->transform().setPosition({i % 2 ? 1.46f : 4.11f, 0.6f, -850.0f + 40.0f * static_cast<float>(i)});
      car->addComponent<BoxCollider>()->setSize({0.6f, 1.2f, 2.0f});
      car->addComponent<RigidBody>()->setKinematic(true);
      traffic->cars.push_back(&car->transform());
      traffic->baseZ.push_back(car->transform().position().z);
    }
    // Props knocked over earlier in the race, come to rest on the road beside the lanes: the
    // contact pairs a race keeps solving and reporting.
    for (int i = 0; i < 8; ++i) {
      GameObject* o = engine.createObject("knocked");
      o->transform().setPosition({i % 2 ? 0.2f : 5.6f, 0.26f, -880.0f + 30.0f * static_cast<float>(i)});
      o->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
      o->addComponent<RigidBody>()->setMass(5);
    }
    player = bike("bikeParent", {2.87f, 0.05f, -900}, 9);
    bike("opponentFatguy", {1.0f, 0.05f, -901}, 8);
    bike("opponentTallguys", {4.7f, 0.05f, -901}, 8);
    for (int i = 0; i < 100; ++i) engine.tick(0.02f);  // settle
  }

  void keepOnTheRoad() {
    for (RigidBody* b : bikes)
      if (b->position().z > 1500) b->setPosition({b->position().x, b->position().y, -900});
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  RaceWorld w;
  long steps = 0;
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::allocations();
    w.engine.tick(0.02f);  // exactly one step
    allocs += bench::allocations() - before;
    ++steps;
    if ((steps & 1023) == 0) {
      state.PauseTiming();
      w.keepOnTheRoad();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["speed"] = w.player->speed();  // should sit near 28 (drag 0.1)
  state.counters["height"] = w.player->position().y;
  state.counters["contact_pairs"] = static_cast<double>(w.engine.system<PhysicsWorld>()->contactPairCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  RaceWorld w;
  RaycastHit hit;
  int hits = 0;
  for (auto _ : state) {
    hits += Physics::raycast(w.player->position() + Vec3(0, 0.5f, 0.75f), vec3::forward, hit, 1.0f, 2304);
    hits += Physics::raycast(w.player->position() + Vec3(0, 0.07f, 0.5f), vec3::forward, hit, 0.3f);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kNanosecond);

// What a query pays before it runs while the cars move between two queries (the common case
// in a race: something always moved since the last one).
void BM_SyncOnly(benchmark::State& state) {
  RaceWorld w;
  auto* traffic = w.engine.findObjectOfType<Traffic>();
  float t = 0;
  for (auto _ : state) {
    t += 0.001f;
    for (size_t i = 0; i < traffic->cars.size(); i += 4) {
      Vec3 p = traffic->cars[i]->position();
      p.z = traffic->baseZ[i] + t;
      traffic->cars[i]->setPosition(p);
    }
    Physics::syncTransforms();
  }
}
BENCHMARK(BM_SyncOnly)->Unit(benchmark::kNanosecond);

void BM_RayInTheOpen(benchmark::State& state) {
  RaceWorld w;
  int hits = 0;
  for (auto _ : state) hits += Physics::raycast({50, 50, 0}, vec3::forward, 1.0f);
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RayInTheOpen)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
