// Callbacks that change the object tree, the routine list or the input while the engine is in
// the middle of walking them.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Engine;
using eng::GameObject;

// Counts each callback separately, so a test can tell one that was skipped from one that ran
// twice.
struct Counter : eng::Component {
  ENG_COMPONENT(Counter)
  int awakes = 0, enables = 0, starts = 0, updates = 0;
  void awake() override { ++awakes; }
  void onEnable() override { ++enables; }
  void start() override { ++starts; }
  void update() override { ++updates; }
};

// Each test gets its own engine, and frames(n) drives it in steps of a sixtieth of a second.
struct Reentry : ::testing::Test {
  Engine engine;
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(1 / 60.f);
  }
};

TEST_F(Reentry, AnObjectSwitchedOnInsideABuildWakesWhenTheBuildEnds) {
  GameObject* hud = engine.createObject("hud");
  // Switched off before the component is added, so that awake is still owed when the build scope
  // switches it on.
  hud->setActive(false);
  auto* c = hud->addComponent<Counter>();
  {
    // The scope puts off waking until its destructor runs, which is why the inner braces matter:
    // the count is still 0 inside them.
    Engine::BuildScope scope(engine);
    hud->setActive(true);
    EXPECT_EQ(c->awakes, 0);
  }
  frames(3);
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(c->enables, 1);
  EXPECT_EQ(c->starts, 1);
  // Three updates in three frames means start and the first update share a frame.
  EXPECT_EQ(c->updates, 3);
}

TEST_F(Reentry, AComponentThatSwitchesItsObjectOffStopsTheOthersWaking) {
  struct Shy : eng::Component {
    ENG_COMPONENT(Shy)
    void onEnable() override { gameObject()->setActive(false); }
  };
  GameObject* o = engine.createObject("o");
  o->setActive(false);
  o->addComponent<Shy>();
  auto* c = o->addComponent<Counter>();
  // Shy was added first, so its onEnable switches the object off before Counter's turn. Counter
  // must then get neither awake nor onEnable, which also means components are woken and enabled
  // one by one, not in two passes.
  o->setActive(true);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_EQ(c->awakes, 0);
  EXPECT_EQ(c->enables, 0);
}

// c1 detaches itself while its parent's children are being walked. Walking the live list by index
// would move c2 into the freed slot and step over it, leaving it active.
TEST_F(Reentry, ChildrenLeavingDuringADeactivationDoNotHideTheirSiblings) {
  struct Leaver : eng::Component {
    ENG_COMPONENT(Leaver)
    void onDisable() override { transform().setParent(nullptr); }
  };
  GameObject* p = engine.createObject("p");
  GameObject* c1 = engine.createObject("c1", &p->transform());
  GameObject* c2 = engine.createObject("c2", &p->transform());
  c1->addComponent<Leaver>();
  auto* k = c2->addComponent<Counter>();
  frames(1);
  p->setActive(false);
  EXPECT_FALSE(c2->activeInHierarchy());
  frames(2);
  // The single update is from the frame before the deactivation.
  EXPECT_EQ(k->updates, 1);
}

TEST_F(Reentry, AnEnableCallbackSeesAndKeepsTheNewPoseAfterReparenting) {
  struct Placer : eng::Component {
    ENG_COMPONENT(Placer)
    eng::Vec3 seenParentPos{-1, -1, -1};
    void onEnable() override { transform().setPosition({100, 0, 0}); }
  };
  GameObject* off = engine.createObject("off");
  off->setActive(false);
  GameObject* on = engine.createObject("on");
  on->transform().setPosition({5, 0, 0});
  GameObject* o = engine.createObject("o", &off->transform());
  o->addComponent<Placer>();
  // Moving from an inactive parent to an active one runs onEnable inside setParent. The kept world
  // pose must be written before that callback, or it would overwrite the 100 set there.
  o->transform().setParent(&on->transform());
  EXPECT_FLOAT_EQ(o->transform().position().x, 100);
}

// The spawner makes a child of the dying object in onDestroy and a root object in onDisable.
// Neither may survive into scene b.
TEST_F(Reentry, ObjectsCreatedByTeardownCallbacksGoWithWhatIsTornDown) {
  struct Spawner : eng::Component {
    ENG_COMPONENT(Spawner)
    void onDestroy() override { gameObject()->engine().createObject("late", &transform()); }
    void onDisable() override { gameObject()->engine().createObject("service"); }
  };
  engine.scenes().registerScene("a", 0, [](Engine& e) { e.createObject("a")->addComponent<Spawner>(); });
  engine.scenes().registerScene("b", 1, [](Engine& e) { e.createObject("b"); });
  engine.scenes().load("a");
  frames(1);
  engine.scenes().load("b");
  frames(1);
  // "late" died with its parent; "service", made while the scene went, went with it.
  EXPECT_EQ(engine.findIncludingInactive("late"), nullptr);
  EXPECT_EQ(engine.findIncludingInactive("service"), nullptr);
  // Only "b" is left; the count would also catch a leftover that the two name lookups miss.
  EXPECT_EQ(engine.objectCount(), 1u);
}

