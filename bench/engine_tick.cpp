// One frame's dispatch over 2,000 active components at 60 frames per second of game time, and
// the heap allocations a steady-state frame makes (the goal is none).
#include "alloc_counter.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>

namespace {

// A typical mix: most components update, some also step, a few reschedule a named call.
struct Worker : eng::Component {
  ENG_COMPONENT(Worker)
  float acc = 0;
  int n = 0;
  Worker() { defineOp("tick", [this] { ++n; }); }
  void update() override {
    acc += eng::Time::deltaTime();
    transform().setLocalPosition({acc, 0, 0});
  }
};
struct Stepper : eng::Component {
  ENG_COMPONENT(Stepper)
  float v = 0;
  void fixedUpdate() override { v += eng::Time::deltaTime(); }
  void update() override { v *= 0.999f; }
};

void BM_Frame2000Components(benchmark::State& state) {
  eng::Engine e;
  for (int i = 0; i < 2000; ++i) {
    eng::GameObject* o = e.createObject("o");
    if (i % 4 == 0) o->addComponent<Stepper>();
    else o->addComponent<Worker>()->invokeRepeating("tick", 0.1f, 0.5f);
  }
  for (int i = 0; i < 120; ++i) e.tick(1 / 60.f);  // warm up: starts done, vectors sized
  const long before = bench::allocations();
  long frames = 0;
  for (auto _ : state) {
    e.tick(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame2000Components)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
