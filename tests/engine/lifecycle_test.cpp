// The component lifecycle and the order of one tick.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Engine;
using eng::GameObject;

// Records the hooks the engine calls, in order, so that tests can compare whole sequences. Probe
// appends its id and the hook's name to this shared list, and the tests build objects, clear the
// list, tick the engine by a chosen length and read what was added. Where order does not matter,
// small local components count calls or keep what they saw instead. The list is global and
// outlives each test's Engine, so the fixture empties it before every test.
std::vector<std::string> g_log;

struct Probe : eng::Component {
  ENG_COMPONENT(Probe)
  std::string id;
  // The default id lets addComponent<Probe>() go without arguments; tests with a second probe pass
  // another id to tell them apart.
  explicit Probe(std::string i = "p") : id(std::move(i)) {}
  void awake() override { g_log.push_back(id + ".awake"); }
  void onEnable() override { g_log.push_back(id + ".enable"); }
  void start() override { g_log.push_back(id + ".start"); }
  void fixedUpdate() override { g_log.push_back(id + ".step"); }
  void update() override { g_log.push_back(id + ".update"); }
  void lateUpdate() override { g_log.push_back(id + ".late"); }
  void onDisable() override { g_log.push_back(id + ".disable"); }
  void onDestroy() override { g_log.push_back(id + ".destroy"); }
};

// Only overrides update: must never be offered the other hooks.
struct UpdateOnly : eng::Component {
  ENG_COMPONENT(UpdateOnly)
  int updates = 0;
  void update() override { ++updates; }
};

struct Lifecycle : ::testing::Test {
  Engine engine;
  void SetUp() override { g_log.clear(); }
};

TEST_F(Lifecycle, OneTickRunsStartStepsUpdateDelayedLateInOrder) {
  GameObject* o = engine.createObject("o");
  auto* p = o->addComponent<Probe>();
  // Gives the component an operation under a name, which invoke() below schedules by that same
  // name.
  p->defineOp("ping", [] { g_log.push_back("p.ping"); });
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.awake", "p.enable"}));
  g_log.clear();
  // Even with no delay the operation does not run here: it waits for the tick and comes after
  // update and before lateUpdate.
  p->invoke("ping", 0.0f);
  engine.tick(0.02f);  // exactly one physics step of 0.02 s
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.start", "p.step", "p.update", "p.ping", "p.late"}));
}

TEST_F(Lifecycle, StartComesOnceJustBeforeTheFirstFrameEvenWhenAddedMidFrame) {
  struct Spawner : eng::Component {
    ENG_COMPONENT(Spawner)
    bool done = false;
    void update() override {
      // Without this flag every update would add one more Probe and the start count below would
      // grow.
      if (done) return;
      done = true;
      gameObject()->addComponent<Probe>("q");
    }
  };
  GameObject* o = engine.createObject("o");
  o->addComponent<Spawner>();
  engine.tick(1 / 60.f);
  // Added during update: awake/enable at once, but no update before its start next frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"q.awake", "q.enable"}));
  g_log.clear();
  // The second tick brings the time to 2/60, about 0.033 seconds, which is past one physics step.
  // The list may therefore hold more than start and update, so only its first entry and the number
  // of starts are checked.
  engine.tick(1 / 60.f);
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "q.start");
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "q.start"), 1);
  engine.tick(1 / 60.f);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "q.start"), 1);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoFrameOrStepCalls) {
  GameObject* parent = engine.createObject("parent");
  GameObject* child = engine.createObject("child", &parent->transform());
  auto* p = child->addComponent<Probe>();
  engine.tick(0.02f);
  g_log.clear();
  // The child keeps its own active flag and is inactive only through its parent. onDisable comes
  // at once, inside this call, not at the next tick.
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_log, std::vector<std::string>{"p.disable"});
  g_log.clear();
  engine.tick(0.02f);
  EXPECT_TRUE(g_log.empty());
  parent->setActive(true);
  p->setEnabled(false);
  // Switching the parent on and the component off logs calls of its own; they are dropped so that
  // only the tick is judged.
  g_log.clear();
  engine.tick(0.02f);
  EXPECT_TRUE(g_log.empty());
  // Coming back gives onEnable alone: awake is not repeated for a component that has already had
  // it.
  p->setEnabled(true);
  EXPECT_EQ(g_log, std::vector<std::string>{"p.enable"});
}

TEST_F(Lifecycle, AwakeWaitsForActivationAndComponentLookupSeesInactiveObjects) {
  GameObject* o = engine.createObject("o");
  o->setActive(false);
  // On an inactive object the component is attached and can be looked up, but its awake and
  // onEnable wait for setActive(true).
  auto* p = o->addComponent<Probe>();
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(o->getComponent<Probe>(), p);
  o->setActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.awake", "p.enable"}));
}

