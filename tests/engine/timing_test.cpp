// Delayed calls and timed routines on scaled and real time.
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

using eng::Engine;
using eng::Time;

// Registers its operation under the string that invoke looks up, and notes the scaled time of the
// last firing; -1 means it has not fired.
struct Caller : eng::Component {
  ENG_COMPONENT(Caller)
  int fired = 0;
  float firedAt = -1;
  Caller() {
    defineOp("fire", [this] {
      ++fired;
      firedAt = Time::time();
    });
  }
};

// SetUp gives every test a fresh caller. The seconds passed to run are real time, so under a time
// scale the game clock advances by a different amount.
struct Timing : ::testing::Test {
  Engine engine;
  Caller* c = nullptr;
  void SetUp() override { c = engine.createObject("c")->addComponent<Caller>(); }
  void run(float seconds) {
    // Adding a half rounds to the nearest frame: 1.51 s is 90.6 frames and becomes 91.
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) engine.tick(1 / 60.f);
  }
};

TEST_F(Timing, DelayedCallFiresOnceAfterItsDelay) {
  c->invoke("fire", 0.5f);
  EXPECT_TRUE(c->isInvoking("fire"));
  run(0.45f);
  EXPECT_EQ(c->fired, 0);
  run(0.1f);
  EXPECT_EQ(c->fired, 1);
  EXPECT_FALSE(c->isInvoking("fire"));
  // A call can only fire on a frame, so it may come up to one frame late.
  EXPECT_NEAR(c->firedAt, 0.5f, 1 / 60.f + 1e-4);
  run(1);
  EXPECT_EQ(c->fired, 1);
}

struct ScaleCase {
  float scale;
  float realSecondsToFire;  // for a 1 s delay
};
// Takes the parameter through WithParamInterface because Timing already brings in the gtest Test
// base.
class DelayUnderScale : public Timing, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DelayUnderScale, StretchesWithTheTimeScale) {
  Time::setTimeScale(GetParam().scale);
  c->invoke("fire", 1.0f);
  // Brackets the firing by 0.1 s on each side. At scale 0.2, 4.9 s of real time is 0.98 s of game
  // time and 5.1 s is 1.02 s.
  run(GetParam().realSecondsToFire - 0.1f);
  EXPECT_EQ(c->fired, 0);
  run(0.2f);
  EXPECT_EQ(c->fired, 1);
}
INSTANTIATE_TEST_SUITE_P(Scales, DelayUnderScale,
                         ::testing::Values(ScaleCase{1.0f, 1.0f}, ScaleCase{0.2f, 5.0f},
                                           ScaleCase{0.5f, 2.0f}));

TEST_F(Timing, TimeScaleZeroRunsNoScaledDelays) {
  c->invoke("fire", 0.1f);
  Time::setTimeScale(0);
  run(10);
  EXPECT_EQ(c->fired, 0);
  // None of the delay was used up at scale zero, so the call still needs its full 0.1 s from here.
  Time::setTimeScale(1);
  run(0.2f);
  EXPECT_EQ(c->fired, 1);
}

TEST_F(Timing, CancelByNameAndCancelAllAndUnknownNamesAreNoOps) {
  c->invoke("fire", 0.1f);
  c->cancelInvoke("nothing");  // not pending: no effect
  EXPECT_TRUE(c->isInvoking("fire"));
  c->cancelInvoke("fire");
  EXPECT_FALSE(c->isInvoking());
  c->invoke("fire", 0.1f);
  c->invoke("fire", 0.2f);
  // Two calls of the same name can be pending together; without a name, both are cancelled.
  c->cancelInvoke();
  run(1);
  EXPECT_EQ(c->fired, 0);
  c->invoke("noSuchOperation", 0);  // logged, nothing happens
  run(0.1f);
  EXPECT_EQ(c->fired, 0);
}

