// The race scene's road, desert and scenery, its light and cameras, and the player's bike with
// both riders (the tall rider on the heavy bike, the fat rider on the harley), their clips and
// sounds, the costume textures and the ragdoll prefab.
//
// Scale: one unit is about two metres. The bike is about one unit long; its rear wheel has a
// radius of 0.17. The road's riding surface spans x 0.8 to 4.9 with lane centres at 1.46, 2.42,
// 3.32 and 4.11, from z -1000 to 900; the top of the road is y = 0.
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/scene_nodes.h"
#include "scenes/weapon_props.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/camFollow.h"
#include "game/cameras/camShake.h"
#include "game/rider/global_var.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/startAnimation.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// --------------------------------------------------------------------------------------------
// Small helpers

// A deterministic generator for scenery, so building the scene never draws from the race's
// random numbers (a seeded race replays exactly).
struct Lcg {
  uint32_t s;
  uint32_t next() { return s = s * 1664525u + 1013904223u; }
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
  float range(float a, float b) { return a + (b - a) * unit(); }
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Material* material(const std::string& name, Color c, Texture* tex = nullptr) {
  return Resources::addMaterial(name, c, tex);
}

// --------------------------------------------------------------------------------------------
// Generated textures

// Road asphalt with edge lines and dashed lane lines. u runs across the riding surface
// (x 0.8 .. 4.9), v along 8 units of road.
Texture* roadTexture() {
  constexpr int W = 128, Hh = 64;
  Texture* t = Resources::addTexture("desertRoad", W, Hh);
  Lcg rng{7};
  const Color asphalt{0.27f, 0.27f, 0.29f, 1};
  const float laneLines[3] = {1.94f, 2.87f, 3.715f};
  for (int y = 0; y < Hh; ++y) {
    for (int x = 0; x < W; ++x) {
      const float wx = 0.8f + 4.1f * (static_cast<float>(x) + 0.5f) / W;
      Color c = shade(asphalt, 0.85f + 0.3f * rng.unit());
      if (std::fabs(wx - 0.92f) < 0.04f || std::fabs(wx - 4.78f) < 0.04f) c = {0.92f, 0.92f, 0.88f, 1};
      for (float lx : laneLines)
        if (std::fabs(wx - lx) < 0.035f && y < Hh * 3 / 8) c = {0.95f, 0.95f, 0.9f, 1};
      t->setPixel(x, y, c);
    }
  }
  return t;
}

Texture* noiseTexture(const std::string& name, Color base, float spread, uint32_t seed, int size = 64) {
  Texture* t = Resources::addTexture(name, size, size);
  Lcg rng{seed};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float ripple = 0.5f + 0.5f * std::sin((static_cast<float>(x) * 0.35f + static_cast<float>(y) * 0.12f));
      t->setPixel(x, y, shade(base, 1 - spread + spread * (0.6f * rng.unit() + 0.4f * ripple)));
    }
  return t;
}

// Kerb: red and white blocks along v.
Texture* kerbTexture() {
  Texture* t = Resources::addTexture("desertKerb", 4, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 4; ++x)
      t->setPixel(x, y, y < 8 ? Color{0.85f, 0.12f, 0.1f, 1} : Color{0.95f, 0.95f, 0.95f, 1});
  return t;
}

// Bike paint: the colour with a darker racing stripe and a light pin line.
Texture* paintTexture(const std::string& name, Color c) {
  constexpr int S = 32;
  Texture* t = Resources::addTexture(name, S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      Color p = c;
      if (x >= 12 && x < 20) p = shade(c, 0.55f);
      if (x == 11 || x == 20) p = mix(c, Color::white(), 0.7f);
      if (y < 3) p = shade(c, 0.8f);
      t->setPixel(x, y, p);
    }
  return t;
}

// Shirts: ten patterns in ten colour pairs.
Texture* shirtTexture(int k) {
  static const std::array<std::pair<Color, Color>, 10> kColours = {{
      {{0.85f, 0.1f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}},     // red / black
      {{0.1f, 0.35f, 0.85f, 1}, {0.95f, 0.95f, 0.95f, 1}},  // blue / white
      {{0.1f, 0.6f, 0.2f, 1}, {0.95f, 0.85f, 0.1f, 1}},     // green / yellow
      {{0.95f, 0.55f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}},     // orange / grey
      {{0.55f, 0.15f, 0.7f, 1}, {0.9f, 0.9f, 0.9f, 1}},     // purple / white
      {{0.12f, 0.12f, 0.14f, 1}, {0.85f, 0.1f, 0.1f, 1}},   // black / red
      {{0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.35f, 0.85f, 1}},  // white / blue
      {{0.45f, 0.3f, 0.15f, 1}, {0.9f, 0.75f, 0.5f, 1}},    // leather brown / tan
      {{0.1f, 0.65f, 0.7f, 1}, {0.05f, 0.2f, 0.3f, 1}},     // teal / navy
      {{0.95f, 0.8f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}},      // yellow / black
  }};
  constexpr int S = 32;
  const auto [a, b] = kColours[static_cast<size_t>(k - 1)];
  Texture* t = Resources::addTexture("shirt" + std::to_string(k), S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      bool alt = false;
      switch ((k - 1) % 5) {
        case 0: alt = (y / 4) % 2 == 1; break;                 // hoops
        case 1: alt = (x / 4) % 2 == 1; break;                 // pinstripes
        case 2: alt = ((x / 6) + (y / 6)) % 2 == 1; break;     // checks
        case 3: alt = std::abs(x - y) < 4; break;              // sash
        default: alt = x > 10 && x < 22 && y > 8 && y < 24; break;  // chest panel
      }
      t->setPixel(x, y, alt ? b : a);
    }
  return t;
}

struct Paint {
  const char* colour;
  Color c;
};
constexpr Paint kPaints[] = {
    {"yellow", {0.96f, 0.78f, 0.08f, 1}}, {"red", {0.8f, 0.08f, 0.06f, 1}},
    {"grey", {0.55f, 0.57f, 0.6f, 1}},    {"blue", {0.1f, 0.3f, 0.85f, 1}},
    {"black", {0.1f, 0.1f, 0.11f, 1}},    {"orange", {0.95f, 0.45f, 0.05f, 1}},
};

void makeCostumeTextures() {
  for (const Paint& p : kPaints) {
    paintTexture(std::string("heavy") + p.colour, p.c);
    paintTexture(std::string("harley") + p.colour, shade(p.c, 0.92f));
  }
  for (int k = 1; k <= 10; ++k) shirtTexture(k);
}

// --------------------------------------------------------------------------------------------
// Sounds

struct Sounds {
  const eng::AudioClip *engine, *engineIdle, *wind, *death, *kick, *hitgrunt, *grunt, *hurdleHit,
      *hit, *explosion;
};

Sounds makeSounds() {
  using eng::AudioClips;
  using eng::SoundKind;
  Sounds s{};
  s.engine = AudioClips::add("bikeEngine", SoundKind::EngineHum, 2.0f, 70);
  s.engineIdle = AudioClips::add("bikeIdle", SoundKind::EngineHum, 2.0f, 45);
  s.wind = AudioClips::add("rampWind", SoundKind::Whoosh, 1.5f, 300);
  s.death = AudioClips::add("riderDeath", SoundKind::Explosion, 1.2f, 60);
  s.kick = AudioClips::add("kickSwing", SoundKind::Whoosh, 0.3f, 500);
  s.hitgrunt = AudioClips::add("hitGrunt", SoundKind::Grunt, 0.35f, 140);
  s.grunt = AudioClips::add("attackGrunt", SoundKind::Grunt, 0.3f, 180);
  s.hurdleHit = AudioClips::add("hurdleHit", SoundKind::Hit, 0.3f, 90);
  s.hit = AudioClips::add("fistHit", SoundKind::Hit, 0.2f, 160);
  s.explosion = AudioClips::add("mineExplosion", SoundKind::Explosion, 1.5f, 50);
  return s;
}