TEST_F(Lifecycle, BuildDefersAwakeUntilTheWholeTreeExists) {
  struct Finder : eng::Component {
    ENG_COMPONENT(Finder)
    GameObject* found = nullptr;
    void awake() override { found = gameObject()->engine().find("later"); }
  };
  Finder* f = nullptr;
  {
    // Holds back awake until the scope closes. Outside a scope, addComponent would call it at
    // once, before "later" exists, and the lookup would come back empty.
    Engine::BuildScope scope(engine);
    f = engine.createObject("first")->addComponent<Finder>();
    engine.createObject("later");
    EXPECT_EQ(f->found, nullptr);
  }
  EXPECT_NE(f->found, nullptr);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
  struct Killer : eng::Component {
    ENG_COMPONENT(Killer)
    GameObject* victim = nullptr;
    bool victimStillThereAfterDestroy = false;
    void update() override {
      if (!victim) return;
      gameObject()->engine().destroy(victim);
      // Read straight after destroy(), in the same update, to show that the object and its
      // components are still whole until the frame ends.
      victimStillThereAfterDestroy = victim->getComponent<Probe>() != nullptr;
      // Cleared so that the victim is destroyed once and its pointer is not used in a later
      // update.
      victim = nullptr;
    }
  };
  GameObject* v = engine.createObject("victim");
  GameObject* vc = engine.createObject("victimChild", &v->transform());
  auto* p = v->addComponent<Probe>();
  vc->addComponent<Probe>("c");
  auto* k = engine.createObject("killer")->addComponent<Killer>();
  k->victim = v;
  // After the tick the raw pointers to the victim, its child and its probe must not be used; the
  // Refs turn empty and can still be tested. The child has one too, since it goes with its parent.
  eng::Ref<Probe> ref = p;
  eng::Ref<GameObject> childRef = vc;
  engine.tick(1 / 60.f);
  EXPECT_TRUE(k->victimStillThereAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "p.destroy"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "c.destroy"), g_log.end());
  EXPECT_EQ(engine.find("victim"), nullptr);
  // Only the killer is left.
  EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(Lifecycle, DestroyingFromTheMiddleOfTheFrameListsKeepsTheRestTicking) {
  // Components leave the hook lists as they go, so what is left must still be called once
  // per frame, and new ones must join correctly.
  std::vector<UpdateOnly*> all;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 40; ++i) {
    objects.push_back(engine.createObject("o" + std::to_string(i)));
    all.push_back(objects.back()->addComponent<UpdateOnly>());
  }
  engine.tick(1 / 60.f);
  for (int round = 0; round < 3; ++round) {
    // Round 0 takes 0, 4 ... 36, round 1 takes 1, 5 ... 37 and round 2 takes 2, 6 ... 38: ten each
    // time, from all along the lists. The objects added at 40, 41 and 42 are never hit.
    for (size_t i = round; i < objects.size(); i += 4)
      if (objects[i]) {
        engine.destroy(objects[i]);
        // The object lives on until the tick, but both entries are emptied now so that no later
        // loop follows a dead pointer.
        objects[i] = nullptr;
        all[i] = nullptr;
      }
    objects.push_back(engine.createObject("late"));
    all.push_back(objects.back()->addComponent<UpdateOnly>());
    engine.tick(1 / 60.f);
  }
  std::vector<int> before;
  // The -1 stands in for a destroyed component and keeps the indexes of both vectors in line.
  for (UpdateOnly* u : all) before.push_back(u ? u->updates : -1);
  for (int i = 0; i < 3; ++i) engine.tick(1 / 60.f);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]) {
      // Exactly three more: a component skipped when the lists closed up, or one listed twice,
      // would both fail.
      EXPECT_EQ(all[i]->updates, before[i] + 3) << "component " << i;
    }
  }
  // 40 made, 30 destroyed and 3 added leave 13.
  EXPECT_EQ(engine.objectCount(), 40u - 30u + 3u);
}

TEST_F(Lifecycle, OnlyOverriddenHooksStayInTheFrameLists) {
  auto* u = engine.createObject("u")->addComponent<UpdateOnly>();
  for (int i = 0; i < 5; ++i) engine.tick(1 / 60.f);
  EXPECT_EQ(u->updates, 5);
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeAndReadTheStepLength) {
  struct StepCounter : eng::Component {
    ENG_COMPONENT(StepCounter)
    int steps = 0;
    float dtInStep = 0;
    void fixedUpdate() override {
      ++steps;
      // Inside a step deltaTime gives the step's length; after the tick it gives the frame's
      // again, as checked below.
      dtInStep = eng::Time::deltaTime();
    }
  };
  auto* s = engine.createObject("s")->addComponent<StepCounter>();
  for (int i = 0; i < 60; ++i) engine.tick(1 / 60.f);
  EXPECT_EQ(s->steps, 50);  // one second at 0.02 s
  EXPECT_FLOAT_EQ(s->dtInStep, 0.02f);
  EXPECT_NEAR(eng::Time::deltaTime(), 1 / 60.f, 1e-7);

  s->steps = 0;
  // At scale 0 no game time passes, so frames go on without a single step.
  eng::Time::setTimeScale(0);
  for (int i = 0; i < 60; ++i) engine.tick(1 / 60.f);
  EXPECT_EQ(s->steps, 0);

  eng::Time::setTimeScale(0.2f);
  eng::Time::setFixedDeltaTime(0.006f);
  for (int i = 0; i < 60; ++i) engine.tick(1 / 60.f);
  // 60 frames make one real second, or 0.2 seconds of game time, and 0.2 / 0.006 is 33.3; the time
  // left over from earlier frames can shift the count by one.
  EXPECT_NEAR(s->steps, 33, 1);  // 0.2 s of game time in 0.006 s steps
  EXPECT_FLOAT_EQ(s->dtInStep, 0.006f);

  // A long frame is clamped to 1/3 s, which caps the steps of that frame.
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(0.02f);
  s->steps = 0;
  engine.tick(5.0f);
  // 1/3 second holds 16.7 steps of 0.02, so the frame runs 16 or 17 depending on the time left
  // over from before. Unclamped, five seconds would need 250.
  EXPECT_LE(s->steps, 17);
  EXPECT_GE(s->steps, 16);
  EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 1.0f / 3.0f);
}

}  // namespace
