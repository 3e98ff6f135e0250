// Frame cost of the media systems: animation poses, particles, audio bookkeeping, UI touches and
// the UI draw list, with the heap allocations each steady frame makes (goal: none).
#include "alloc_counter.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/gui.h"
#include "engine/ui/ui.h"

#include <benchmark/benchmark.h>


namespace {

using namespace eng;

struct Hud : Component {
  ENG_COMPONENT(Hud)
  void onGui() override { Gui::label({10, 10, 300, 30}, "Out of range", 24, Color::white()); }
};

// A race-sized scene: 30 animated riders with three bones each, 10 effects, 20 sounds and a HUD
// canvas of 200 widgets with a held finger on a slider.
struct Scene {
  Engine engine;
  TouchTracker finger;
  Scene() {
    Screen::setSize(1280, 720);
    registerMediaSystems(engine);
    auto clip = std::make_shared<AnimationClip>("race", 1.0f, WrapMode::Loop);
    for (const char* bone : {"body", "body/arm", "body/leg"})
      clip->rotation(bone, 0, {0, 0, 0}).rotation(bone, 0.5f, {20, 0, 0}).rotation(bone, 1, {0, 0, 0});
    for (int i = 0; i < 30; ++i) {
      GameObject* r = engine.createObject("rider");
      GameObject* body = engine.createObject("body", &r->transform());
      engine.createObject("arm", &body->transform());
      engine.createObject("leg", &body->transform());
      auto* anim = r->addComponent<Animation>();
      anim->addClip(clip);
      anim->play("race");  // enabled before it had a clip, so it would not start by itself
    }
    for (int i = 0; i < 10; ++i) engine.createObject("fx")->addComponent<ParticleEmitter>()->rate = 30;
    AudioClip* hum = AudioClips::add("hum", SoundKind::EngineHum, 1, 80);
    for (int i = 0; i < 20; ++i) {
      auto* s = engine.createObject("snd")->addComponent<AudioSource>(hum);
      s->loop = true;
      s->play();
    }
    GameObject* c = engine.createObject("hud");
    c->addComponent<Canvas>()->referenceResolution = {1280, 720};
    c->addComponent<Hud>();
    for (int i = 0; i < 200; ++i) {
      GameObject* w = engine.createObject("w", &c->transform());
      w->addComponent<RectTransform>()->place({0, 0}, {float(i % 20) * 60, float(i / 20) * 60}, {50, 50});
      w->addComponent<Image>();
      if (i % 10 == 0) w->addComponent<Button>();
    }
    GameObject* sl = engine.createObject("slider", &c->transform());
    sl->addComponent<RectTransform>()->place({0, 0}, {100, 650}, {400, 30});
    sl->addComponent<Slider>();
    finger.down(0, {120, 660});
    for (int i = 0; i < 120; ++i) frame(i);  // warm up: reach the steady state
  }
  void frame(int i) {
    finger.move(0, {120.0f + float(i % 300), 660});
    finger.emit(engine.stagedInput().touches);
    engine.tick(1 / 60.f);
  }
};

void BM_MediaFrame(benchmark::State& state) {
  Scene s;
  int i = 0;
  const long before = bench::allocations();
  for (auto _ : state) s.frame(i++);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(i));
  int playing = 0;
  for (Animation* a : AnimationSystem::of(s.engine).animations()) playing += a && a->isPlaying() ? 1 : 0;
  state.counters["riders_posed"] = playing;  // 30: the pose part measures every rider
}
BENCHMARK(BM_MediaFrame);

void BM_UiDrawList(benchmark::State& state) {
  Scene s;
  UiSystem& ui = UiSystem::of(s.engine);
  for (auto _ : state) benchmark::DoNotOptimize(ui.drawList().size());
}
BENCHMARK(BM_UiDrawList);

void BM_UiHitTest(benchmark::State& state) {
  Scene s;
  UiSystem& ui = UiSystem::of(s.engine);
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui.selectableAt({x, 300}));
    x = x > 1200 ? 0 : x + 7;
  }
}
BENCHMARK(BM_UiHitTest);

}  // namespace

BENCHMARK_MAIN();