eng::AudioSource* loopSource(GameObject* o, const eng::AudioClip* clip, float volume) {
  auto* a = o->addComponent<eng::AudioSource>(clip);
  a->loop = true;
  a->playOnAwake = true;
  a->volume = volume;
  return a;
}

// --------------------------------------------------------------------------------------------
// Road, desert and scenery

void buildRoad(Engine& e) {
  constexpr float kZ0 = -1000, kZ1 = 900;
  constexpr float kLen = kZ1 - kZ0, kMidZ = (kZ0 + kZ1) / 2;
  GameObject* world = node(e, "desertWorld", nullptr);

  buildGroundSlabs(e, kZ0 - 100, kZ1 + 100);

  Material* road = material("desertRoad", Color::white(), roadTexture());
  road->textureScale = {1, kLen / 8};
  auto* roadObj = part(e, "road", &world->transform(), {2.85f, 0.004f, kMidZ}, Mesh::plane(4.1f, kLen), road);
  roadObj->getComponent<eng::MeshRenderer>()->castShadows = false;

  Material* shoulder = material("desertShoulder", Color::white(),
                                noiseTexture("desertGravel", {0.62f, 0.55f, 0.45f, 1}, 0.25f, 11));
  shoulder->textureScale = {1, kLen / 4};
  Material* sand = material("desertSand", Color::white(),
                            noiseTexture("desertSandTex", {0.86f, 0.71f, 0.5f, 1}, 0.18f, 5));
  sand->textureScale = {60, kLen / 6};
  Material* kerb = material("desertKerb", Color::white(), kerbTexture());
  kerb->textureScale = {1, kLen / 2};

  for (float side : {-1.0f, 1.0f}) {
    const float edge = side < 0 ? 0.8f : 4.9f;
    part(e, side < 0 ? "kerbLeft" : "kerbRight", &world->transform(),
         {edge + side * 0.06f, 0.02f, kMidZ}, Mesh::box({0.12f, 0.05f, kLen}), kerb);
    part(e, side < 0 ? "shoulderLeft" : "shoulderRight", &world->transform(),
         {edge + side * 0.87f, 0.0f, kMidZ}, Mesh::plane(1.5f, kLen), shoulder)
        ->getComponent<eng::MeshRenderer>()
        ->castShadows = false;
  }
  part(e, "sand", &world->transform(), {2.85f, -0.01f, kMidZ}, Mesh::plane(600, kLen + 400), sand)
      ->getComponent<eng::MeshRenderer>()
      ->castShadows = false;
}

void buildScenery(Engine& e) {
  GameObject* root = node(e, "desertScenery", nullptr);
  Transform* r = &root->transform();
  Material* cactus = material("cactus", {0.28f, 0.52f, 0.25f, 1});
  Material* rock = material("desertRock", {0.63f, 0.42f, 0.3f, 1});
  Material* paleRock = material("desertPaleRock", {0.78f, 0.62f, 0.45f, 1});
  Material* bush = material("dryBush", {0.55f, 0.5f, 0.28f, 1});
  Material* wood = material("poleWood", {0.38f, 0.27f, 0.17f, 1});
  Material* mesa = material("mesa", {0.72f, 0.42f, 0.28f, 1});
  Material* signPost = material("signPost", {0.6f, 0.6f, 0.62f, 1});
  Material* signFace = material("signFace", {0.9f, 0.75f, 0.1f, 1});
  Lcg rng{20240611};

  // Telegraph poles on the left, a steady rhythm that reads speed.
  for (float z = -990; z < 900; z += 40) {
    GameObject* pole = node(e, "pole", r, {-1.6f, 0, z});
    part(e, "post", &pole->transform(), {0, 1.6f, 0}, Mesh::cylinder(0.09f, 3.2f), wood);
    part(e, "bar", &pole->transform(), {0, 3.0f, 0}, Mesh::box({0.9f, 0.06f, 0.06f}), wood);
  }
  // Roadside props either side.
  for (float z = -995; z < 900; z += rng.range(14, 26)) {
    for (float side : {-1.0f, 1.0f}) {
      const float x = side < 0 ? rng.range(-14, -2.2f) : rng.range(6.4f, 18);
      const float kind = rng.unit();
      const float zz = z + rng.range(-5, 5);
      const float yaw = rng.range(0, 360);
      if (kind >= 0.93f) {  // road sign close to the kerb
        GameObject* sign = node(e, "sign", r, {side < 0 ? -0.6f : 6.3f, 0, z});
        part(e, "signPost", &sign->transform(), {0, 0.7f, 0}, Mesh::cylinder(0.05f, 1.4f), signPost);
        part(e, "signFace", &sign->transform(), {0, 1.3f, 0}, Mesh::box({0.5f, 0.5f, 0.04f}), signFace,
             {0, 0, 45});
        continue;
      }
      GameObject* prop = node(e, "prop", r, {x, 0, zz}, {0, yaw, 0});
      Transform* p = &prop->transform();
      if (kind < 0.4f) {  // saguaro
        const float h = rng.range(1.2f, 2.6f);
        part(e, "trunk", p, {0, h / 2, 0}, Mesh::capsule(0.22f, h), cactus);
        part(e, "armA", p, {0.2f, h * 0.55f, 0}, Mesh::capsule(0.14f, h * 0.35f), cactus, {0, 0, -15});
        if (rng.unit() < 0.6f)
          part(e, "armB", p, {-0.18f, h * 0.45f, 0}, Mesh::capsule(0.13f, h * 0.3f), cactus, {0, 0, 20});
      } else if (kind < 0.7f) {  // rock cluster
        const float s = rng.range(0.4f, 1.4f);
        part(e, "rockA", p, {0, s * 0.3f, 0}, Mesh::sphere(s), rng.unit() < 0.5f ? rock : paleRock);
        part(e, "rockB", p, {s * 0.5f, s * 0.15f, s * 0.2f}, Mesh::sphere(s * 0.55f), rock);
      } else {  // dry bush
        const float s = rng.range(0.3f, 0.7f);
        part(e, "bush", p, {0, s * 0.3f, 0}, {eng::MeshKind::Sphere, {s, s * 0.6f, s}}, bush);
      }
    }
  }
  // Mesas and buttes on the horizon.
  for (float z = -1100; z < 1100; z += rng.range(90, 150)) {
    for (float side : {-1.0f, 1.0f}) {
      const float x = side < 0 ? rng.range(-140, -60) : rng.range(65, 145);
      const float w = rng.range(20, 60), h = rng.range(10, 28), d = rng.range(20, 50);
      GameObject* m = node(e, "mesa", r, {x, 0, z});
      part(e, "mesaBody", &m->transform(), {0, h / 2, 0}, Mesh::box({w, h, d}), mesa)
          ->getComponent<eng::MeshRenderer>()
          ->castShadows = false;
      part(e, "mesaCap", &m->transform(), {0, h + 0.8f, 0}, Mesh::box({w * 0.9f, 1.6f, d * 0.9f}), paleRock)
          ->getComponent<eng::MeshRenderer>()
          ->castShadows = false;
    }
  }
}

void buildLight(Engine& e) {
  GameObject* sun = node(e, "Sun", nullptr, {0, 20, 0}, {48, -35, 0});
  auto* l = sun->addComponent<eng::Light>();
  l->color = {1.0f, 0.95f, 0.85f, 1};
  l->intensity = 1.1f;
  auto& rs = eng::RenderSettings::current();
  rs.ambient = {0.55f, 0.5f, 0.47f, 1};
  rs.fog = true;
  rs.fogColor = {0.93f, 0.82f, 0.66f, 1};
  rs.fogStart = 80;
  rs.fogEnd = 330;
  rs.sky = {0.56f, 0.74f, 0.93f, 1};
}

// --------------------------------------------------------------------------------------------
// Animation clips

// Rest pose of every animated transform of a rider object, so each clip can write the whole
// pose (a clip that ends never leaves a limb where it put it).
struct Rest {
  Vec3 pos, rot;
};
using Pose = std::map<std::string, Rest>;

