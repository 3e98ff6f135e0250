// The pickups of the race scene: one of each supply kind floating over the road (each with its
// own shape and colour, a glowing pad and a light beam so it reads from far off at speed), the
// magnet, the coin rows of the level, the bike's coin point and the cameras' motion blur that
// the boost switches on.
#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "game/cameras/PhycamViews.h"
#include "game/profile/profile.h"
#include "game/world/boostercollision.h"
#include "game/world/coins.h"
#include "game/world/hurdleManagement.h"
#include "game/world/magnetScript.h"
#include "game/levels/levelRules.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/roadside_parts.h"

#include <array>
#include <string>

namespace scenes {

namespace {

using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::Mesh;
using eng::Vec3;
using namespace roadside;

// Supplies take these x positions in turn by index modulo 3, so the fourth supply is back at
// 4.118. The magnet is pinned to the middle entry, 3.129.
constexpr std::array<float, 3> kPickupLanes{4.118f, 3.129f, 1.828f};
// Supply i stands at kFirstPickupZ + i * kPickupSpacing: the first at -690, the second at -585,
// the sixth at -165.
constexpr float kFirstPickupZ = -690;
constexpr float kPickupSpacing = 105;
constexpr int kCoinsPerRow = 5;
constexpr float kCoinSpacing = 2.4f;

Material* glow(const std::string& name, Color c) { return look(name, c, c); }

// The floating model of each kind, built under `icon` (about a unit across).
void clockModel(Engine& e, GameObject* icon) {
  // The cylinder is tipped 90 degrees about x so its flat face looks along z. The face reaches z
  // -0.06 and the hands start exactly there, on the -z side, which is where the bike comes from.
  part(e, icon, "clock face", Mesh::cylinder(0.7f, 0.12f), glow("pickup_clock", {0.3f, 0.7f, 1}), {0, 0, 0}, {90, 0, 0});
  Material* hand = look("pickup_clock_hand", {0.05f, 0.05f, 0.1f});
  part(e, icon, "hour hand", Mesh::box({0.06f, 0.22f, 0.04f}), hand, {0, 0.1f, -0.08f});
  part(e, icon, "minute hand", Mesh::box({0.26f, 0.05f, 0.04f}), hand, {0.12f, 0, -0.08f});
}
void missileModel(Engine& e, GameObject* icon) {
  Material* red = glow("pickup_missile", {0.95f, 0.15f, 0.1f});
  part(e, icon, "missile body", Mesh::capsule(0.22f, 0.95f), red, {0, 0, 0}, {0, 0, 35});
  // The fins share the body's 35 degree tilt, and their offset lies on the tilted axis: 0.37 from
  // the centre towards the lower end is about (0.21, -0.3). A change of tilt needs a new offset
  // too.
  part(e, icon, "fins", Mesh::box({0.45f, 0.05f, 0.2f}), look("pickup_fin", {0.85f, 0.85f, 0.85f}), {0.22f, -0.3f, 0}, {0, 0, 35});
}
void ammoModel(Engine& e, GameObject* icon) {
  part(e, icon, "ammo box", Mesh::box({0.7f, 0.4f, 0.45f}), look("pickup_ammo_box", {0.3f, 0.38f, 0.18f}), {0, -0.1f, 0});
  Material* brass = glow("pickup_ammo", {1, 0.8f, 0.2f});
  // The rounds reach down to y 0.045 while the box top is at 0.1, so they look stuck into the box
  // rather than floating over it.
  for (float dx : {-0.2f, 0.0f, 0.2f}) part(e, icon, "round", Mesh::capsule(0.1f, 0.35f), brass, {dx, 0.22f, 0});
}
void shieldModel(Engine& e, GameObject* icon) {
  // The bubble has to be transparent, or it would hide the core built inside it.
  Material* bubble = look("pickup_shield", {0.3f, 0.85f, 1, 0.55f}, Color{0.25f, 0.75f, 1}, true);
  part(e, icon, "shield bubble", Mesh::sphere(0.8f), bubble, {0, 0, 0});
  part(e, icon, "shield core", Mesh::box({0.3f, 0.4f, 0.1f}), glow("pickup_shield_core", {0.9f, 0.95f, 1}), {0, 0, 0});
}
void boostModel(Engine& e, GameObject* icon) {
  part(e, icon, "nitro bottle", Mesh::cylinder(0.32f, 0.7f), glow("pickup_boost", {1, 0.5f, 0.05f}), {0, 0, 0});
  part(e, icon, "nitro valve", Mesh::cylinder(0.14f, 0.2f), look("pickup_valve", {0.8f, 0.8f, 0.85f}), {0, 0.45f, 0});
  part(e, icon, "flame", Mesh::sphere(0.25f), glow("pickup_flame", {1, 0.85f, 0.2f}), {0, -0.48f, 0});
}
void lifeModel(Engine& e, GameObject* icon) {
  part(e, icon, "helmet", Mesh::sphere(0.7f), glow("pickup_life", {0.95f, 0.2f, 0.3f}), {0, 0, 0});
  part(e, icon, "visor", Mesh::box({0.5f, 0.18f, 0.1f}), look("pickup_visor", {0.1f, 0.1f, 0.15f}), {0, 0.02f, -0.3f});
}
void magnetModel(Engine& e, GameObject* icon) {
  Material* red = glow("pickup_magnet", {0.9f, 0.1f, 0.12f});
  Material* tip = look("pickup_magnet_tip", {0.85f, 0.85f, 0.9f});
  part(e, icon, "magnet bow", Mesh::box({0.7f, 0.18f, 0.2f}), red, {0, 0.3f, 0});
  // The arms' outer sides are at x 0.35 either way, level with the ends of the 0.7 wide bow, and
  // the tips overlap the arms slightly so that no gap shows.
  for (float dx : {-0.26f, 0.26f}) {
    part(e, icon, "magnet arm", Mesh::box({0.18f, 0.45f, 0.2f}), red, {dx, 0, 0});
    part(e, icon, "magnet tip", Mesh::box({0.18f, 0.14f, 0.2f}), tip, {dx, -0.28f, 0});
  }
}

// The row's name becomes the pickup object's name and part of its material names. The beam
// colour's alpha is the beam's own opacity; the pad and the glow reuse only its red, green and
// blue.
struct PickupKind {
  const char* name;
  void (*model)(Engine&, GameObject*);
  Color beam;
};

// The order decides where each kind stands, since the index gives both lane and distance. Adding a
// seventh row would also push the magnet 105 further along the road.
constexpr std::array<PickupKind, 6> kSupplies{{
    {"Clock pickup", clockModel, {0.3f, 0.7f, 1, 0.25f}},
    {"missile pickup", missileModel, {1, 0.2f, 0.1f, 0.25f}},
    {"ammo pickup", ammoModel, {1, 0.8f, 0.2f, 0.25f}},
    {"shield pickup", shieldModel, {0.3f, 0.85f, 1, 0.25f}},
    {"boost pickup", boostModel, {1, 0.5f, 0.05f, 0.25f}},
    {"life pickup", lifeModel, {0.95f, 0.2f, 0.3f, 0.25f}},
}};

// The common part of a pickup: the trigger, a glowing pad, a beam of light and the icon.
GameObject* pickupBase(Engine& e, const std::string& name, Vec3 at, Color beam, GameObject*& icon) {
  // The caller gets the trigger object back and the empty icon node through `icon`, then builds
  // the model under that node. This keeps the model separate from the pad, the beam and the
  // trigger.
  GameObject* p = node(e, name, nullptr, at);
  // The centre is half the height, so the trigger stands on the road and reaches from y 0 to 1.4.
  triggerBox(p, {1.1f, 1.4f, 1.1f}, {0, 0.7f, 0});
  const std::string key = std::string("pickup_beam_") + name;
  Material* beamMat = look(key, beam, Color{beam.r, beam.g, beam.b, 1}, true);
  // The pad spans y 0.02 to 0.04, just above the road surface at 0.004, and is as wide as the
  // trigger.
  Material* pad = look(key + "_pad", {beam.r, beam.g, beam.b, 0.6f}, Color{beam.r, beam.g, beam.b, 1}, true);
  for (GameObject* o : {part(e, p, "beam", Mesh::cylinder(0.35f, 4.0f), beamMat, {0, 2.0f, 0}),
                        part(e, p, "pad", Mesh::cylinder(1.1f, 0.02f), pad, {0, 0.03f, 0})})
    o->getComponent<eng::MeshRenderer>()->castShadows = false;
  icon = node(e, "icon", p, {0, 0.95f, 0});
  return p;
}

// The bike, camera and blur may be null when the scene lacks them; they are handed on as they are.
void buildSupplies(Engine& e, GameObject* bike, PhycamViews* cam, eng::MotionBlur* blur,
                   const std::array<eng::MotionBlur*, 2>& sideBlurs, const eng::AudioClip* chime) {
  for (size_t i = 0; i < kSupplies.size(); ++i) {
    const PickupKind& k = kSupplies[i];
    GameObject* icon = nullptr;
    const Vec3 at{kPickupLanes[i % kPickupLanes.size()], 0, kFirstPickupZ + kPickupSpacing * static_cast<float>(i)};
    GameObject* p = pickupBase(e, k.name, at, k.beam, icon);
    k.model(e, icon);
    // Every supply gets the same component with the same references apart from its own icon. No
    // field states the kind, so of what is set here the object's name is what tells one kind from
    // another; take care when renaming a row.
    auto* b = p->addComponent<boostercollision>();
    b->player = bike;
    b->audioSound = chime;
    b->mainCamera = cam;
    b->motionBlurScript = blur;
    b->sideCameraBlurs = {sideBlurs[0], sideBlurs[1]};
    b->icon = icon;
  }
}

void buildMagnet(Engine& e, GameObject* bike, const eng::AudioClip* sound) {
  GameObject* icon = nullptr;
  // Placed one step after the last supply: -690 + 105 * 6 = -60.
  const Vec3 at{kPickupLanes[1], 0, kFirstPickupZ + kPickupSpacing * static_cast<float>(kSupplies.size())};
  GameObject* p = pickupBase(e, "magnet pickup", at, {0.9f, 0.1f, 0.12f, 0.25f}, icon);
  magnetModel(e, icon);
  auto* m = p->addComponent<magnetScript>();
  m->player = bike;
  m->audioSound = sound;
  m->icon = icon;
  // The field is a child of the bike so that it travels along. Without a bike there is nothing to
  // hang it on and magnetEffect is left unset.
  if (bike) {
    // A humming field around the bike while coins are pulled.
    GameObject* field = part(e, bike, "magnetEffect", Mesh::cylinder(2.2f, 0.04f),
                             look("magnet_field", {1, 0.3f, 0.3f, 0.3f}, Color{1, 0.35f, 0.3f}, true), {0, 0.08f, 0});
    field->getComponent<eng::MeshRenderer>()->castShadows = false;
    field->setActive(false);
    m->magnetEffect = field;
  }
}

// Each coin has a holder, spaced 2.4 along z from the row's origin, so five coins cover 9.6 units.
// The checkpoint may be null if the scene has no finish.
GameObject* buildCoinRow(Engine& e, int index, Vec3 at, GameObject* checkpoint, const eng::AudioClip* sound) {
  GameObject* row = node(e, "coin row " + std::to_string(index), nullptr, at);
  auto* rs = row->addComponent<coinsParentScript>();
  rs->levelClearCheckPoint = checkpoint;
  Material* gold = look("coin_gold", {1, 0.8f, 0.15f}, Color{0.95f, 0.7f, 0.1f});
  Material* rim = look("coin_rim", {1, 0.9f, 0.5f}, Color{1, 0.85f, 0.4f});
  for (int k = 0; k < kCoinsPerRow; ++k) {
    GameObject* holder = node(e, "coin holder " + std::to_string(k), row, {0, 0.55f, kCoinSpacing * static_cast<float>(k)});
    // The sparkle is the coin's sibling, not its child, so hiding or moving the coin leaves it in
    // place. The -90 degree turn points it upwards.
    GameObject* fx = node(e, "collect sparkle", holder, {0, 0, 0}, {-90, 0, 0});
    EmitterLook sparkle;
    sparkle.kind = "spark";
    sparkle.color = {1, 0.9f, 0.3f, 1};
    sparkle.endColor = {1, 1, 0.8f, 0};
    // A single short burst: 0.15 at a rate of 80 gives about 12 particles. The object stays
    // inactive so that nothing sparkles when the scene starts.
    sparkle.looping = false;
    sparkle.duration = 0.15f;
    sparkle.rate = 80;
    sparkle.lifetime = 0.3f;
    sparkle.speed = 3;
    sparkle.spread = 1;
    sparkle.size = 0.12f;
    sparkle.endSize = 0.03f;
    addEmitter(fx, sparkle);
    fx->setActive(false);
    GameObject* coin = node(e, "coin", holder, {0, 0, 0});
    coin->addComponent<eng::MeshRenderer>(Mesh::cylinder(0.48f, 0.07f), gold)->castShadows = false;
    // Stands the disc on edge, facing along the road. The rim inherits this turn, and being wider
    // but thinner than the coin it shows as a ring around it.
    coin->transform().setLocalEulerAngles({90, 0, 0});
    part(e, coin, "coin rim", Mesh::cylinder(0.56f, 0.04f), rim, {0, 0, 0})
        ->getComponent<eng::MeshRenderer>()->castShadows = false;
    auto* c = coin->addComponent<eng::SphereCollider>();
    // Reaches past the rim's radius of 0.28, so a near miss still counts as a touch.
    c->setRadius(0.35f);
    c->setTrigger(true);
    auto* a = coin->addComponent<eng::AudioSource>();
    a->volume = 0.6f;
    coin->addComponent<coinManager>()->coinSound = sound;
  }
  row->setActive(false);  // the track switches the rows on
  return row;
}

// Reuses a blur the camera already has, so a second call does not stack another one. It is
// returned switched off, or null when there is no camera.
eng::MotionBlur* blurOn(GameObject* cameraObject) {
  if (!cameraObject) return nullptr;
  auto* b = cameraObject->getComponent<eng::MotionBlur>();
  if (!b) b = cameraObject->addComponent<eng::MotionBlur>();
  b->setEnabled(false);
  return b;
}

}  // namespace

// Run this after the road, player and track parts: the bike, main camera, finish and
// hurdleManagement are looked up here, and whatever is not found is passed on as null or skipped.
void buildDesertPickups(Engine& e) {
  Engine::BuildScope scope(e);
  const int level = platform::prefs().getInt(profile::key::levels);
  const levels::LevelRules& lt = levels::rules(level);

  GameObject* bike = e.findWithTag("Player");
  if (!bike) eng::logLine("pickups: no bike tagged Player; pickups and coins stay where they are");
  if (bike) {
    // A tagged point on the bike, so that it can be found by tag and moves with the bike.
    GameObject* point = node(e, "coinPoint", bike, {0, 0.45f, 0.15f});
    point->tag = "CoinLocation";
  }

  GameObject* camObj = e.findIncludingInactive("Main Camera");
  PhycamViews* cam = camObj ? camObj->getComponent<PhycamViews>() : nullptr;
  eng::MotionBlur* blur = blurOn(camObj);
  // The side cameras (when the rider model carries them) get theirs where the rig finds them.
  std::array<eng::MotionBlur*, 2> sideBlurs{};

  const eng::AudioClip* chime = eng::AudioClips::add("pickupChime", eng::SoundKind::Chime, 0.45f, 880);
  const eng::AudioClip* coinSound = eng::AudioClips::add("coinChime", eng::SoundKind::Chime, 0.18f, 1320);
  const eng::AudioClip* magnetSound = eng::AudioClips::add("magnetWhoosh", eng::SoundKind::Whoosh, 0.6f, 220);

  buildSupplies(e, bike, cam, blur, sideBlurs, chime);
  buildMagnet(e, bike, magnetSound);

  GameObject* finish = e.findWithTag("Finish");
  auto* hm = e.findObjectOfType<hurdleManagement>(true);
  // At most two rows are built, whatever the level asks for, because hurdleManagement has just two
  // slots, coins1 and coins2. Row 0 starts at x 2.42, z -720 and row 1 at x 3.32, z -620; with
  // coinRows 0 both slots stay untouched.
  for (int r = 0; r < lt.coinRows && r < 2; ++r) {
    GameObject* row = buildCoinRow(e, r, {r == 0 ? 2.42f : 3.32f, 0, -720.0f + 100.0f * static_cast<float>(r)},
                                   finish, coinSound);
    // Rows are built inactive. With a hurdleManagement they are handed over in that state; without
    // one nobody would receive them, so they are switched on at once.
    if (hm)
      (r == 0 ? hm->coins1 : hm->coins2) = row;
    else
      row->setActive(true);
  }
}

}  // namespace scenes