TEST_F(Timing, RepeatingCallKeepsItsRate) {
  c->invokeRepeating("fire", 0.5f, 0.25f);
  // 91 frames reach about 1.517 s, one frame past the fifth call, so rounding in the summed time
  // cannot lose it. The sixth would be due at 1.75.
  run(1.51f);
  EXPECT_EQ(c->fired, 5);  // 0.5, 0.75, 1.0, 1.25, 1.5
  c->cancelInvoke("fire");
  run(1);
  EXPECT_EQ(c->fired, 5);
}

TEST_F(Timing, DestroyedTargetDropsItsCalls) {
  c->invoke("fire", 0.1f);
  engine.destroy(c->gameObject());
  engine.tick(1 / 60.f);
  // One frame is far short of the 0.1 s delay, so the call went because its target was destroyed,
  // not because it fired.
  EXPECT_EQ(engine.pendingCallCount(), 0u);
}

struct Blinker : eng::Component {
  ENG_COMPONENT(Blinker)
  std::vector<float> stamps;
  // Stamps before each wait and once after the last, so n waits leave n + 1 stamps.
  eng::Routine scaled(int n) {
    for (int i = 0; i < n; ++i) {
      stamps.push_back(Time::realtimeSinceStartup());
      co_await eng::waitSeconds(0.5f);
    }
    stamps.push_back(Time::realtimeSinceStartup());
  }
  // Stamps only after its wait, so an empty list means it is still waiting.
  eng::Routine real() {
    co_await eng::waitRealSeconds(3.0f);
    stamps.push_back(Time::realtimeSinceStartup());
  }
};