// The routines write through log without checking it, so a test must set it before starting one
// that logs.
struct Runner : eng::Component {
  ENG_COMPONENT(Runner)
  std::vector<std::string>* log = nullptr;
  eng::Routine stopsOwnerThroughAnother(Runner* other) {
    log->push_back("outer start");
    // The other routine runs to its end inside this call, so this routine's owner goes inactive
    // while this routine is still executing. Its coroutine frame cannot be freed until it
    // suspends.
    other->startRoutine(other->deactivate(this));
    log->push_back("outer after");  // still runs to its suspension, then is gone
    co_await eng::nextFrame{};
    log->push_back("outer resumed");
  }
  eng::Routine deactivate(Runner* victim) {
    victim->gameObject()->setActive(false);
    co_return;
  }
  // Logs before it waits, so it adds one entry on starting and one per frame after that.
  eng::Routine ticker(std::string name) {
    for (;;) {
      log->push_back(name);
      co_await eng::nextFrame{};
    }
  }
  eng::Routine quick() { co_return; }
  // Its predicate is first asked when it waits (no), then by the routine pass, where it starts
  // enough routines to move the pass's list.
  eng::Routine spawning() {
    // The predicate may hold a reference to this local because the coroutine frame keeps it alive
    // across the wait.
    int asked = 0;
    co_await eng::waitUntil{[this, &asked] {
      if (++asked == 1) return false;
      // Growing the list in the middle of the pass can reallocate it, so the pass must not hold a
      // reference or iterator into it across this call.
      for (int i = 0; i < 64; ++i) startRoutine(quick());
      return true;
    }};
    log->push_back("spawned");
  }
};

TEST_F(Reentry, ARoutineStoppedWhileItRunsEndsAtItsSuspension) {
  std::vector<std::string> log;
  auto* a = engine.createObject("a")->addComponent<Runner>();
  auto* b = engine.createObject("b")->addComponent<Runner>();
  a->log = b->log = &log;
  a->startRoutine(a->stopsOwnerThroughAnother(b));
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "outer after"}));
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(Reentry, RoutinesStartedFromInsideTheRoutinePassKeepTheOthersOnTime) {
  std::vector<std::string> log;
  auto* a = engine.createObject("a")->addComponent<Runner>();
  a->log = &log;
  a->startRoutine(a->spawning());
  a->startRoutine(a->ticker("t"));
  // Drops the "t" logged when the ticker started, leaving only what the routine pass writes.
  log.clear();
  frames(1);
  // One "t" after "spawned" shows the ticker was neither skipped nor run twice, and that start
  // order is kept. The 64 quick routines are finished, so only the ticker still counts.
  EXPECT_EQ(log, (std::vector<std::string>{"spawned", "t"}));
  EXPECT_EQ(engine.routineCount(), 1u);
}

TEST_F(Reentry, AnInactiveObjectCannotStartARoutine) {
  std::vector<std::string> log;
  auto* a = engine.createObject("a")->addComponent<Runner>();
  a->log = &log;
  a->gameObject()->setActive(false);
  // The body must not run even to its first wait, or "t" would be in the log.
  EXPECT_FALSE(a->startRoutine(a->ticker("t")));
  frames(2);
  EXPECT_TRUE(log.empty());
}

TEST(TouchTracker, APressAgainBeforeTheReleaseWasReportedBeginsInTheNextFrame) {
  eng::TouchTracker t;
  std::vector<eng::Touch> out;
  t.down(0, {10, 10});
  t.emit(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, eng::TouchPhase::Began);
  t.up(0, {10, 10});
  // A touch reports one phase per emit, so the new press is held back until Ended has gone out.
  // Merging the two would lose the release.
  t.down(0, {20, 20});  // released and pressed again between two frames
  t.emit(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, eng::TouchPhase::Ended);
  t.emit(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, eng::TouchPhase::Began);
  EXPECT_EQ(out[0].position, eng::Vec2(20, 20));
  t.move(0, {30, 20});
  t.emit(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, eng::TouchPhase::Moved);
  t.up(0, {30, 20});
  t.emit(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, eng::TouchPhase::Ended);
  // Once Ended has been reported, the touch is forgotten and emit leaves the list empty.
  t.emit(out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