// Fills every path of the rest pose a clip does not animate with its rest value.
void completePose(AnimationClip& clip, const Pose& rest) {
  for (const auto& [path, r] : rest) {
    bool hasPos = false, hasRot = false;
    for (const auto& t : clip.tracks) {
      if (t.path != path) continue;
      hasPos |= t.property == eng::TrackProperty::Position;
      hasRot |= t.property == eng::TrackProperty::Rotation;
    }
    if (!hasPos) clip.position(path, 0, r.pos);
    if (!hasRot) clip.rotation(path, 0, r.rot);
  }
}

// Keys the rider object itself rotated by `euler` about `pivot` (a wheel's ground contact).
void pivotKey(AnimationClip& clip, float t, Vec3 euler, Vec3 pivot) {
  clip.rotation("", t, euler);
  clip.position("", t, pivot - eng::euler(euler) * pivot);
}

void wheelSpin(AnimationClip& clip, const std::string& wheelPath, float length) {
  for (int i = 0; i <= 3; ++i)
    clip.rotation(wheelPath, length * static_cast<float>(i) / 3, {0, 90, -120.0f * static_cast<float>(i)});
}

// Clip set of a rider: `bikePath` is the bike model's path (wheels below it), `body` the
// rider's body group, with children torso, armL, armR, legL, legR.
std::vector<AnimationClip> riderClips(const Pose& rest, const std::string& bikePath,
                                      const std::string& body, const char* kickClip,
                                      bool ridingTurnsWheels = true) {
  using eng::WrapMode;
  const Vec3 rearContact{0, 0, -0.36f}, frontContact{0, 0, 0.38f};
  const std::string torso = body + "/torso", armL = body + "/armL", armR = body + "/armR",
                    legL = body + "/legL", legR = body + "/legR";
  const std::string frontW = bikePath + "/frontWheel", rearW = bikePath + "/rearWheel";
  const Rest& b = rest.at(body);
  const Rest& tr = rest.at(torso);
  const Rest& al = rest.at(armL);
  const Rest& ar = rest.at(armR);
  const Rest& ll = rest.at(legL);
  const Rest& lr = rest.at(legR);
  std::vector<AnimationClip> clips;

  {  // riding: a light bob, wheels turning
    AnimationClip c("race", 0.4f, WrapMode::Loop);
    c.position(body, 0, b.pos).position(body, 0.2f, b.pos + Vec3{0, 0.006f, 0}).position(body, 0.4f, b.pos);
    if (ridingTurnsWheels) {
      wheelSpin(c, frontW, 0.4f);
      wheelSpin(c, rearW, 0.4f);
    }
    clips.push_back(std::move(c));
  }
  {  // boosting: tucked in behind the fairing
    AnimationClip c("boost", 0.4f, WrapMode::Loop);
    c.position(body, 0, b.pos + Vec3{0, -0.03f, 0.03f});
    c.rotation(torso, 0, tr.rot + Vec3{20, 0, 0});
    if (ridingTurnsWheels) {
      wheelSpin(c, frontW, 0.4f);
      wheelSpin(c, rearW, 0.4f);
    }
    clips.push_back(std::move(c));
  }
  {  // idle: upright, breathing
    AnimationClip c("idle", 2.0f, WrapMode::Loop);
    c.rotation(torso, 0, tr.rot - Vec3{12, 0, 0}).rotation(torso, 1, tr.rot - Vec3{9, 0, 0}).rotation(torso, 2, tr.rot - Vec3{12, 0, 0});
    clips.push_back(std::move(c));
  }
  {  // brake: nose dive, rider thrown forward
    AnimationClip c("brake", 1.0f, WrapMode::Once);
    pivotKey(c, 0, {0, 0, 0}, frontContact);
    pivotKey(c, 0.25f, {7, 0, 0}, frontContact);
    pivotKey(c, 1.0f, {0, 0, 0}, frontContact);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.25f, tr.rot + Vec3{18, 0, 0}).rotation(torso, 1.0f, tr.rot);
    clips.push_back(std::move(c));
  }
  {  // punch: the left fist out to the side
    AnimationClip c("punch", 1.0f, WrapMode::Once);
    c.rotation(armL, 0, al.rot).rotation(armL, 0.3f, {0, -95, 0}).rotation(armL, 0.55f, {0, -95, 0}).rotation(armL, 1.0f, al.rot);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.3f, tr.rot + Vec3{-8, -25, 8}).rotation(torso, 1.0f, tr.rot);
    clips.push_back(std::move(c));
  }
  {  // kick: the right leg out to the side
    AnimationClip c(kickClip, 1.0f, WrapMode::Once);
    // Knee up and out, the boot driven sideways at hip height (where the kick probe starts).
    c.rotation(legR, 0, lr.rot).rotation(legR, 0.3f, {-40, 95, 0}).rotation(legR, 0.55f, {-40, 95, 0}).rotation(legR, 1.0f, lr.rot);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.3f, tr.rot + Vec3{0, 0, 15}).rotation(torso, 1.0f, tr.rot);
    clips.push_back(std::move(c));
  }
  {  // death: flung back off the seat
    AnimationClip c("death", 1.2f, WrapMode::Once);
    c.position(body, 0, b.pos).position(body, 0.4f, b.pos + Vec3{0, 0.25f, -0.2f}).position(body, 1.2f, Vec3{0.25f, 0.05f, -0.6f});
    c.rotation(body, 0, b.rot).rotation(body, 0.4f, {-50, 0, 20}).rotation(body, 1.2f, {-85, 0, 60});
    c.rotation(armL, 0, al.rot).rotation(armL, 0.4f, {-120, 0, -30});
    c.rotation(armR, 0, ar.rot).rotation(armR, 0.4f, {-120, 0, 30});
    clips.push_back(std::move(c));
  }
  {  // one-wheel stunt: up on the rear wheel, held, and down
    AnimationClip c("oneWheeling", 3.667f, WrapMode::Once);
    pivotKey(c, 0, {0, 0, 0}, rearContact);
    pivotKey(c, 0.5f, {-28, 0, 0}, rearContact);
    pivotKey(c, 3.1f, {-24, 0, 0}, rearContact);
    pivotKey(c, 3.667f, {0, 0, 0}, rearContact);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.5f, tr.rot + Vec3{12, 0, 0});
    wheelSpin(c, rearW, 0.4f);
    clips.push_back(std::move(c));
  }
  {  // knocked down: bike and rider on their side
    AnimationClip c("survive", 1.5f, WrapMode::Once);
    pivotKey(c, 0, {0, 0, 0}, {0.12f, 0, 0});
    pivotKey(c, 0.6f, {0, 10, 78}, {0.12f, 0, 0});
    pivotKey(c, 1.5f, {0, 15, 82}, {0.12f, 0, 0});
    c.rotation(body, 0, b.rot).rotation(body, 0.6f, {-30, 0, 25});
    clips.push_back(std::move(c));
  }
  {  // wobble after a hit
    AnimationClip c("unstable", 1.0f, WrapMode::Once);
    const float zs[] = {0, 12, -10, 8, -5, 0};
    for (int i = 0; i < 6; ++i)
      pivotKey(c, 0.2f * static_cast<float>(i), {0, zs[i] * 0.6f, zs[i]}, {0, 0, 0});
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.2f, tr.rot + Vec3{-15, 0, -12}).rotation(torso, 1.0f, tr.rot);
    clips.push_back(std::move(c));
  }
  {  // stunt2: standing on the pegs, arms spread
    AnimationClip c("stunt2", 2.16f, WrapMode::Once);
    c.position(body, 0, b.pos).position(body, 0.4f, b.pos + Vec3{0, 0.14f, -0.04f}).position(body, 1.8f, b.pos + Vec3{0, 0.14f, -0.04f}).position(body, 2.16f, b.pos);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.4f, {-5, 0, 0}).rotation(torso, 1.8f, {-5, 0, 0}).rotation(torso, 2.16f, tr.rot);
    c.rotation(armL, 0, al.rot).rotation(armL, 0.4f, {-10, -90, 0}).rotation(armL, 1.8f, {-10, -90, 0}).rotation(armL, 2.16f, al.rot);
    c.rotation(armR, 0, ar.rot).rotation(armR, 0.4f, {-10, 90, 0}).rotation(armR, 1.8f, {-10, 90, 0}).rotation(armR, 2.16f, ar.rot);
    c.rotation(legL, 0, ll.rot).rotation(legL, 0.4f, {20, 0, 0}).rotation(legL, 1.8f, {20, 0, 0}).rotation(legL, 2.16f, ll.rot);
    c.rotation(legR, 0, lr.rot).rotation(legR, 0.4f, {20, 0, 0}).rotation(legR, 1.8f, {20, 0, 0}).rotation(legR, 2.16f, lr.rot);
    clips.push_back(std::move(c));
  }
  {  // stunt4: a long stoppie into a wheelie, no hands
    AnimationClip c("stunt4", 6.5f, WrapMode::Once);
    pivotKey(c, 0, {0, 0, 0}, frontContact);
    pivotKey(c, 0.8f, {16, 0, 0}, frontContact);
    pivotKey(c, 2.8f, {14, 0, 0}, frontContact);
    pivotKey(c, 3.4f, {0, 0, 0}, frontContact);
    c.rotation("", 3.41f, {0, 0, 0});
    pivotKey(c, 4.2f, {-26, 0, 0}, rearContact);
    pivotKey(c, 6.0f, {-22, 0, 0}, rearContact);
    pivotKey(c, 6.5f, {0, 0, 0}, rearContact);
    c.rotation(armL, 0, al.rot).rotation(armL, 4.2f, {-150, 0, -20}).rotation(armL, 6.0f, {-150, 0, -20}).rotation(armL, 6.5f, al.rot);
    c.rotation(armR, 0, ar.rot).rotation(armR, 4.2f, {-150, 0, 20}).rotation(armR, 6.0f, {-150, 0, 20}).rotation(armR, 6.5f, ar.rot);
    clips.push_back(std::move(c));
  }
  {  // stunt5: one leg swung out behind
    AnimationClip c("stunt5", 3.167f, WrapMode::Once);
    c.rotation(legL, 0, ll.rot).rotation(legL, 0.5f, {-20, -70, 0}).rotation(legL, 2.6f, {-20, -70, 0}).rotation(legL, 3.167f, ll.rot);
    c.rotation(torso, 0, tr.rot).rotation(torso, 0.5f, tr.rot + Vec3{10, 0, 18}).rotation(torso, 2.6f, tr.rot + Vec3{10, 0, 18}).rotation(torso, 3.167f, tr.rot);
    pivotKey(c, 0, {0, 0, 0}, {0, 0, 0});
    pivotKey(c, 0.5f, {0, 0, -10}, {0, 0, 0});
    pivotKey(c, 2.6f, {0, 0, -10}, {0, 0, 0});
    pivotKey(c, 3.167f, {0, 0, 0}, {0, 0, 0});
    clips.push_back(std::move(c));
  }
  {  // ramp take-off: crouch, then stretch and the nose comes up
    AnimationClip c("bikejump", 1.0f, WrapMode::Once);
    c.position(body, 0, b.pos).position(body, 0.3f, b.pos + Vec3{0, -0.04f, 0}).position(body, 0.6f, b.pos + Vec3{0, 0.08f, 0}).position(body, 1.0f, b.pos);
    pivotKey(c, 0, {0, 0, 0}, rearContact);
    pivotKey(c, 0.5f, {-10, 0, 0}, rearContact);
    pivotKey(c, 1.0f, {0, 0, 0}, rearContact);
    clips.push_back(std::move(c));
  }
  {  // waving at a beaten rival
    AnimationClip c("waveHand", 1.5f, WrapMode::Once);
    c.rotation(armR, 0, ar.rot).rotation(armR, 0.3f, {-160, 20, 0}).rotation(armR, 0.6f, {-160, -20, 0}).rotation(armR, 0.9f, {-160, 20, 0}).rotation(armR, 1.5f, ar.rot);
    clips.push_back(std::move(c));
  }
  for (AnimationClip& c : clips) completePose(c, rest);
  return clips;
}

