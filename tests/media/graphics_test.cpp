// Render data: the main camera, resources made in code, particle effects and the GUI pass.
#include "engine/animation.h"
#include "engine/graphics.h"
#include "engine/gui.h"

#include <gtest/gtest.h>

namespace {

using eng::Camera;
using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Resources;
using eng::Vec3;

// Checks the data a renderer would read: which camera is the main one and how it projects,
// textures and materials made in code, live particles, and the GUI commands of the latest pass.
// Particles and GUI commands change as the engine is ticked, whereas cameras and resources are
// asked directly after each change. Resources and the time scale are reached through static calls,
// so the resource test clears its table at both ends and the particle test sets the scale back to
// 1.
TEST(MainCamera, HighestDepthThenTheMainCameraTagAmongEnabledActiveCameras) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  auto cam = [&](const char* name, float depth, const char* tag = "Untagged") {
    GameObject* o = engine.createObject(name);
    o->tag = tag;
    auto* c = o->addComponent<Camera>();
    c->depth = depth;
    return c;
  };
  Camera* a = cam("a", 0);
  Camera* b = cam("b", 0, "MainCamera");
  Camera* c = cam("c", 0);
  EXPECT_EQ(Camera::main(), b);  // equal depths: the tagged one
  Camera* d = cam("d", 2);
  EXPECT_EQ(Camera::main(), d);  // depth beats the tag
  d->setEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->setActive(false);
  EXPECT_EQ(Camera::main(), a);  // equal, untagged: the first enabled
  // Leaves only c to choose from: d is disabled, b's object is inactive and a is gone at once,
  // without a tick in between.
  engine.destroyImmediate(a->gameObject());
  EXPECT_EQ(Camera::main(), c);
}

TEST(MainCamera, ProjectsAPointAheadToTheScreenCentre) {
  Engine engine;
  eng::Screen::setSize(1280, 720);
  auto* c = engine.createObject("cam")->addComponent<Camera>();
  c->transform().setPosition({2, 1, -900});
  // The camera is not rotated, so it looks along +z and a point 10 further on z lies straight
  // ahead. It must land at half of 1280 by 720, with the distance of 10 as its z.
  const Vec3 ahead = eng::Engine::current().find("cam")->transform().position() + Vec3{0, 0, 10};
  const Vec3 p = c->worldToScreenPoint(ahead);
  EXPECT_NEAR(p.x, 640, 1e-2f);
  EXPECT_NEAR(p.y, 360, 1e-2f);
  EXPECT_NEAR(p.z, 10, 1e-4f);
  // x right and y up on the screen match the world's.
  const Vec3 q = c->worldToScreenPoint(ahead + Vec3{1, 1, 0});
  EXPECT_GT(q.x, 640);
  EXPECT_GT(q.y, 360);
  EXPECT_LT(c->worldToScreenPoint(ahead - Vec3{0, 0, 20}).z, 0);  // behind the camera
}

TEST(ResourcesMadeInCode, LookupsPatternsAndStablePointers) {
  Resources::clear();
  EXPECT_EQ(Resources::texture("none"), nullptr);
  EXPECT_EQ(Resources::material("none"), nullptr);

  eng::Texture* s = Resources::stripes("road", Color::white(), Color::black(), 4, 8);
  EXPECT_EQ(s->pixel(0, 0), Color::white());
  EXPECT_EQ(s->pixel(2, 0), Color::black());  // second of four bands, 2 px each
  EXPECT_EQ(s->pixel(2, 7), Color::black());  // vertical bands
  eng::Texture* k = Resources::checker("flag", Color::white(), Color::black(), 2, 8);
  // Two squares a side over 8 px are 4 px each, so x = 4 is the next square along and (4, 4) lies
  // on the diagonal, back in the first colour.
  EXPECT_EQ(k->pixel(0, 0), Color::white());
  EXPECT_EQ(k->pixel(4, 0), Color::black());
  EXPECT_EQ(k->pixel(4, 4), Color::white());
  // Reading past the edge neither wraps round nor repeats the last pixel.
  EXPECT_EQ(k->pixel(9, 0), Color::clear());  // outside

  eng::Material* m = Resources::addMaterial("paint", {1, 0, 0}, s);
  EXPECT_EQ(Resources::material("paint")->mainTexture, s);
  // Replacing keeps the object, so renderers holding it see the new values.
  eng::Texture* again = Resources::solid("road", {0, 1, 0});
  EXPECT_EQ(again, s);
  // The material was never told of the change: it still points at the same texture object, whose
  // pixels are now green.
  EXPECT_EQ(m->mainTexture->pixel(2, 0), Color(0, 1, 0));
  EXPECT_EQ(Resources::addMaterial("paint", {0, 0, 1}), m);
  Resources::clear();
}