TEST_F(Timing, RoutineRunsAtOnceToItsFirstWaitThenOnScaledTime) {
  auto* b = engine.createObject("b")->addComponent<Blinker>();
  Time::setTimeScale(0.2f);
  b->startRoutine(b->scaled(2));
  ASSERT_EQ(b->stamps.size(), 1u);  // ran to its first wait immediately
  run(2.4f);
  EXPECT_EQ(b->stamps.size(), 1u);  // 0.5 s of game time takes 2.5 s of real time
  run(0.2f);
  EXPECT_EQ(b->stamps.size(), 2u);
  // The second wait also needs 2.5 s of real time; its end adds the closing stamp and finishes the
  // routine.
  run(2.6f);
  EXPECT_EQ(b->stamps.size(), 3u);
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(Timing, RealTimeWaitIgnoresTheTimeScale) {
  auto* b = engine.createObject("b")->addComponent<Blinker>();
  Time::setTimeScale(0);
  b->startRoutine(b->real());
  run(2.9f);
  EXPECT_TRUE(b->stamps.empty());
  run(0.2f);
  ASSERT_EQ(b->stamps.size(), 1u);
  // Comparing with 3.0 directly relies on the real-time clock starting from zero with this test's
  // engine.
  EXPECT_NEAR(b->stamps[0], 3.0f, 1 / 60.f + 1e-4);
}

TEST_F(Timing, RoutinesStopOnDeactivationAndWhenStopped) {
  auto* b = engine.createObject("b")->addComponent<Blinker>();
  b->startRoutine(b->scaled(10));
  b->gameObject()->setActive(false);
  EXPECT_EQ(engine.routineCount(), 0u);
  b->gameObject()->setActive(true);
  const auto id = b->startRoutine(b->scaled(10));
  run(0.6f);
  // One stamp comes from the routine that the deactivation ended, and two from this one, at its
  // start and after 0.5 s. Switching the object back on did not revive the first.
  EXPECT_EQ(b->stamps.size(), 3u);
  b->stopRoutine(id);
  run(2);
  EXPECT_EQ(b->stamps.size(), 3u);
  b->startRoutine(b->scaled(10));
  b->startRoutine(b->real());
  b->stopAllRoutines();
  // Both kinds of wait are dropped at once, with no tick needed.
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(Timing, InsideAStepTimeReadsTheStepsTime) {
  struct StepClock : eng::Component {
    ENG_COMPONENT(StepClock)
    std::vector<float> times;
    void fixedUpdate() override { times.push_back(Time::time()); }
  };
  auto* s = engine.createObject("s")->addComponent<StepClock>();
  // Steps are 0.02 s long, so 0.05 s holds two and leaves 0.01 s over. Within a step the clock
  // reads that step's time; after the tick it reads the whole frame's.
  engine.tick(0.05f);  // two whole steps: 0.02 and 0.04
  ASSERT_EQ(s->times.size(), 2u);
  EXPECT_FLOAT_EQ(s->times[0], 0.02f);
  EXPECT_FLOAT_EQ(s->times[1], 0.04f);
  EXPECT_FLOAT_EQ(Time::time(), 0.05f);
}

}  // namespace

namespace {

// Counts frames and physics steps apart, since a cover gets the first but not the second.
struct Counter : eng::Component {
  ENG_COMPONENT(Counter)
  int updates = 0, steps = 0;
  void update() override { ++updates; }
  void fixedUpdate() override { ++steps; }
};

// The coroutine keeps only a reference, so the caller's int must outlive the wait.
eng::Routine waitReal(int& resumed) {
  co_await eng::waitRealSeconds{0.5f};
  ++resumed;
}

}  // namespace

// An advert covers the game as another app would on a phone: nothing of the game runs and no
// clock of it moves, while the cover itself keeps running on the app's own clock.
TEST_F(Timing, ASuspendedEngineRunsOnlyItsCover) {
  auto* game = engine.createObject("game")->addComponent<Counter>();
  eng::GameObject* coverRoot = engine.createObject("cover");
  coverRoot->runsWhileSuspended = true;
  // The flag is set on the root while the counter sits on a child, so this also checks that the
  // flag covers the subtree.
  auto* cover = engine.createObject("part", &coverRoot->transform())->addComponent<Counter>();
  int resumed = 0;
  c->startRoutine(waitReal(resumed));
  c->invoke("fire", 0.5f);
  // Uses up 0.1 s of both 0.5 s waits, leaving 0.4 s on each when the engine is suspended.
  run(0.1f);
  const int updatesBefore = game->updates, stepsBefore = game->steps, coverSteps = cover->steps;
  const double real = Time::realtimeAsDouble(), scaled = Time::timeAsDouble(), app = Time::appTimeAsDouble();

  engine.suspend();
  engine.suspend();  // two covers: both must go
  eng::GameObject* late = engine.createObject("late");
  auto* lateCounter = late->addComponent<Counter>();
  run(3);
  EXPECT_EQ(game->updates, updatesBefore);
  EXPECT_EQ(game->steps, stepsBefore);
  EXPECT_EQ(lateCounter->updates, 0);  // not even started
  EXPECT_EQ(c->fired, 0);
  EXPECT_EQ(resumed, 0);
  // The game's clocks must stand exactly still, hence the exact comparison; only the app clock
  // moves on by the 3 s.
  EXPECT_DOUBLE_EQ(Time::realtimeAsDouble(), real);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), scaled);
  EXPECT_NEAR(Time::appTimeAsDouble() - app, 3, 1e-3);
  // 3 s is 180 frames, so the cover ran through the suspension.
  EXPECT_GT(cover->updates, 170);
  EXPECT_EQ(cover->steps, coverSteps);  // no physics under a cover

  engine.resume();
  // One suspend is still in force. Had the clock been running, 0.5 s would have outlasted the 0.4
  // s left and fired the call.
  run(0.5f);
  EXPECT_EQ(c->fired, 0);
  engine.resume();
  EXPECT_FALSE(engine.suspended());
  run(0.5f);
  EXPECT_EQ(c->fired, 1);  // the delay resumes where it stood
  EXPECT_EQ(resumed, 1);
  EXPECT_GT(game->updates, updatesBefore);
  // 0.5 s is 30 frames, so the object made during the suspension starts in the first frame after
  // it and misses none.
  EXPECT_EQ(lateCounter->updates, 30);
}