eng::Animation* addClips(GameObject* o, std::vector<AnimationClip> clips) {
  auto* a = o->addComponent<eng::Animation>();
  a->playAutomatically = false;
  for (AnimationClip& c : clips) {
    eng::AnimationState* s = a->addClip(std::move(c));
    // Everything that replaces the riding pose shares its layer; punch, kick and death sit
    // above it (the rider sets those layers at start).
    s->layer = 1;
  }
  return a;
}

// --------------------------------------------------------------------------------------------
// Bikes and riders

struct BikeMats {
  Material *paint, *chrome, *rubber, *seat, *frame, *light, *skin, *shirt, *trousers, *helmet, *boots,
      *shadow, *visor;
};

// The blob under a bike and its rider: dark in the middle, fading out to nothing at the edge of
// the ellipse the plane holds, so the shadow lies soft on the road instead of as a dark sheet.
Texture* blobShadowTexture() {
  constexpr int S = 128;  // magnified smoothly (small textures are magnified crisply)
  if (Texture* t = Resources::texture("blobShadowSoft"); t && t->width == S) return t;
  Texture* t = Resources::addTexture("blobShadowSoft", S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / S * 2 - 1, v = (static_cast<float>(y) + 0.5f) / S * 2 - 1;
      const float a = std::clamp((1 - std::sqrt(u * u + v * v)) / 0.55f, 0.0f, 1.0f);
      t->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  return t;
}

BikeMats bikeMaterials(const std::string& prefix) {
  BikeMats m{};
  m.paint = material(prefix + "BikePaint", Color::white(), Resources::texture(prefix + "yellow"));
  m.chrome = material("bikeChrome", {0.82f, 0.84f, 0.88f, 1});
  m.rubber = material("bikeTyre", {0.08f, 0.08f, 0.08f, 1});
  m.seat = material("bikeSeat", {0.12f, 0.1f, 0.09f, 1});
  m.frame = material("bikeFrame", {0.2f, 0.2f, 0.22f, 1});
  m.light = material("bikeLamp", {1, 0.97f, 0.8f, 1});
  m.light->emission = Color{1, 0.95f, 0.7f, 1};
  m.skin = material("riderSkin", {0.85f, 0.65f, 0.5f, 1});
  m.shirt = material(prefix + "RiderShirt", Color::white(), Resources::texture("shirt1"));
  m.trousers = material("riderJeans", {0.16f, 0.22f, 0.4f, 1});
  m.helmet = material(prefix + "Helmet", {0.15f, 0.15f, 0.17f, 1});
  m.boots = material("riderBoots", {0.1f, 0.08f, 0.07f, 1});
  m.shadow = material("blobShadow", {0, 0, 0, 0.6f}, blobShadowTexture());
  m.shadow->transparent = true;
  m.visor = material("helmetVisor", {0.1f, 0.15f, 0.22f, 1});
  return m;
}

void wheel(Engine& e, const char* name, Transform* parent, Vec3 pos, float radius, float width,
           const BikeMats& m) {
  GameObject* w = node(e, name, parent, pos, {0, 90, 0});  // local z is the axle
  Transform* t = &w->transform();
  part(e, "tyre", t, {0, 0, 0}, Mesh::cylinder(radius * 2, width), m.rubber, {90, 0, 0});
  part(e, "hub", t, {0, 0, 0}, Mesh::cylinder(radius * 0.9f, width * 1.1f), m.chrome, {90, 0, 0});
  part(e, "spokeA", t, {0, 0, 0}, Mesh::box({radius * 1.7f, 0.025f, width * 0.6f}), m.frame);
  part(e, "spokeB", t, {0, 0, 0}, Mesh::box({0.025f, radius * 1.7f, width * 0.6f}), m.frame);
}

// The heavy bike: a sports tourer with a fairing, the paint on tank, fairing and tail.
void heavyBikeModel(Engine& e, Transform* bikeCrb, const BikeMats& m) {
  const float r = 0.17f;
  wheel(e, "rearWheel", bikeCrb, {0, r, -0.36f}, r, 0.08f, m);
  wheel(e, "frontWheel", bikeCrb, {0, r, 0.38f}, r, 0.065f, m);
  part(e, "engine", bikeCrb, {0, 0.25f, -0.02f}, Mesh::box({0.17f, 0.16f, 0.3f}), m.frame);
  part(e, "frame", bikeCrb, {0, 0.36f, 0.02f}, Mesh::box({0.12f, 0.06f, 0.5f}), m.frame, {-6, 0, 0});
  part(e, "tank", bikeCrb, {0, 0.43f, 0.1f}, Mesh::box({0.19f, 0.11f, 0.24f}), m.paint, {-8, 0, 0});
  part(e, "fairing", bikeCrb, {0, 0.46f, 0.3f}, Mesh::wedge({0.22f, 0.16f, 0.16f}), m.paint, {0, 180, 0});
  part(e, "screen", bikeCrb, {0, 0.57f, 0.31f}, Mesh::box({0.16f, 0.08f, 0.02f}), m.visor, {-30, 0, 0});
  part(e, "lamp", bikeCrb, {0, 0.45f, 0.39f}, Mesh::sphere(0.07f), m.light);
  part(e, "seat", bikeCrb, {0, 0.42f, -0.14f}, Mesh::box({0.16f, 0.05f, 0.24f}), m.seat);
  part(e, "tail", bikeCrb, {0, 0.44f, -0.33f}, Mesh::wedge({0.14f, 0.08f, 0.14f}), m.paint);
  part(e, "fender", bikeCrb, {0, 0.36f, -0.42f}, Mesh::box({0.1f, 0.02f, 0.16f}), m.frame, {20, 0, 0});
  part(e, "fork", bikeCrb, {0, 0.32f, 0.34f}, Mesh::cylinder(0.035f, 0.34f), m.chrome, {-22, 0, 0});
  part(e, "bars", bikeCrb, {0, 0.53f, 0.25f}, offsetMesh(Mesh::box({0.34f, 0.025f, 0.025f}), {0, 0, 0}), m.chrome);
  part(e, "exhaust", bikeCrb, {0.1f, 0.22f, -0.28f}, Mesh::cylinder(0.06f, 0.28f), m.chrome, {80, 0, 0});
}

// The harley: long, low and chromed, with wide bars and a teardrop tank.
void harleyBikeModel(Engine& e, Transform* bikeBody, const BikeMats& m) {
  const float r = 0.17f;
  wheel(e, "rearWheel", bikeBody, {0, r, -0.38f}, r, 0.1f, m);
  wheel(e, "frontWheel", bikeBody, {0, r, 0.42f}, r, 0.06f, m);
  part(e, "engine", bikeBody, {0, 0.24f, 0.0f}, Mesh::box({0.2f, 0.18f, 0.26f}), m.chrome);
  part(e, "cylinders", bikeBody, {0, 0.36f, 0.02f}, Mesh::box({0.26f, 0.08f, 0.08f}), m.chrome, {0, 0, 0});
  part(e, "frame", bikeBody, {0, 0.33f, 0.02f}, Mesh::box({0.1f, 0.05f, 0.62f}), m.frame, {-4, 0, 0});
  part(e, "tank", bikeBody, {0, 0.42f, 0.12f}, {eng::MeshKind::Sphere, {0.2f, 0.12f, 0.3f}}, m.paint);
  part(e, "seat", bikeBody, {0, 0.37f, -0.16f}, Mesh::box({0.2f, 0.05f, 0.26f}), m.seat);
  part(e, "rearFender", bikeBody, {0, 0.33f, -0.4f}, {eng::MeshKind::Sphere, {0.15f, 0.1f, 0.34f}}, m.paint);
  part(e, "fork", bikeBody, {0, 0.36f, 0.36f}, Mesh::cylinder(0.035f, 0.46f), m.chrome, {-30, 0, 0});
  part(e, "bars", bikeBody, {0, 0.6f, 0.26f}, Mesh::box({0.5f, 0.025f, 0.025f}), m.chrome);
  part(e, "lamp", bikeBody, {0, 0.5f, 0.42f}, Mesh::sphere(0.09f), m.light);
  part(e, "pipeL", bikeBody, {-0.12f, 0.16f, -0.2f}, Mesh::cylinder(0.05f, 0.5f), m.chrome, {88, 0, 0});
  part(e, "pipeR", bikeBody, {0.12f, 0.16f, -0.2f}, Mesh::cylinder(0.05f, 0.5f), m.chrome, {88, 0, 0});
}

struct RiderParts {
  GameObject* body;
  GameObject* hand;  // left fist (punch probe origin)
  GameObject* foot;  // right foot (kick probe origin)
  Pose rest;
};

// A rider sitting on the bike: `girth` widens the torso (the fat rider), `tall` stretches it.
RiderParts riderModel(Engine& e, Transform* rider, const char* bodyName, const BikeMats& m, float hipY,
                      float hipZ, float girth, float tall) {
  RiderParts rp{};
  GameObject* body = node(e, bodyName, rider, {0, hipY, hipZ});
  Transform* b = &body->transform();
  const std::string bn = bodyName;
  const Vec3 torsoRot{20, 0, 0};
  GameObject* torso = node(e, "torso", b, {0, 0, 0}, torsoRot);
  const float torsoH = 0.36f * tall;
  part(e, "chest", &torso->transform(), {0, torsoH / 2, 0}, Mesh::capsule(0.17f * girth, torsoH), m.shirt);
  if (girth > 1.2f)
    part(e, "belly", &torso->transform(), {0, torsoH * 0.3f, 0.05f}, Mesh::sphere(0.24f * girth * 0.8f), m.shirt);
  part(e, "neck", &torso->transform(), {0, torsoH + 0.02f, 0}, Mesh::cylinder(0.06f, 0.06f), m.skin);
  GameObject* head = part(e, "head", &torso->transform(), {0, torsoH + 0.1f, 0}, Mesh::sphere(0.16f), m.helmet);
  part(e, "visor", &head->transform(), {0, 0.0f, 0.06f}, Mesh::box({0.12f, 0.05f, 0.05f}), m.visor);

  const float armLen = 0.3f * tall;
  const float shoulderY = torsoH * 0.85f;
  const Vec3 shoulder = eng::euler(torsoRot) * Vec3{0, shoulderY, 0};
  const Vec3 armRot{38, 0, 0};
  GameObject* armL = node(e, "armL", b, shoulder + Vec3{-0.11f * girth, 0, 0}, armRot);
  GameObject* armR = node(e, "armR", b, shoulder + Vec3{0.11f * girth, 0, 0}, armRot);
  for (GameObject* arm : {armL, armR}) {
    part(e, "sleeve", &arm->transform(), {0, 0, 0}, offsetMesh(Mesh::box({0.06f, 0.06f, armLen}), {0, 0, armLen / 2}), m.shirt);
    part(e, "glove", &arm->transform(), {0, 0, armLen}, Mesh::sphere(0.065f), m.boots);
  }
  rp.hand = node(e, "hand", &armL->transform(), {0, 0, armLen});

  // Legs bent at the knee: the thigh runs forward along the tank, the shin down to the peg.
  const float thighLen = 0.21f, shinLen = 0.28f;
  const Vec3 legRot{18, 0, 0};
  constexpr float kKnee = 82;  // shin pitch relative to the thigh: 100 degrees below level
  GameObject* legL = node(e, "legL", b, {-0.07f * girth, 0, 0.03f}, legRot);
  GameObject* legR = node(e, "legR", b, {0.07f * girth, 0, 0.03f}, legRot);
  GameObject* footR = nullptr;
  for (GameObject* leg : {legL, legR}) {
    Transform* t = &leg->transform();
    part(e, "thigh", t, {0, 0, 0}, offsetMesh(Mesh::box({0.085f * std::sqrt(girth), 0.085f, thighLen}), {0, 0, thighLen / 2}), m.trousers);
    GameObject* shin = node(e, "shin", t, {0, 0, thighLen}, {kKnee, 0, 0});
    part(e, "trouser", &shin->transform(), {0, 0, 0}, offsetMesh(Mesh::box({0.07f, 0.07f, shinLen}), {0, 0, shinLen / 2}), m.trousers);
    part(e, "boot", &shin->transform(), {0, 0.02f, shinLen}, offsetMesh(Mesh::box({0.075f, 0.06f, 0.14f}), {0, 0, 0.03f}), m.boots, {-(legRot.x + kKnee), 0, 0});
    if (leg == legR) footR = shin;
  }
  rp.foot = node(e, "leg", &footR->transform(), {0, 0, shinLen});

  rp.body = body;
  rp.rest[bn] = {{0, hipY, hipZ}, {0, 0, 0}};
  rp.rest[bn + "/torso"] = {{0, 0, 0}, torsoRot};
  rp.rest[bn + "/armL"] = {armL->transform().localPosition(), armRot};
  rp.rest[bn + "/armR"] = {armR->transform().localPosition(), armRot};
  rp.rest[bn + "/legL"] = {legL->transform().localPosition(), legRot};
  rp.rest[bn + "/legR"] = {legR->transform().localPosition(), legRot};
  rp.rest[bn + "/legL/shin"] = {{0, 0, thighLen}, {kKnee, 0, 0}};
  rp.rest[bn + "/legR/shin"] = {{0, 0, thighLen}, {kKnee, 0, 0}};
  rp.rest[""] = {{0, 0, 0}, {0, 0, 0}};
  return rp;
}

GameObject* blobShadow(Engine& e, Transform* parent, const BikeMats& m) {
  GameObject* s = part(e, "shadow", parent, {0, 0.012f, 0}, Mesh::plane(0.42f, 1.15f), m.shadow);
  s->getComponent<eng::MeshRenderer>()->castShadows = false;
  return s;
}

GameObject* flame(Engine& e, const char* name, Transform* parent, Vec3 pos) {
  GameObject* f = node(e, name, parent, pos, {0, 180, 0});
  addEmitter(f, {.kind = "flame", .color = {1, 0.6f, 0.15f, 1}, .endColor = {0.9f, 0.2f, 0.05f, 0},
                 .rate = 60, .lifetime = 0.18f, .speed = 2.5f, .spread = 0.15f, .size = 0.07f,
                 .endSize = 0.02f});
  f->setActive(false);
  return f;
}

// The thrown-off rider: one body ("Bip01", the pelvis) carrying the limbs as meshes.
// `bodyName` is the group the shirt is put on; `girth` widens the fat rider's chest.
GameObject* buildRagdoll(Engine& e, const char* name, const char* bodyName, float girth) {
  BikeMats m = bikeMaterials("heavy");
  Material* shirt = material(std::string(name) + "Shirt", Color::white(), Resources::texture("shirt1"));
  GameObject* root = e.createObject(name);
  GameObject* pelvis = node(e, "Bip01", &root->transform());
  auto* body = pelvis->addComponent<eng::RigidBody>();
  body->setMass(70);
  body->setDrag(0.3f);
  body->setAngularDrag(0.5f);
  auto* cap = pelvis->addComponent<eng::CapsuleCollider>();
  cap->setRadius(0.11f);
  cap->setHeight(0.75f);
  cap->setDirection(2);
  cap->setMaterial({0.8f, 0.8f, 0.05f});
  GameObject* look = node(e, bodyName, &pelvis->transform());
  Transform* l = &look->transform();
  part(e, "chest", l, {0, 0, 0.16f}, Mesh::capsule(0.17f * girth, 0.36f), shirt, {90, 0, 0});
  part(e, "head", l, {0, 0, 0.42f}, Mesh::sphere(0.16f), m.helmet);
  part(e, "armL", l, {-0.16f, 0, 0.2f}, Mesh::box({0.06f, 0.06f, 0.3f}), shirt, {0, -50, 0});
  part(e, "armR", l, {0.16f, 0, 0.2f}, Mesh::box({0.06f, 0.06f, 0.3f}), shirt, {0, 50, 0});
  part(e, "legL", l, {-0.07f, 0, -0.2f}, Mesh::box({0.075f, 0.075f, 0.38f}), m.trousers, {0, 12, 0});
  part(e, "legR", l, {0.07f, 0, -0.2f}, Mesh::box({0.075f, 0.075f, 0.38f}), m.trousers, {0, -12, 0});
  return root;
}

// One rider object on the bike root: the bike model, the rider on it, shadow, boost flames,
// engine sounds, the clips and the rider's own audio source.
struct RigSpec {
  const char* name;      // the rider object
  const char* bikeName;  // the bike model under it
  const char* bodyName;  // the rider's body under it
  const char* paint;     // material prefix: "heavy" or "harley"
  void (*model)(Engine&, Transform*, const BikeMats&);
  float hipY, hipZ, girth, tall;
  Vec3 flameLeft, flameRight;
  const char* kickClip;  // "kick" for the tall rider, "attack" for the fat one
  // Whether the riding and boost clips turn the wheels (the harley's rider spins them himself,
  // and his riding clips restart every physics step).
  bool ridingTurnsWheels;
};
struct RiderRig {
  GameObject *rider, *bike, *shadow, *nitroLeft, *nitroRight, *raceSound, *rampSound;
  RiderParts parts;
  BikeMats mats;
};

RiderRig riderRig(Engine& e, Transform* bikeRoot, const Sounds& snd, const RigSpec& spec) {
  RiderRig r{};
  r.mats = bikeMaterials(spec.paint);
  r.rider = node(e, spec.name, bikeRoot);
  Transform* t = &r.rider->transform();
  r.bike = node(e, spec.bikeName, t);
  spec.model(e, &r.bike->transform(), r.mats);
  r.parts = riderModel(e, t, spec.bodyName, r.mats, spec.hipY, spec.hipZ, spec.girth, spec.tall);
  auto* cap = r.rider->addComponent<eng::CapsuleCollider>();
  cap->setRadius(0.12f * spec.girth);
  cap->setHeight(0.5f * spec.tall);
  cap->setCenter({0, spec.hipY + 0.25f, spec.hipZ + 0.04f});
  cap->setTrigger(true);  // seen by the rivals' rays, never pushed by the road
  r.shadow = blobShadow(e, t, r.mats);
  r.nitroLeft = flame(e, "nitroLeft", t, spec.flameLeft);
  r.nitroRight = flame(e, "nitroRight", t, spec.flameRight);
  r.raceSound = node(e, "raceSound", t);
  loopSource(r.raceSound, snd.engine, 0.6f)->pitch = 1.2f;
  r.rampSound = node(e, "rampSound", t);
  loopSource(r.rampSound, snd.wind, 0.5f);
  r.rampSound->setActive(false);
  addClips(r.rider, riderClips(r.parts.rest, spec.bikeName, spec.bodyName, spec.kickClip,
                                        spec.ridingTurnsWheels));
  auto* audio = r.rider->addComponent<eng::AudioSource>(snd.engineIdle);
  audio->loop = true;
  audio->volume = 0.25f;
  return r;
}

// What both riders' controllers are given by the rig they sit in.
void wireRider(bikeRider* r, const RiderRig& rig, eng::WheelCollider* front, eng::WheelCollider* rear,
               const Sounds& snd, const std::string& paint) {
  r->player = rig.rider;
  r->nitroLeft = rig.nitroLeft;
  r->nitroRight = rig.nitroRight;
  r->shadow = rig.shadow;
  r->front = front;
  r->rear = rear;
  r->raceSound = rig.raceSound;
  r->rampSound = rig.rampSound;
  r->hand = rig.parts.hand;
  r->leg = rig.parts.foot;
  r->deathSound = snd.death;
  r->kickSound = snd.kick;
  r->hitgrunt = snd.hitgrunt;
  r->grunt = snd.grunt;
  r->hurdleHit = snd.hurdleHit;
  r->hitSound = snd.hit;
  for (size_t k = 0; k < r->shirts.size(); ++k)
    r->shirts[k] = Resources::texture("shirt" + std::to_string(k + 1));
  const char* paintOrder[5] = {"yellow", "red", "grey", "blue", "black"};
  for (size_t i = 0; i < 5; ++i) r->bikeTexture[i] = Resources::texture(paint + paintOrder[i]);
  r->bikerMat = rig.mats.shirt;
  r->bikeMat = rig.mats.paint;
}

// Opening camera moves: keyed positions around the bike, each looking at the rider.
AnimationClip cameraMove(const char* name, std::initializer_list<std::pair<float, Vec3>> keys,
                         Vec3 finalEuler) {
  AnimationClip c(name, startAnimation::kLength, eng::WrapMode::ClampForever);
  const Vec3 lookAt{0, 0.45f, 0.05f};
  const size_t n = keys.size();
  size_t i = 0;
  for (const auto& [t, p] : keys) {
    c.position("", t, p);
    Vec3 rot = ++i == n ? finalEuler : eng::eulerAngles(eng::lookRotation(lookAt - p));
    c.rotation("", t, rot);
  }
  return c;
}

}  // namespace

