// Watching the game changes nothing in it: reads, ray casts, syncs and random draws made inside
// an ObserverScope between frames leave a busy physics run bit for bit as it was without them.
// (A recorded race is ridden by the autopilot, which looks at the road before every frame; its
// replay has no autopilot, so any change its looking made would make the replay go another way.)
#include "engine/engine.h"
#include "engine/observer.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using namespace eng;

constexpr float kStep = 0.02f;

// Keeps a pile busy: drops a ball at a random place every few frames (after the step, so it
// waits for the next one to join the world), takes the oldest away and resizes and moves a
// paddle in the steps between.
struct Pile : Component {
  ENG_COMPONENT(Pile)
  std::deque<GameObject*> balls;
  BoxCollider* paddle = nullptr;
  int frames = 0, steps = 0;
  void update() override {
    if (++frames % 3 != 0) return;
    GameObject* b = gameObject()->engine().createObject("ball");
    b->transform().setPosition({Random::range(-0.6f, 0.6f), 2.5f, Random::range(-0.6f, 0.6f)});
    b->addComponent<SphereCollider>()->setRadius(Random::range(0.2f, 0.35f));
    b->addComponent<RigidBody>();
    balls.push_back(b);
  }
  void fixedUpdate() override {
    ++steps;
    if (steps % 5 == 0 && balls.size() > 12) {
      gameObject()->engine().destroyImmediate(balls.front());
      balls.pop_front();
    }
    if (steps % 4 == 0) paddle->setSize({1 + 0.05f * static_cast<float>(steps % 7), 0.2f, 1});
    paddle->transform().setPosition({0.4f * std::sin(0.1f * static_cast<float>(steps)), 0.3f, 0});
  }
};

// The pile run for `frames` frames; `look` runs between frames. The hash of every body's pose
// and velocities, and of the game's next random number.
template <class Look>
uint64_t runPile(int frames, Look look) {
  Random::seed(7);
  Engine e;
  Time::setFixedDeltaTime(kStep);
  GameObject* ground = e.createObject("ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<BoxCollider>()->setSize({6, 1, 6});
  GameObject* paddle = e.createObject("paddle");
  auto* pile = e.createObject("pile")->addComponent<Pile>();
  pile->paddle = paddle->addComponent<BoxCollider>();
  paddle->addComponent<RigidBody>()->setKinematic(true);
  for (int f = 0; f < frames; ++f) {
    look(e, *pile);
    e.tick(kStep);
  }
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  std::vector<RigidBody*> bodies;
  e.findObjectsOfType<RigidBody>(bodies);
  for (RigidBody* b : bodies) {
    const Vec3 v[3] = {b->position(), b->velocity(), b->angularVelocity()};
    const Quat q = b->rotation();
    mix(v, sizeof v);
    mix(&q, sizeof q);
  }
  const uint32_t next = Random::next();
  mix(&next, sizeof next);
  return h;
}

TEST(Observer, ReadsBetweenFramesLeaveTheRunAsItWas) {
  const uint64_t alone = runPile(300, [](Engine&, Pile&) {});
  const uint64_t watched = runPile(300, [](Engine& e, Pile& pile) {
    ObserverScope watching;
    std::vector<Collider*> colliders;
    e.findObjectsOfType<Collider>(colliders);
    Vec3 sum{0, 0, 0};
    for (Collider* c : colliders) sum += c->boundsCenter() + c->boundsExtents();
    RaycastHit hit;
    Physics::raycast({0, 3, 0}, {0, -1, 0}, hit, 10);
    std::vector<Collider*> near;
    Physics::overlapSphere({0, 0.5f, 0}, 1, kAllLayers, near);
    Physics::syncTransforms();
    for (int i = 0; i < 3; ++i) sum.x += Random::value();
    if (!pile.balls.empty()) sum += pile.balls.back()->getComponent<SphereCollider>()->boundsCenter();
    EXPECT_TRUE(std::isfinite(sum.x));
  });
  EXPECT_EQ(watched, alone);
}

// An observer's random numbers come from a stream of its own, which the game's seed fixes too:
// an autopilot that draws still rides the same race twice.
TEST(Observer, DrawsFromItsOwnStreamSeededWithTheGames) {
  auto draws = [] {
    Random::seed(42);
    std::vector<uint32_t> out;
    for (int i = 0; i < 4; ++i) {
      out.push_back(Random::next());
      ObserverScope watching;
      out.push_back(Random::next());
    }
    return out;
  };
  const std::vector<uint32_t> a = draws();
  EXPECT_EQ(draws(), a);
  Random::seed(42);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Random::next(), a[2 * static_cast<size_t>(i)]) << "game draw " << i;
}

}  // namespace
