// The two rival bikers of the race scene: the left one, a fat rider on a low chopper, and the
// right one, a tall rider on a dirt bike. Each is a physics bike like the player's (same wheel
// model, same torque scale) with its rider model "opponentFatguy" (clips, fighter), a health
// bar above the rider that turns to face the chase camera, a blob shadow shown while it lies
// on the road, and five costumes that change with every respawn.
//
// The rivals are on physics layer 8 (the player's fists and feet look for it); their own rays
// look for the player on layer 9.
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/hud_clearance.h"
#include "scenes/lens_clearance.h"
#include "scenes/wreck_view.h"
#include "scenes/scene_nodes.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "game/combat/OpponentWeaponAI.h"
#include "game/combat/knockOutControl.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rivals/newLevelCrashed.h"
#include "game/rivals/newLevelHarley.h"
#include "game/rivals/newPlayerDetection.h"
#include "game/world/hurdleManagement.h"

#include <array>
#include <string>

namespace scenes {
namespace {

using eng::AnimationClip;
using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::Mesh;
using eng::Resources;
using eng::Texture;
using eng::Transform;
using eng::Vec3;

constexpr int kRivalLayer = 8;

// ---------------------------------------------------------------------------------------------
// Costumes and the health faces

// Bike paint: a flame or a racing stripe over a base colour.
Texture* rivalPaint(const std::string& name, Color base, Color trim, bool flames) {
  constexpr int S = 32;
  Texture* t = Resources::addTexture(name, S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      bool alt = flames ? (y < 12 + ((x * 7) % 9) - 4 && (x / 4) % 2 == 0) : (x >= 13 && x < 19);
      t->setPixel(x, y, alt ? trim : (y > 28 ? shade(base, 0.7f) : base));
    }
  return t;
}

// Rider jackets: a leather vest with a back patch, or a motocross jersey with a number panel.
Texture* rivalJacket(const std::string& name, Color base, Color trim, bool vest) {
  constexpr int S = 32;
  Texture* t = Resources::addTexture(name, S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      bool alt = vest ? ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 40) : (y / 5) % 3 == 0 || (x > 9 && x < 23 && y > 10 && y < 22);
      t->setPixel(x, y, alt ? trim : base);
    }
  return t;
}

struct Costumes {
  std::array<Texture*, 5> bike{}, biker{};
};

Costumes makeCostumes(const char* prefix, bool chopper) {
  static const std::array<std::pair<Color, Color>, 5> kChopper = {{
      {{0.05f, 0.05f, 0.06f, 1}, {0.95f, 0.4f, 0.05f, 1}},   // black with orange flames
      {{0.45f, 0.05f, 0.08f, 1}, {0.98f, 0.85f, 0.2f, 1}},   // maroon with gold
      {{0.1f, 0.4f, 0.2f, 1}, {0.9f, 0.9f, 0.85f, 1}},       // racing green with cream
      {{0.75f, 0.75f, 0.78f, 1}, {0.6f, 0.05f, 0.05f, 1}},   // chrome silver with red
      {{0.3f, 0.1f, 0.45f, 1}, {0.2f, 0.9f, 0.9f, 1}},       // purple with cyan
  }};
  static const std::array<std::pair<Color, Color>, 5> kDirt = {{
      {{0.55f, 0.85f, 0.1f, 1}, {0.05f, 0.05f, 0.05f, 1}},   // lime and black
      {{0.98f, 0.5f, 0.0f, 1}, {0.1f, 0.1f, 0.4f, 1}},       // orange and navy
      {{0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.05f, 0.4f, 1}},   // white and magenta
      {{0.1f, 0.6f, 0.95f, 1}, {0.98f, 0.9f, 0.1f, 1}},      // sky blue and yellow
      {{0.9f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}},     // red and white
  }};
  static const std::array<std::pair<Color, Color>, 5> kVest = {{
      {{0.2f, 0.13f, 0.08f, 1}, {0.85f, 0.1f, 0.1f, 1}},
      {{0.08f, 0.08f, 0.08f, 1}, {0.9f, 0.9f, 0.9f, 1}},
      {{0.35f, 0.38f, 0.25f, 1}, {0.95f, 0.7f, 0.1f, 1}},
      {{0.4f, 0.05f, 0.05f, 1}, {0.1f, 0.1f, 0.1f, 1}},
      {{0.15f, 0.2f, 0.35f, 1}, {0.9f, 0.55f, 0.1f, 1}},
  }};
  Costumes c;
  for (size_t i = 0; i < 5; ++i) {
    const auto& paint = (chopper ? kChopper : kDirt)[i];
    const auto& jacket = (chopper ? kVest : kDirt)[(i + 2) % 5];
    const std::string n = std::string(prefix) + std::to_string(i + 1);
    c.bike[i] = rivalPaint(n + "Bike", paint.first, paint.second, chopper);
    c.biker[i] = rivalJacket(n + "Jacket", chopper ? jacket.first : jacket.second,
                             chopper ? jacket.second : jacket.first, chopper);
  }
  return c;
}

// A bar of three cells over a dark plate, readable at a glance at speed: green cells for the
// points left, red for those lost; the knocked-out face is a grey bar with a red cross.
Texture* healthFace(const std::string& name, int left) {
  constexpr int W = 48, H = 12;
  Texture* t = Resources::addTexture(name, W, H);
  const Color plate{0.05f, 0.05f, 0.05f, 1}, on{0.15f, 0.9f, 0.2f, 1}, off{0.8f, 0.1f, 0.08f, 1};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Color p = plate;
      const int cell = (x - 2) / 15, inCell = (x - 2) % 15;
      const bool inside = x >= 2 && x < W - 1 && y >= 2 && y < H - 2 && inCell < 13;
      if (inside) p = left > 0 ? (cell < left ? on : off) : Color{0.45f, 0.45f, 0.45f, 1};
      if (left == 0 && (std::abs((x - W / 2) - (y - H / 2) * 2) < 2 || std::abs((x - W / 2) + (y - H / 2) * 2) < 2))
        p = off;
      t->setPixel(x, y, p);
    }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Models

struct Mats {
  Material *paint, *jacket, *chrome, *rubber, *seat, *skin, *jeans, *helmet, *boots, *shadow, *bar;
};

Mats rivalMats(const std::string& prefix, const Costumes& c) {
  Mats m{};
  m.paint = Resources::addMaterial(prefix + "Paint", Color::white(), c.bike[0]);
  m.jacket = Resources::addMaterial(prefix + "Jacket", Color::white(), c.biker[0]);
  m.chrome = Resources::addMaterial("rivalChrome", {0.86f, 0.86f, 0.9f, 1});
  m.rubber = Resources::addMaterial("rivalTyre", {0.07f, 0.07f, 0.07f, 1});
  m.seat = Resources::addMaterial("rivalSeat", {0.25f, 0.14f, 0.07f, 1});
  m.skin = Resources::addMaterial("rivalSkin", {0.72f, 0.52f, 0.38f, 1});
  m.jeans = Resources::addMaterial(prefix + "Trousers", prefix == "chopper" ? Color{0.12f, 0.12f, 0.14f, 1} : Color{0.3f, 0.3f, 0.32f, 1});
  m.helmet = Resources::addMaterial(prefix + "Helmet", prefix == "chopper" ? Color{0.55f, 0.1f, 0.1f, 1} : Color{0.95f, 0.95f, 0.95f, 1});
  m.boots = Resources::addMaterial("rivalBoots", {0.15f, 0.1f, 0.06f, 1});
  m.shadow = Resources::addMaterial("rivalShadow", {0, 0, 0, 0.5f});
  m.shadow->transparent = true;
  m.bar = Resources::addMaterial(prefix + "HealthBar", Color::white());
  m.bar->emission = Color{1, 1, 1, 1};  // unlit: the bar reads the same in shade and sun
  return m;
}

GameObject* wheel(Engine& e, const char* name, Transform* parent, Vec3 pos, float radius, float width, const Mats& m) {
  GameObject* w = node(e, name, parent, pos, {0, 90, 0});  // local z is the axle
  part(e, "tyre", &w->transform(), {0, 0, 0}, Mesh::cylinder(radius * 2, width), m.rubber, {90, 0, 0});
  part(e, "hub", &w->transform(), {0, 0, 0}, Mesh::cylinder(radius * 0.8f, width * 1.1f), m.chrome, {90, 0, 0});
  part(e, "spoke", &w->transform(), {0, 0, 0}, Mesh::box({radius * 1.7f, 0.03f, width * 0.5f}), m.chrome);
  return w;
}

// The chopper: long and low, fat rear tyre, raked fork, tall bars. "bike_body" carries the tank.
void chopperModel(Engine& e, Transform* t, const Mats& m) {
  wheel(e, "rearWheel", t, {0, 0.17f, -0.42f}, 0.17f, 0.13f, m);
  wheel(e, "frontWheel", t, {0, 0.17f, 0.5f}, 0.17f, 0.06f, m);
  GameObject* body = part(e, "bike_body", t, {0, 0.42f, 0.1f}, Mesh::capsule(0.2f, 0.42f), m.paint, {90, 0, 0});
  (void)body;
  part(e, "frame", t, {0, 0.27f, -0.05f}, Mesh::box({0.08f, 0.06f, 0.8f}), m.chrome);
  part(e, "fork", t, {0, 0.42f, 0.44f}, Mesh::box({0.04f, 0.5f, 0.04f}), m.chrome, {-30, 0, 0});
  part(e, "apeBars", t, {0, 0.78f, 0.3f}, Mesh::box({0.46f, 0.03f, 0.03f}), m.chrome);
  part(e, "barRiserL", t, {-0.2f, 0.68f, 0.31f}, Mesh::box({0.03f, 0.22f, 0.03f}), m.chrome);
  part(e, "barRiserR", t, {0.2f, 0.68f, 0.31f}, Mesh::box({0.03f, 0.22f, 0.03f}), m.chrome);
  part(e, "seat", t, {0, 0.4f, -0.18f}, Mesh::box({0.22f, 0.06f, 0.3f}), m.seat);
  part(e, "sissyBar", t, {0, 0.6f, -0.36f}, Mesh::box({0.16f, 0.36f, 0.03f}), m.chrome);
  part(e, "pipeL", t, {-0.13f, 0.2f, -0.2f}, Mesh::cylinder(0.05f, 0.6f), m.chrome, {90, 0, 0});
  part(e, "pipeR", t, {0.13f, 0.2f, -0.2f}, Mesh::cylinder(0.05f, 0.6f), m.chrome, {90, 0, 0});
  part(e, "rearFender", t, {0, 0.33f, -0.44f}, Mesh::box({0.16f, 0.04f, 0.3f}), m.paint);
}

// The dirt bike: tall and thin, high fenders, a number plate. "bike_crb" carries the tank.
void dirtModel(Engine& e, Transform* t, const Mats& m) {
  wheel(e, "rearWheel", t, {0, 0.19f, -0.38f}, 0.19f, 0.07f, m);
  wheel(e, "frontWheel", t, {0, 0.19f, 0.42f}, 0.19f, 0.05f, m);
  part(e, "bike_crb", t, {0, 0.5f, 0.08f}, Mesh::box({0.16f, 0.12f, 0.3f}), m.paint);
  part(e, "frame", t, {0, 0.36f, -0.02f}, Mesh::box({0.06f, 0.05f, 0.7f}), m.boots);
  part(e, "fork", t, {0, 0.42f, 0.38f}, Mesh::box({0.05f, 0.5f, 0.05f}), m.chrome, {-22, 0, 0});
  part(e, "frontFender", t, {0, 0.5f, 0.48f}, Mesh::box({0.1f, 0.03f, 0.28f}), m.paint, {-15, 0, 0});
  part(e, "rearFender", t, {0, 0.56f, -0.42f}, Mesh::box({0.12f, 0.03f, 0.34f}), m.paint, {12, 0, 0});
  part(e, "numberPlate", t, {0, 0.62f, 0.38f}, Mesh::box({0.16f, 0.14f, 0.02f}), Resources::addMaterial("rivalPlate", {0.95f, 0.95f, 0.9f, 1}), {-20, 0, 0});
  part(e, "seat", t, {0, 0.56f, -0.16f}, Mesh::box({0.12f, 0.05f, 0.36f}), m.seat);
  part(e, "bars", t, {0, 0.7f, 0.3f}, Mesh::box({0.44f, 0.03f, 0.03f}), m.boots);
  part(e, "pipe", t, {0.1f, 0.42f, -0.3f}, Mesh::cylinder(0.06f, 0.32f), m.chrome, {70, 0, 0});
}

struct RiderBits {
  GameObject *body, *hand, *foot;
};

// The rider on the rival bike. "biker" names the mesh that carries the jacket (its renderer's
// texture is the costume). The fat rider wears an open helmet and a vest; the tall rider a
// motocross helmet with a peak.
RiderBits rivalRider(Engine& e, Transform* rider, const char* biker, bool fat, const Mats& m) {
  const float hipY = fat ? 0.46f : 0.58f, girth = fat ? 1.5f : 1.0f, torsoH = fat ? 0.34f : 0.4f;
  GameObject* body = node(e, "body", rider, {0, hipY, -0.14f});
  Transform* b = &body->transform();
  GameObject* torso = node(e, "torso", b, {0, 0, 0}, {fat ? 5.0f : 24.0f, 0, 0});
  part(e, biker, &torso->transform(), {0, torsoH / 2, 0}, Mesh::capsule(0.17f * girth, torsoH), m.jacket);
  GameObject* head = part(e, "head", &torso->transform(), {0, torsoH + 0.1f, 0}, Mesh::sphere(0.17f), m.helmet);
  if (fat) {
    part(e, "goggles", &head->transform(), {0, 0.02f, 0.07f}, Mesh::box({0.14f, 0.04f, 0.04f}), m.chrome);
    part(e, "beard", &head->transform(), {0, -0.07f, 0.06f}, Mesh::box({0.1f, 0.06f, 0.05f}), m.seat);
  } else {
    part(e, "peak", &head->transform(), {0, 0.07f, 0.1f}, Mesh::box({0.12f, 0.02f, 0.1f}), m.paint, {-15, 0, 0});
    part(e, "chinBar", &head->transform(), {0, -0.06f, 0.08f}, Mesh::box({0.1f, 0.05f, 0.05f}), m.helmet);
  }
  const float armLen = 0.32f;
  auto arm = [&](const char* name, float side) {
    GameObject* a = node(e, name, b, {side * 0.11f * girth, torsoH * 0.8f, 0.06f}, {fat ? 0.0f : 30.0f, 0, 0});
    part(e, "sleeve", &a->transform(), {0, 0, 0}, offsetMesh(Mesh::box({0.07f, 0.07f, armLen}), {0, 0, armLen / 2}), m.jacket);
    part(e, "glove", &a->transform(), {0, 0, armLen}, Mesh::sphere(0.07f), m.boots);
    return a;
  };
  arm("armL", -1);
  GameObject* armR = arm("armR", 1);
  auto leg = [&](const char* name, float side) {
    GameObject* l = node(e, name, b, {side * 0.08f * girth, 0, 0.03f}, {20, 0, 0});
    part(e, "thigh", &l->transform(), {0, 0, 0}, offsetMesh(Mesh::box({0.09f, 0.09f, 0.22f}), {0, 0, 0.11f}), m.jeans);
    GameObject* shin = node(e, "shin", &l->transform(), {0, 0, 0.22f}, {80, 0, 0});
    part(e, "boot", &shin->transform(), {0, 0, 0}, offsetMesh(Mesh::box({0.08f, 0.08f, 0.28f}), {0, 0, 0.14f}), m.boots);
    return shin;
  };
  leg("legL", -1);
  GameObject* shinR = leg("legR", 1);
  // The kick's ray starts at the knee of the kicking leg, which swings out towards the player.
  GameObject* foot = node(e, "leg", &shinR->transform(), {0, 0, 0.05f});
  GameObject* hand = node(e, "hand", &armR->transform(), {0, 0, armLen});
  return {body, hand, foot};
}

std::vector<AnimationClip> rivalClips(const char* bikePath) {
  using eng::WrapMode;
  const std::string fw = std::string(bikePath) + "/frontWheel", rw = std::string(bikePath) + "/rearWheel";
  std::vector<AnimationClip> clips;
  {
    AnimationClip c("race", 0.5f, WrapMode::Loop);
    c.rotation("body/torso", 0, {15, 0, 0}).rotation("body/torso", 0.25f, {17, 0, 2}).rotation("body/torso", 0.5f, {15, 0, 0});
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("idle", 2.0f, WrapMode::Loop);
    c.rotation("body/torso", 0, {0, 0, 0}).rotation("body/torso", 1, {3, 0, 0}).rotation("body/torso", 2, {0, 0, 0});
    clips.push_back(std::move(c));
  }
  {  // the kick: the right leg swung out sideways (the model is flipped to face the player)
    AnimationClip c("attack", 1.0f, WrapMode::Once);
    c.rotation("body/legR", 0, {20, 0, 0}).rotation("body/legR", 0.3f, {-10, 90, 0}).rotation("body/legR", 0.6f, {-10, 90, 0}).rotation("body/legR", 1.0f, {20, 0, 0});
    c.rotation("body/legR/shin", 0, {80, 0, 0}).rotation("body/legR/shin", 0.3f, {10, 0, 0}).rotation("body/legR/shin", 0.6f, {10, 0, 0}).rotation("body/legR/shin", 1.0f, {80, 0, 0});
    c.rotation("body/torso", 0, {15, 0, 0}).rotation("body/torso", 0.3f, {10, 0, -18}).rotation("body/torso", 1.0f, {15, 0, 0});
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("punch", 1.0f, WrapMode::Once);
    c.rotation("body/armR", 0, {30, 0, 0}).rotation("body/armR", 0.3f, {0, 95, 0}).rotation("body/armR", 0.55f, {0, 95, 0}).rotation("body/armR", 1.0f, {30, 0, 0});
    clips.push_back(std::move(c));
  }
  {  // reeling from a blow
    AnimationClip c("unstable", 0.8f, WrapMode::Once);
    const float zs[] = {0, 14, -11, 7, -4, 0};
    for (int i = 0; i < 6; ++i) c.rotation("", 0.16f * static_cast<float>(i), {0, zs[i] * 0.5f, zs[i]});
    c.rotation("body/torso", 0, {15, 0, 0}).rotation("body/torso", 0.2f, {-20, 0, 15}).rotation("body/torso", 0.8f, {15, 0, 0});
    clips.push_back(std::move(c));
  }
  {  // thrown off by an obstacle
    AnimationClip c("death", 1.2f, WrapMode::Once);
    c.position("body", 0, {0, 0.5f, -0.14f}).position("body", 0.4f, {0.1f, 0.9f, 0.3f}).position("body", 1.2f, {0.4f, 0.1f, 1.2f});
    c.rotation("body", 0, {0, 0, 0}).rotation("body", 0.4f, {60, 0, 30}).rotation("body", 1.2f, {95, 40, 80});
    c.rotation("", 0, {0, 0, 0}).rotation("", 0.5f, {0, 20, 70}).rotation("", 1.2f, {0, 25, 85});
    clips.push_back(std::move(c));
  }
  {  // knocked out: bike and rider go down on their side and slide
    AnimationClip c("survive", 1.5f, WrapMode::Once);
    c.rotation("", 0, {0, 0, 0}).rotation("", 0.5f, {0, 15, 80}).rotation("", 1.5f, {0, 30, 86});
    c.rotation("body", 0, {0, 0, 0}).rotation("body", 0.5f, {-30, 0, 30});
    clips.push_back(std::move(c));
  }
  (void)fw;
  (void)rw;
  return clips;
}

struct RivalSpec {
  const char* rootName;
  float x;
  bool left;
  bool fat;
};

GameObject* buildRival(Engine& e, const RivalSpec& s, GameObject* playerBike) {
  const Costumes costumes = makeCostumes(s.fat ? "chopper" : "dirt", s.fat);
  const Mats m = rivalMats(s.fat ? "chopper" : "dirt", costumes);
  const Vec3 at{s.x, 0, kStart.z - 12};

  GameObject* root = e.createObject(s.rootName);
  root->transform().setPosition(at);
  Transform* rt = &root->transform();
  auto* rb = root->addComponent<eng::RigidBody>();
  rb->setMass(kBikeMass);
  rb->setDrag(kBikeDrag);
  rb->setAngularDrag(8);
  rb->setConstraints(eng::kFreezePositionX | eng::kFreezeRotation);
  auto* chassis = root->addComponent<eng::BoxCollider>();
  chassis->setSize({0.24f, 0.34f, 0.92f});
  chassis->setCenter({0, 0.46f, 0});
  chassis->setMaterial({0, 0, 0});
  GameObject* com = node(e, "COM", rt, {0, 0.06f, -0.02f});
  auto wheelCollider = [&](const char* name, float z) {
    GameObject* w = node(e, name, rt, {0, kWheelCentreY, z});
    auto* wc = w->addComponent<eng::WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = 0.1f;
    wc->suspensionSpring = kSuspensionSpring;
    wc->suspensionDamper = kSuspensionDamper;
    wc->wheelMass = 8;
    wc->forwardFriction = kTyreGrip;
    return wc;
  };
  eng::WheelCollider* rear = wheelCollider("rearWheelCollider", -0.36f);
  wheelCollider("frontWheelCollider", 0.38f);
  auto* audio = root->addComponent<eng::AudioSource>();
  audio->volume = 0.8f;

  // The rider model with its bike, clips and fighter.
  GameObject* rider = node(e, "opponentFatguy", rt);
  Transform* mt = &rider->transform();
  const char* bikeName = s.fat ? "chopper" : "dirtBike";
  GameObject* bikeModel = node(e, bikeName, mt);
  (s.fat ? chopperModel : dirtModel)(e, &bikeModel->transform(), m);
  const RiderBits bits = rivalRider(e, mt, s.fat ? "biker_fat-01" : "biker-v3", s.fat, m);
  auto* anim = rider->addComponent<eng::Animation>();
  anim->playAutomatically = false;
  for (AnimationClip& c : rivalClips(bikeName)) anim->addClip(std::move(c))->layer = 0;
  rider->addComponent<eng::AudioSource>()->volume = 0.8f;
  // What the player's fists and feet hit: the rider's far side (a blow reaches across the
  // near side before its probe starts, and a probe that starts inside a box sees nothing).
  // The foot of a kick swings out further than the fist of a punch, so the right rival's box
  // sits further out: both blows land from the gap at which the rivals ride alongside (about
  // 0.4 to 0.5 across). On the root, so the fighter's turn does not move it.
  // From the foot pegs to the shoulders: a kick's foot swings out at the height of the seat.
  GameObject* hitBox = node(e, "hitBox", rt, {s.left ? -0.17f : 0.27f, 0.55f, 0});
  auto* hb = hitBox->addComponent<eng::BoxCollider>();
  hb->setSize({s.left ? 0.26f : 0.3f, 0.8f, 0.7f});
  hb->setTrigger(true);

  // Health bar above the helmet and the blob shadow under the fallen bike.
  GameObject* bar = node(e, "healthBar", rt, {0, s.fat ? 1.25f : 1.4f, 0});
  GameObject* face = part(e, "face", &bar->transform(), {0, 0, 0}, Mesh::box({0.56f, 0.14f, 0.01f}), m.bar);
  auto* board = bar->addComponent<rivalHealthBoard>();
  board->halfSize = {0.28f, 0.07f, 0};
  board->face = face->getComponent<eng::MeshRenderer>();
  GameObject* shadow = part(e, "shadow", rt, {0.25f, 0.012f, 0.1f}, Mesh::plane(1.0f, 1.3f), m.shadow);
  shadow->getComponent<eng::MeshRenderer>()->castShadows = false;
  shadow->setActive(false);

  setLayerTree(root, kRivalLayer);

  auto* fighter = rider->addComponent<knockOutControl>();
  fighter->itself = rider;
  fighter->opponent = bits.body;
  fighter->playerObject = playerBike;
  fighter->leg = bits.foot;
  fighter->hand = bits.hand;
  fighter->wheelFL = bikeModel->transform().find("frontWheel")->gameObject();
  fighter->wheelRL = bikeModel->transform().find("rearWheel")->gameObject();
  fighter->kickSound = eng::AudioClips::get("kickSwing");
  auto* weapons = rider->addComponent<OpponentWeaponAI>();
  fighter->weaponScript = weapons;
  weapons->normalPlayer = rider;

  auto* follow = root->addComponent<newLevelHarley>();
  follow->com = com;
  follow->wheel_r = rear;
  follow->explosionSound = eng::AudioClips::get("mineExplosion");
  follow->bike = costumes.bike;
  follow->biker = costumes.biker;
  follow->oppoBikeID = s.fat ? 0 : 1;
  follow->isleft = s.left ? 1 : 0;
  follow->intendedxPosition = s.left ? 1.0f : 4.7f;
  follow->extendedxPosition = s.left ? 0.95f : 4.75f;
  auto* sensor = root->addComponent<newPlayerDetection>();
  sensor->script1 = follow;
  sensor->leftBike = s.left;
  auto* hits = root->addComponent<newLevelCrashed>();
  hits->new13 = healthFace(std::string(s.rootName) + " full", 3);
  hits->new9 = healthFace(std::string(s.rootName) + " two", 2);
  hits->new1 = healthFace(std::string(s.rootName) + " one", 1);
  hits->new0 = healthFace(std::string(s.rootName) + " out", 0);
  hits->shadow = shadow;
  hits->healthBar = bar->transform().find("face")->gameObject();
  hits->itself = rider;
  hits->OppobikeNo = s.left ? 0 : 1;
  hits->crashSound = eng::AudioClips::get("riderDeath");
  hits->kickSound = eng::AudioClips::get("kickSwing");
  hits->punchSOund = eng::AudioClips::get("fistHit");
  hits->batHit = eng::AudioClips::get("hurdleHit");
  hits->AxeHit = eng::AudioClips::get("hurdleHit");
  root->addComponent<lensClearance>();
  root->addComponent<wreckView>()->fighter = fighter;
  return root;
}

}  // namespace

void buildDesertRivals(Engine& e) {
  // Rivals and the player meet through rays only: their bodies pass through each other rather
  // than one climbing onto the other when a rival closes in to strike.
  eng::Physics::ignoreLayerCollision(kRivalLayer, 9);
  GameObject* bike = e.findWithTag("Player");
  if (!bike) {
    eng::logLine("rivals: no player bike in the scene; the race has no rivals");
    return;
  }
  GameObject* left = buildRival(e, {"opponentFatguy left", 1.0f, true, true}, bike);
  GameObject* right = buildRival(e, {"opponentTallguys right", 4.7f, false, false}, bike);
  if (auto* steer = bike->getComponent<tiltControl>()) {
    steer->leftBike = left->transform().find("opponentFatguy")->gameObject();
    steer->rightBike = right->transform().find("opponentFatguy")->gameObject();
    steer->leftbikeScript = left->getComponent<newLevelHarley>();
    steer->rightbikeScript = right->getComponent<newLevelHarley>();
  }
  if (auto* track = e.findObjectOfType<hurdleManagement>(true)) {
    track->opponent1 = left;
    track->opponent2 = right;
  }
}

}  // namespace scenes