TEST(Particles, EmitAtTheirRateDieAfterTheirLifetimeAndFreezeWhenPaused) {
  Engine engine;
  eng::AnimationSystem::of(engine);
  auto* fx = engine.createObject("flame")->addComponent<eng::ParticleEmitter>();
  fx->rate = 60;
  fx->lifetime = 0.5f;
  fx->speed = 2;
  fx->maxParticles = 100;
  EXPECT_TRUE(fx->isPlaying());  // plays on awake
  for (int i = 0; i < 30; ++i) engine.tick(1 / 60.f);
  // Half a second at 60 a second emits 30, but the shortest lives, 0.75 * 0.5 = 0.375 s, are over
  // by then, so the count can fall well below 30.
  EXPECT_NEAR(fx->particleCount(), 30, 12);  // lifetimes vary by +-25 %
  EXPECT_GT(fx->particle(0).position.z, 0);  // moving along the emitter's forward

  eng::Time::setTimeScale(0);
  const int n = fx->particleCount();
  for (int i = 0; i < 30; ++i) engine.tick(1 / 60.f);
  EXPECT_EQ(fx->particleCount(), n);
  eng::Time::setTimeScale(1);

  fx->stop();
  EXPECT_FALSE(fx->isPlaying());
  // One second outlasts the longest life, 1.25 * 0.5 = 0.625 s.
  for (int i = 0; i < 60; ++i) engine.tick(1 / 60.f);
  EXPECT_EQ(fx->particleCount(), 0);  // all faded out, none new
  // A direct burst works on a stopped emitter too, but maxParticles still holds.
  fx->emit(500);
  EXPECT_EQ(fx->particleCount(), 100);  // capped
  // Deactivating drops the particles at once, with no tick, and takes the emitter off the list of
  // all emitters.
  fx->gameObject()->setActive(false);
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_TRUE(eng::ParticleEmitter::all().empty());
}

TEST(GuiPass, CommandsComeFromOnGuiAndAreReplacedEveryPass) {
  Engine engine;
  eng::GuiSystem::of(engine);
  // Issues one label for each count of shown and then one texture, so a pass yields shown + 1
  // commands in the order of the calls: 3 at first, 1 once shown is 0.
  struct Hud : eng::Component {
    ENG_COMPONENT(Hud)
    int shown = 2;
    void onGui() override {
      for (int i = 0; i < shown; ++i) eng::Gui::label({10, 10.f * i, 200, 20}, "Out of range", 24, Color::white());
      eng::Gui::drawTexture({0, 0, 1280, 720}, "blur", {1, 1, 1, 0.5f});
    }
  };
  auto* hud = engine.createObject("hud")->addComponent<Hud>();
  engine.tick(1 / 60.f);
  auto cmds = eng::Gui::commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, eng::GuiCommand::Kind::Label);
  EXPECT_EQ(cmds[0].text, "Out of range");
  EXPECT_EQ(cmds[0].fontSize, 24);
  EXPECT_EQ(cmds[1].rect.y, 10);
  EXPECT_EQ(cmds[2].kind, eng::GuiCommand::Kind::Texture);
  // For a texture command, the text field carries the name of the texture.
  EXPECT_EQ(cmds[2].text, "blur");
  hud->shown = 0;
  engine.tick(1 / 60.f);
  EXPECT_EQ(eng::Gui::commands().size(), 1u);
  // With no component left to draw, the next pass must leave the list empty and not keep the old
  // commands.
  hud->setEnabled(false);
  engine.tick(1 / 60.f);
  EXPECT_TRUE(eng::Gui::commands().empty());
}

}  // namespace