// --------------------------------------------------------------------------------------------

GameObject* buildPlayerBike(Engine& e, Vec3 at) {
  const Sounds snd = makeSounds();
  makeCostumeTextures();

  GameObject* bike = e.createObject("bikeParent");
  bike->tag = "Player";
  bike->transform().setPosition(at);
  Transform* bt = &bike->transform();

  auto* rb = bike->addComponent<eng::RigidBody>();
  rb->setMass(kBikeMass);
  rb->setDrag(kBikeDrag);
  rb->setAngularDrag(8.0f);
  rb->setConstraints(eng::kFreezeAll);  // held still until the race starts
  auto* chassis = bike->addComponent<eng::BoxCollider>();
  chassis->setSize({0.24f, 0.34f, 0.92f});
  chassis->setCenter({0, 0.46f, 0});
  chassis->setMaterial({0.0f, 0.0f, 0});

  // A low centre of mass keeps the drive at the rear contact from lifting the front.
  GameObject* com = node(e, "COM", bt, {0, 0.06f, -0.02f});
  // The wheel colliders hang from a holder that global_var places on the bike; their own
  // positions put the wheels under the axles.
  const Vec3 holder{0, 0.475f, -1.091508f};
  GameObject* wheels = node(e, "wheelColliders", bt, holder);
  auto wheelCollider = [&](const char* name, float z) {
    GameObject* w = node(e, name, &wheels->transform(), Vec3{0, kWheelCentreY, z} - holder);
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
  eng::WheelCollider* front = wheelCollider("frontWheelCollider", 0.38f);

  // The race camera's anchor. Its riding view looks at a point 0.35 above the anchor from 1.1
  // behind, pitched 20.4 degrees down; with the anchor this high the camera looks over the
  // rider's helmet, the rider sits in the lower third of the screen and the road ahead is clear
  // up to the horizon. It sits over the rear wheel rather than the middle of the bike: a rival
  // rides level with the player, half a unit across, and from the middle the camera would be
  // only a unit behind it, close enough for the rival to fill a third of the picture.
  constexpr float kAnchorY = 0.95f;
  constexpr float kAnchorZ = -0.45f;
  GameObject* anchor = node(e, "cameraTarget", bt, {0, kAnchorY, kAnchorZ});

  auto* turns = bike->addComponent<heavyBikeTurns>();
  auto* gv = bike->addComponent<global_var>();
  auto* bikeAudio = bike->addComponent<eng::AudioSource>();
  bikeAudio->volume = 0.9f;
  auto* steer = bike->addComponent<tiltControl>();

  Material* shieldMat = material("shieldBubble", {0.3f, 0.65f, 1, 0.28f});
  shieldMat->transparent = true;
  shieldMat->emission = Color{0.2f, 0.5f, 1, 0.3f};
  GameObject* shield = part(e, "shieldEffect", bt, {0, 0.45f, 0}, {eng::MeshKind::Sphere, {0.75f, 1.0f, 1.35f}}, shieldMat);
  shield->getComponent<eng::MeshRenderer>()->castShadows = false;
  shield->setActive(false);
  GameObject* explosion = node(e, "explosion", bt, {0, 0.3f, 0.4f}, {-90, 0, 0});
  addEmitter(explosion, {.kind = "explosion", .color = {1, 0.7f, 0.2f, 1},
                         .endColor = {0.25f, 0.2f, 0.2f, 0}, .looping = false, .duration = 0.4f,
                         .rate = 120, .lifetime = 0.8f, .speed = 3, .spread = 1, .size = 0.25f,
                         .endSize = 0.8f});
  explosion->setActive(false);

  // --- the heavy bike and its tall rider ---
  const RiderRig tall = riderRig(e, bt, snd,
                                 {"Player", "bike_crb", "biker-v3", "heavy", heavyBikeModel, 0.43f,
                                  -0.12f, 1.0f, 1.1f, {-0.07f, 0.22f, -0.48f}, {0.13f, 0.22f, -0.45f},
                                  "kick", true});
  auto* rider = tall.rider->addComponent<heavyBikeTurnControls>();
  wireRider(rider, tall, front, rear, snd, "heavy");
  rider->frontWheel = tall.bike->transform().find("frontWheel")->gameObject();
  rider->rearWheel = tall.bike->transform().find("rearWheel")->gameObject();

  // --- the harley and its fat rider ---
  const RiderRig fat = riderRig(e, bt, snd,
                                {"playerFatguy", "bike_body", "biker_fat-01", "harley", harleyBikeModel,
                                 0.39f, -0.14f, 1.45f, 0.95f, {-0.12f, 0.16f, -0.47f}, {0.12f, 0.16f, -0.47f},
                                 "attack", false});
  auto* fatRider = fat.rider->addComponent<turnLevelcontrols>();
  wireRider(fatRider, fat, front, rear, snd, "harley");
  fatRider->punchSound = snd.hit;
  fatRider->WheelFL = fat.bike->transform().find("frontWheel")->gameObject();
  fatRider->WheelRL = fat.bike->transform().find("rearWheel")->gameObject();
  // Past the finish a wider shadow under the bike root stands in for the rider's own.
  GameObject* finishShadow =
      part(e, "shadowLevelClear", bt, {0, 0.012f, 0}, Mesh::plane(0.6f, 1.4f), fat.mats.shadow);
  finishShadow->getComponent<eng::MeshRenderer>()->castShadows = false;
  finishShadow->setActive(false);
  fatRider->shadowLevelClear = finishShadow;

  buildRiderWeapons(e, bike, tall.rider, fat.rider);
  setLayerTree(bike, 9);

  turns->tallguy = tall.rider;
  turns->fatguy = fat.rider;
  turns->parent = bike;
  turns->wheel_r = rear;
  turns->wheel_F = front;
  turns->COM = com;
  turns->shieldEffect = shield;
  turns->explosion = explosion;
  turns->explosionSound = snd.explosion;
  turns->heavyBike_shadow = tall.shadow;
  turns->harleyBike_shadow = fat.shadow;
  gv->wheelCollider = wheels;

  steer->parentPlayer = bike;
  steer->tallguy = tall.rider;
  steer->fatguy = fat.rider;

  // --- the opening camera, riding with the bike ---
  GameObject* opening = node(e, "AnimationCamera", bt);
  auto* openingCam = opening->addComponent<eng::Camera>();
  openingCam->depth = 1;
  openingCam->nearClip = 0.05f;
  openingCam->fieldOfView = 55;
  auto* openingAnim = opening->addComponent<eng::Animation>();
  openingAnim->playAutomatically = false;
  // Where the race camera takes over: its riding view's place relative to the bike.
  const Vec3 chase{20.3678f, 0, 0};
  const Vec3 behind = Vec3{0, kAnchorY + 0.35f, kAnchorZ} + eng::euler(chase) * Vec3{0, 0, -1.1f};
  openingAnim->addClip(cameraMove("cam3start1",
                                  {{0, {0.997f, 0.518f, 0.081f}},
                                   {1.6f, {1.05f, 0.35f, 1.25f}},
                                   {3.2f, {-0.2f, 0.3f, 1.6f}},
                                   {4.6f, {-1.1f, 0.55f, 0.2f}},
                                   {5.95f, behind}},
                                  chase));
  openingAnim->addClip(cameraMove("cam17start1",
                                  {{0, {-1.43f, 0.56f, 0.79f}},
                                   {1.8f, {-0.9f, 0.25f, 1.5f}},
                                   {3.4f, {0.9f, 0.3f, 1.3f}},
                                   {4.7f, {1.2f, 0.8f, -0.6f}},
                                   {5.95f, behind}},
                                  chase));
  openingAnim->addClip(cameraMove("cam10start1",
                                  {{0, {0.4299995f, 0.5140793f, 0.7049575f}},
                                   {1.5f, {0.35f, 0.2f, 2.2f}},
                                   {3.0f, {0, 1.6f, 1.4f}},
                                   {4.5f, {-0.5f, 1.2f, -1.2f}},
                                   {5.95f, behind}},
                                  chase));
  auto* openingCtl = opening->addComponent<startAnimation>();

  // --- the race camera ---
  GameObject* cam = e.createObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().setPosition(at + behind);
  cam->transform().setEulerAngles(chase);
  auto* camera = cam->addComponent<eng::Camera>();
  camera->nearClip = 0.05f;
  camera->farClip = 700;
  camera->fieldOfView = 60;
  camera->background = eng::RenderSettings::current().sky;
  camera->setEnabled(false);  // shown from the opening camera's hand-over on
  auto* follow = cam->addComponent<camFollow>();
  follow->target = anchor;
  follow->player = anchor;
  follow->intendedHaight = follow->haight = 0.35f;
  follow->intendedDistance = follow->distance = 1.1f;
  follow->intendedBackAngle = follow->backAngle = 0;
  follow->intendedxPosition = 0;
  follow->Angle = 20.3678f;
  cam->addComponent<camShake>();
  auto* views = cam->addComponent<PhycamViews>();
  views->player = anchor;
  views->parentBike = turns;
  views->script = follow;
  openingCtl->MainCamera = cam;

  return bike;
}

eng::ParticleEmitter* addEmitter(GameObject* o, const EmitterLook& look) {
  auto* p = o->addComponent<eng::ParticleEmitter>();
  p->kind = look.kind;
  p->color = look.color;
  p->endColor = look.endColor;
  p->looping = look.looping;
  p->duration = look.duration;
  p->rate = look.rate;
  p->lifetime = look.lifetime;
  p->speed = look.speed;
  p->spread = look.spread;
  p->size = look.size;
  p->endSize = look.endSize;
  return p;
}

ShowroomBike buildShowroomBike(Engine& e, bool harley, const std::string& name, Transform* parent,
                               Vec3 pos, float yaw) {
  makeCostumeTextures();
  const char* prefix = harley ? "harley" : "heavy";
  BikeMats m = bikeMaterials(prefix);
  m.paint = material(name + "Paint", Color::white(), Resources::texture(std::string(prefix) + "yellow"));
  m.shirt = material(name + "Shirt", Color::white(), Resources::texture("shirt1"));

  ShowroomBike s{};
  s.root = node(e, name, parent, pos, {0, yaw, 0});
  s.rider = node(e, "rider", &s.root->transform());
  Transform* t = &s.rider->transform();
  const char* bikeName = harley ? "bike_body" : "bike_crb";
  GameObject* bike = node(e, bikeName, t);
  // The side covers carry the paint on the bike's own object, so retexturing it repaints
  // every painted part through the shared material.
  bike->addComponent<eng::MeshRenderer>(offsetMesh(Mesh::box({0.21f, 0.1f, 0.18f}), {0, 0.3f, -0.18f}), m.paint);
  (harley ? harleyBikeModel : heavyBikeModel)(e, &bike->transform(), m);
  const float hipY = harley ? 0.39f : 0.43f, hipZ = harley ? -0.14f : -0.12f;
  const RiderParts rp = riderModel(e, t, "biker_fat-022", m, hipY, hipZ, harley ? 1.45f : 1.0f,
                                   harley ? 0.95f : 1.1f);
  // The shirt's own object wears the shirt too (a belt-high band), for the same reason.
  rp.body->addComponent<eng::MeshRenderer>(Mesh::cylinder((harley ? 0.34f : 0.26f), 0.05f), m.shirt);
  s.shadow = blobShadow(e, t, m);
  addClips(s.rider, riderClips(rp.rest, bikeName, "biker_fat-022", harley ? "attack" : "kick"));

  // The loadout on show: one melee weapon in the left fist and one gun in a holster on the
  // bike's left side, each picked by its item name; the garage switches them.
  GameObject* melee = node(e, "melee", &rp.hand->transform(), {0, 0, 0}, {-60, 0, 0});
  auto batMesh = [&](const char* item, Color c) {
    GameObject* b = part(e, item, &melee->transform(), {0, 0, 0}, offsetMesh(Mesh::cylinder(0.05f, 0.5f), {0, 0.22f, 0}),
                         material(std::string("show_") + item, c));
    b->setActive(false);
    return b;
  };
  batMesh("bat", {0.62f, 0.42f, 0.22f, 1});
  batMesh("yellowBat", {0.96f, 0.78f, 0.08f, 1});
  batMesh("redBat", {0.8f, 0.1f, 0.08f, 1});
  batMesh("blueBat", {0.1f, 0.3f, 0.85f, 1});
  GameObject* axe = batMesh("axe", {0.45f, 0.3f, 0.18f, 1});
  part(e, "blade", &axe->transform(), {0.06f, 0.42f, 0}, Mesh::box({0.14f, 0.12f, 0.02f}), m.chrome);
  GameObject* guns = node(e, "gun", &bike->transform(), {-0.15f, 0.3f, -0.05f});
  auto gunMesh = [&](const char* item, Vec3 size, Color c) {
    GameObject* g = part(e, item, &guns->transform(), {0, 0, 0}, Mesh::box(size), material(std::string("show_") + item, c));
    g->setActive(false);
    return g;
  };
  gunMesh("pistol", {0.04f, 0.1f, 0.16f}, {0.2f, 0.2f, 0.22f, 1});
  gunMesh("shotgun", {0.05f, 0.07f, 0.5f}, {0.35f, 0.24f, 0.15f, 1});
  GameObject* launcher = gunMesh("missile", {0.02f, 0.02f, 0.02f}, {0.25f, 0.35f, 0.2f, 1});
  part(e, "tube", &launcher->transform(), {0, 0.02f, 0}, Mesh::cylinder(0.1f, 0.55f), material("show_missileTube", {0.3f, 0.4f, 0.25f, 1}), {90, 0, 0});
  s.frontWheel = bike->transform().find("frontWheel")->gameObject();
  s.rearWheel = bike->transform().find("rearWheel")->gameObject();
  return s;
}

void registerRagdollPrefab(Engine& e) {
  e.registerPrefab("ragdoll", [](Engine& en) { return buildRagdoll(en, "ragdoll", "biker-v3", 1.0f); });
  e.registerPrefab("ragdollFat",
                   [](Engine& en) { return buildRagdoll(en, "ragdollFat", "biker_fat-01", 1.45f); });
}

void buildGroundSlabs(Engine& e, float z0, float z1) {
  GameObject* ground = e.createObject("roadCollider");
  // Ray casts (the wheels' suspension among them) stay exact on shapes of modest size, so
  // the ground is a row of slabs rather than one box two kilometres long.
  constexpr float kSlab = 50;
  for (float z = z0; z < z1; z += kSlab) {
    GameObject* slab = node(e, "groundSlab", &ground->transform(), {2.85f, -0.5f, z + kSlab / 2});
    slab->addComponent<eng::BoxCollider>()->setSize({120, 1, kSlab});
  }
}

void buildDesertRoadAndPlayer(Engine& e) {
  buildLight(e);
  buildRoad(e);
  buildScenery(e);
  registerRagdollPrefab(e);
  buildPlayerBike(e, kStart);
}

bool bikeRideable(int bike) { return bike == 1 || bike == 2; }

}  // namespace scenes
