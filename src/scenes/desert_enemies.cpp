// The level enemies of the race scene, as the level's entry in the level table asks: the
// gangsters with their burning barrels, the armoured jeep with its launcher, rockets, health
// bar and wreck, the helicopter with its missiles, and the bomb holders of the strike. (The car
// hunt's targets are the level's lane cars, marked by the traffic builder.) Everything is made of primitives; blasts, smoke and fire are
// particle effects.
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "game/cameras/camShake.h"
#include "game/combat/blastEffects.h"
#include "game/combat/gangsters.h"
#include "game/combat/helicopter.h"
#include "game/combat/jeepControl.h"
#include "game/combat/jeepRockets.h"
#include "game/combat/missileStrike.h"
#include "game/levels/levelRules.h"
#include "game/rider/revivePlayer.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/roadside_parts.h"
#include "scenes/scene_nodes.h"

#include <array>
#include <string>

namespace scenes {

namespace {

using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::Mesh;
using eng::Transform;
using eng::Vec3;
using roadside::look;
using roadside::kLanes;

constexpr int kProbeLayer = 11;  // what the bike's forward probe sees
constexpr int kPlayerLayer = 9;  // the bike and its rider
// The jeep builder looks the supply up by this exact name, so renaming the road's object without
// changing this text leaves the jeep without its pickup.
constexpr const char* kShieldPickup = "shield pickup";  // the road's shield supply

// One pointer per material used by the builders below. The four bar entries are also handed to
// jeepControl, which receives them as the states of the jeep's health bar.
struct Looks {
  Material *suit, *skin, *hat, *axeHead, *wood, *barrel, *fire, *armour, *armourDark, *tyre,
      *glass, *launcher, *rocket, *fireball, *burnt, *flash, *heli, *heliDark, *rotor, *warning,
      *bomb, *barFull, *barHigh, *barLow, *barEmpty;
};

const Looks& looks() {
  // The static is filled on the first call and reused for the rest of the process, so a later race
  // gets the same pointers. The materials therefore have to outlive any single scene.
  static Looks l = [] {
    // Empty braces start every pointer at null, so an entry added to Looks but not filled here is
    // null rather than indeterminate.
    Looks k{};
    k.suit = look("enemy_suit", {0.12f, 0.12f, 0.14f});
    k.skin = look("enemy_skin", {0.78f, 0.58f, 0.44f});
    k.hat = look("enemy_hat", {0.35f, 0.08f, 0.06f});
    k.axeHead = look("enemy_axe", {0.75f, 0.77f, 0.8f});
    k.wood = look("enemy_wood", {0.5f, 0.33f, 0.16f});
    k.barrel = look("enemy_barrel", {0.3f, 0.22f, 0.16f});
    k.fire = look("enemy_fire", {1, 0.5f, 0.1f}, Color{1, 0.55f, 0.1f});
    k.armour = look("enemy_armour", {0.3f, 0.36f, 0.22f});
    k.armourDark = look("enemy_armour_dark", {0.18f, 0.2f, 0.14f});
    k.tyre = look("enemy_tyre", {0.08f, 0.08f, 0.08f});
    k.glass = look("enemy_glass", {0.1f, 0.14f, 0.18f});
    k.launcher = look("enemy_launcher", {0.22f, 0.24f, 0.26f});
    k.rocket = look("enemy_rocket", {0.85f, 0.85f, 0.8f});
    k.fireball = look("enemy_fireball", {1, 0.62f, 0.18f, 0.7f}, Color{1, 0.6f, 0.2f}, true);
    k.burnt = look("enemy_burnt", {0.1f, 0.09f, 0.08f});
    k.flash = look("enemy_flash", {1, 0.9f, 0.5f}, Color{1, 0.9f, 0.5f});
    k.heli = look("enemy_heli", {0.2f, 0.25f, 0.2f});
    k.heliDark = look("enemy_heli_dark", {0.1f, 0.1f, 0.1f});
    k.rotor = look("enemy_rotor", {0.15f, 0.15f, 0.15f});
    k.warning = look("enemy_warning", {1, 0.1f, 0.05f}, Color{1, 0.15f, 0.05f});
    k.bomb = look("enemy_bomb", {0.25f, 0.28f, 0.2f});
    // These four are named after the jeepControl fields they end up in: new13 full, new9 high,
    // new1 low and new0 empty.
    k.barFull = look("new13", {0.2f, 0.85f, 0.2f}, Color{0.2f, 0.8f, 0.2f});
    k.barHigh = look("new9", {0.75f, 0.85f, 0.15f}, Color{0.7f, 0.8f, 0.1f});
    k.barLow = look("new1", {0.95f, 0.45f, 0.1f}, Color{0.9f, 0.4f, 0.1f});
    k.barEmpty = look("new0", {0.6f, 0.05f, 0.05f}, Color{0.5f, 0.05f, 0.05f});
    return k;
  }();
  return l;
}

eng::BoxCollider* box(GameObject* o, Vec3 size, Vec3 center, bool trigger) {
  // The size comes before the centre. The trigger flag is set on every call: true for volumes that
  // only detect overlap, such as the jeep and the axe, false for solid ones such as rockets, bombs
  // and debris.
  eng::BoxCollider* c = roadside::triggerBox(o, size, center);
  c->setTrigger(trigger);
  return c;
}

eng::RigidBody* kinematicBody(GameObject* o) { return roadside::drivenBody(o); }

// The revival on the bike, which re-arms the enemies' launchers (the race interface wires the
// rest of it).
revivePlayer* reviverOf(GameObject* bike) {
  // The component is fetched before one is added, so the jeep and the helicopter fill different
  // fields of one revivePlayer on a level that has both. The bike must not be null.
  auto* r = bike->getComponent<revivePlayer>();
  return r ? r : bike->addComponent<revivePlayer>();
}

// A blast: a fireball and a burst of flame and smoke; shown by whoever sets it off.
GameObject* blast(Engine& e, const std::string& name, Transform* parent, Vec3 at, float size) {
  // The emitter sends its particles along its own forward axis; -90 degrees about X turns that
  // axis upward.
  GameObject* b = node(e, name, parent, at, {-90, 0, 0});
  // The size scales speed and particle sizes but not rate, duration or lifetime. At 1.5 the speed
  // is 6 and a particle grows from 0.6 to 2.1, while the number of particles stays the same.
  eng::ParticleEmitter* fx = addEmitter(b, {.kind = "explosion", .color = {1, 0.65f, 0.15f, 1},
                                            .endColor = {0.25f, 0.22f, 0.2f, 0}, .looping = false,
                                            .duration = 0.45f, .rate = 140, .lifetime = 0.9f,
                                            .speed = 4 * size, .spread = 1, .size = 0.4f * size,
                                            .endSize = 1.4f * size});
  // 0.45 times 140 is 63, and since each particle lives 0.9 s, longer than the burst lasts, nearly
  // all of them are alive together. Raising the rate or the duration means raising this limit too.
  fx->maxParticles = 64;  // its burst (0.45 s at 140 a second) fits the room an emitter is made with
  GameObject* ball = part(e, "fireball", &b->transform(), {0, 0, 0}, Mesh::sphere(1.6f * size), looks().fireball);
  ball->getComponent<eng::MeshRenderer>()->castShadows = false;
  b->addComponent<fireballBurst>()->fireball = &ball->transform();
  // The root is returned switched off; a caller that nests the blast in something already hidden
  // has to switch it on itself, as the jeep's wreck does.
  b->setActive(false);
  return b;
}

// Rising smoke and a flame over a wreck.
void burning(Engine& e, Transform* parent, Vec3 at) {
  // Both emitters share one spot but reach different heights: smoke at 1.6 for 2.2 s travels about
  // 3.5 units, the flame at 1.4 for 0.5 s only 0.7, so the smoke stands above the fire.
  addEmitter(node(e, "wreck smoke", parent, at, {-90, 0, 0}),
             {.kind = "smoke", .color = {0.2f, 0.2f, 0.2f, 0.8f}, .endColor = {0.4f, 0.4f, 0.4f, 0},
              .rate = 18, .lifetime = 2.2f, .speed = 1.6f, .spread = 0.35f, .size = 0.5f, .endSize = 2.2f});
  addEmitter(node(e, "wreck fire", parent, at, {-90, 0, 0}),
             {.kind = "flame", .color = {1, 0.6f, 0.15f, 1}, .endColor = {0.8f, 0.15f, 0.05f, 0},
              .rate = 30, .lifetime = 0.5f, .speed = 1.4f, .spread = 0.4f, .size = 0.35f, .endSize = 0.1f});
}

// A wreck whose panels come apart when it appears.
GameObject* wreckModel(Engine& e, const std::string& name, Transform* parent, Vec3 size) {
  const Looks& L = looks();
  GameObject* w = node(e, name, parent);
  auto* apart = w->addComponent<ExplosionOnContact>();
  // Parts are placed as fractions of the given size, with the wreck's origin at ground level. For
  // the jeep's height of 1.4 the chassis is 0.63 tall around 0.35, so it spans roughly 0.04 to
  // 0.67.
  part(e, "burnt chassis", &w->transform(), {0, size.y * 0.25f, 0}, Mesh::box({size.x, size.y * 0.45f, size.z}), L.burnt);
  const Vec3 panels[3] = {{0, size.y * 0.75f, 0}, {size.x * 0.45f, size.y * 0.5f, 0.2f}, {-size.x * 0.4f, size.y * 0.6f, -0.3f}};
  for (int i = 0; i < 3; ++i) {
    GameObject* p = part(e, "panel " + std::to_string(i), &w->transform(), panels[i],
                         Mesh::box({size.x * 0.5f, 0.08f, size.z * 0.35f}), L.burnt, {10.0f * i, 25.0f * i, 0});
    apart->ObjectsParts.push_back(p);
  }
  // Called once the list holds all three panels. The chassis and the debris are not in that list;
  // the debris gets its own bodies below.
  apart->makeParts();
  for (int i = 0; i < 4; ++i) {
    // The pieces start at the wreck's top, each 0.2 further along z than the last. That equals a
    // piece's depth, so the solid boxes do not begin inside one another and push apart.
    GameObject* d = part(e, "debris " + std::to_string(i), &w->transform(), {0.1f * i, size.y, 0.2f * i},
                         Mesh::box({0.15f, 0.1f, 0.2f}), L.armourDark);
    box(d, {0.15f, 0.1f, 0.2f}, {0, 0, 0}, false);
    // These bodies are left dynamic, unlike the driven ones of rockets and missiles, so physics
    // moves the debris once the wreck is shown.
    d->addComponent<eng::RigidBody>()->setMass(1);
    d->addComponent<missileHitEffect>();
  }
  burning(e, &w->transform(), {0, size.y * 0.7f, 0});
  // Hidden only after everything is attached; showing this one object brings up panels, debris,
  // smoke and fire together.
  w->setActive(false);
  return w;
}

// ---- Gangsters ------------------------------------------------------------------------------

eng::AnimationClip gangsterIdle() {
  eng::AnimationClip c("idle", 1.6f, eng::WrapMode::Loop);
  // The path is relative to the object that carries the Animation, here the gangster's \"itself\"
  // node, so the mesh node must keep this name. The first and last keys are equal, which lets the
  // loop restart without a jump.
  c.rotation("biker_fat-022", 0, {0, -8, 0}).rotation("biker_fat-022", 0.8f, {0, 8, 0}).rotation("biker_fat-022", 1.6f, {0, -8, 0});
  return c;
}

eng::AnimationClip gangsterSwing() {
  eng::AnimationClip c("axeAttack", 0.8f, eng::WrapMode::Once);
  // This clip plays from the gangster's root, one level above the idle clip, hence the longer
  // path. It starts and ends at -150, the pose buildGangster gives the arm, so the axe returns to
  // rest without a snap.
  c.rotation("itself/arm", 0, {-150, 0, 0})
      .rotation("itself/arm", 0.3f, {-170, 0, -20})
      .rotation("itself/arm", 0.55f, {-20, 0, 40})
      .rotation("itself/arm", 0.8f, {-150, 0, 0});
  return c;
}

GameObject* buildGangsterRagdoll(Engine& e) {
  const Looks& L = looks();
  GameObject* root = e.createObject("gangsterRagdoll");
  GameObject* pelvis = node(e, "Bip01", &root->transform());
  // The rigid body sits on the pelvis, not on the root: the visible parts hang under the pelvis
  // and tumble with it as one piece, while the root stays where it was placed.
  auto* body = pelvis->addComponent<eng::RigidBody>();
  body->setMass(60);
  body->setDrag(0.2f);
  body->setAngularDrag(0.4f);
  auto* cap = pelvis->addComponent<eng::CapsuleCollider>();
  cap->setRadius(0.2f);
  cap->setHeight(1.1f);
  // From here on this local hides the material function of the same name, so materials in this
  // builder have to come from L.
  GameObject* look = node(e, "biker_fat-022", &pelvis->transform());
  Transform* t = &look->transform();
  part(e, "torso", t, {0, 0.1f, 0}, Mesh::capsule(0.5f, 0.7f), L.suit);
  part(e, "head", t, {0, 0.6f, 0}, Mesh::sphere(0.26f), L.skin);
  part(e, "legs", t, {0, -0.45f, 0}, Mesh::box({0.35f, 0.5f, 0.2f}), L.suit, {20, 0, 0});
  root->addComponent<ragdollTimeout>();  // off once it has tumbled off the road
  return root;
}

void buildGangster(Engine& e, int index, Vec3 at, GameObject* bike, const eng::AudioClip* hit) {
  const Looks& L = looks();
  // Turned half round so that the gangster's front, and the arm swinging along its forward axis,
  // face back down the road toward the bike.
  GameObject* g = node(e, "gangster " + std::to_string(index), nullptr, at, {0, 180, 0});
  auto* swing = g->addComponent<eng::Animation>();
  // The swing must wait until it is asked for; playing at once would strike with nobody near. The
  // idle clip has its own Animation on the body, so the two do not replace each other.
  swing->playAutomatically = false;
  swing->addClip(gangsterSwing());
  g->addComponent<gangster_hide>()->player = bike;

  GameObject* body = node(e, "itself", &g->transform());
  body->tag = "Gangster";
  body->setLayer(kProbeLayer);
  auto* cap = body->addComponent<eng::CapsuleCollider>();
  cap->setRadius(0.35f);
  cap->setHeight(1.8f);
  // A height of 1.8 around 0.95 spans 0.05 to 1.85, which covers the figure up to the hat and
  // stays just clear of the road.
  cap->setCenter({0, 0.95f, 0});
  cap->setTrigger(true);
  kinematicBody(body);
  auto* idle = body->addComponent<eng::Animation>();
  idle->addClip(gangsterIdle());

  // This name is the path used by the idle clip. The arm is a sibling rather than a child, so the
  // idle sway does not turn it and the swing has it to itself.
  GameObject* mesh = node(e, "biker_fat-022", &body->transform());
  Transform* m = &mesh->transform();
  part(e, "belly", m, {0, 1.0f, 0}, Mesh::sphere(0.62f), L.suit);
  part(e, "chest", m, {0, 1.35f, 0}, Mesh::capsule(0.5f, 0.45f), L.suit);
  part(e, "head", m, {0, 1.72f, 0}, Mesh::sphere(0.28f), L.skin);
  part(e, "hat", m, {0, 1.88f, 0}, Mesh::cylinder(0.36f, 0.08f), L.hat);
  part(e, "hat top", m, {0, 1.96f, 0}, Mesh::cylinder(0.22f, 0.14f), L.hat);
  for (float dx : {-0.13f, 0.13f}) part(e, "leg", m, {dx, 0.35f, 0}, Mesh::box({0.16f, 0.7f, 0.18f}), L.suit);
  part(e, "left arm", m, {0.32f, 1.2f, 0}, Mesh::box({0.12f, 0.5f, 0.12f}), L.suit, {0, 0, 15});

  // The right arm holds the axe over the head until it swings down the road.
  GameObject* arm = node(e, "arm", &body->transform(), {-0.32f, 1.45f, 0}, {-150, 0, 0});
  part(e, "sleeve", &arm->transform(), {0, 0, 0.25f}, Mesh::box({0.12f, 0.12f, 0.5f}), L.suit);
  GameObject* axe = node(e, "axe", &arm->transform(), {0, 0, 0.55f});
  // The axe has its own tag, different from the body's \"Gangster\", so touching the weapon can be
  // told apart from touching the man.
  axe->tag = "gangsterAttack";
  axe->setLayer(kProbeLayer);
  part(e, "haft", &axe->transform(), {0, 0, 0.3f}, Mesh::box({0.05f, 0.05f, 0.7f}), L.wood);
  part(e, "blade", &axe->transform(), {0, 0.1f, 0.6f}, Mesh::box({0.04f, 0.3f, 0.2f}), L.axeHead);
  // Along the arm the box spans -0.05 to 0.75, which takes in the whole haft and the blade. Being
  // a child of the arm, it sweeps with the swing.
  box(axe, {0.25f, 0.4f, 0.8f}, {0, 0.05f, 0.35f}, true);

  auto* gang = g->addComponent<gangsters>();
  gang->itself = body;
  gang->hitSound = hit;
}

// A burning barrel on the shoulder: the ambient crackle of the gangsters' street.
void burningBarrel(Engine& e, int index, Vec3 at, GameObject* bike, const eng::AudioClip* crackle) {
  GameObject* b = node(e, "fire barrel " + std::to_string(index), nullptr, at);
  part(e, "barrel", &b->transform(), {0, 0.45f, 0}, Mesh::cylinder(0.6f, 0.9f), looks().barrel);
  addEmitter(node(e, "flames", &b->transform(), {0, 0.95f, 0}, {-90, 0, 0}),
             {.kind = "flame", .color = {1, 0.65f, 0.15f, 1}, .endColor = {0.7f, 0.1f, 0.02f, 0},
              .rate = 40, .lifetime = 0.6f, .speed = 1.5f, .spread = 0.3f, .size = 0.3f, .endSize = 0.1f});
  auto* a = b->addComponent<eng::AudioSource>(crackle);
  a->volume = 0.35f;
  // The crackle starts switched off, so a street of barrels does not sound all at once when the
  // scene is built.
  a->setEnabled(false);
  b->addComponent<fireSound>();
  b->addComponent<gangster_hide>()->player = bike;
}

void buildGangsters(Engine& e, const levels::LevelRules& row, GameObject* bike) {
  // Registered by name before any gangster is built, so the ragdoll can be created during the
  // race. The name must match the one used to spawn it.
  e.registerPrefab("gangsterRagdoll", buildGangsterRagdoll);
  const eng::AudioClip* hit = eng::AudioClips::add("gangsterHit", eng::SoundKind::Grunt, 0.5f, 140);
  const eng::AudioClip* crackle = eng::AudioClips::add("fireCrackle", eng::SoundKind::Whoosh, 2.0f, 90);
  for (int i = 0; i < row.gangsterCount; ++i) {
    const float z = row.gangstersFrom + row.gangsterSpacing * static_cast<float>(i);
    // Lanes 2, 4, 1, 3, ...: never two in a row in the same lane.
    const float x = kLanes[static_cast<size_t>((i * 2 + 1 + i / 2) % 4)];
    // The lane index runs 1, 3, 2, 0, 3, 1, 0, 2 and then repeats. Each step adds 2 or 3 modulo 4,
    // never 0, which is why neighbours differ; changing the formula has to keep that.
    buildGangster(e, i, {x, 0, z}, bike, hit);
    // Every second gangster gets a barrel 4 units beyond him, and the sides alternate: numbers 0
    // and 4 have it at x -0.4, numbers 2 and 6 at x 6.1.
    if (i % 2 == 0) burningBarrel(e, i, {i % 4 == 0 ? -0.4f : 6.1f, 0, z + 4}, bike, crackle);
  }
}

// ---- The armoured jeep ----------------------------------------------------------------------

GameObject* buildJeepRocket(Engine& e) {
  const Looks& L = looks();
  GameObject* r = e.createObject("jeepRocket");
  GameObject* shell = node(e, "rocket shell", &r->transform());
  // The tag and the solid box are on the shell, while the driven body is on the root. Code that
  // reads the tag has to look at the collider's object, unlike the helicopter's missile, whose
  // root carries all three.
  shell->tag = "rocket";
  part(e, "body", &shell->transform(), {0, 0, 0}, Mesh::cylinder(0.14f, 0.6f), L.rocket, {90, 0, 0});
  part(e, "nose", &shell->transform(), {0, 0, 0.32f}, Mesh::sphere(0.14f), L.warning);
  box(shell, {0.22f, 0.22f, 0.6f}, {0, 0, 0}, false);
  kinematicBody(r);
  addEmitter(node(e, "exhaust", &r->transform(), {0, 0, -0.35f}, {0, 180, 0}),
             {.kind = "flame", .color = {1, 0.7f, 0.2f, 1}, .endColor = {0.5f, 0.5f, 0.5f, 0},
              .rate = 60, .lifetime = 0.35f, .speed = 2, .spread = 0.2f, .size = 0.14f, .endSize = 0.4f});
  r->addComponent<RocketDestroy>();
  return r;
}

void wheel(Engine& e, Transform* parent, Vec3 at, float d) {
  // A cylinder stands upright by default; 90 degrees about Z lays it across the jeep as on an
  // axle. The jeep's wheels are 0.76 across and centred at 0.38, so they just touch the road.
  part(e, "wheel", parent, at, Mesh::cylinder(d, 0.28f), looks().tyre, {0, 0, 90});
}

void buildJeep(Engine& e, GameObject* bike, GameObject* finish) {
  const Looks& L = looks();
  e.registerPrefab("jeepRocket", buildJeepRocket);
  GameObject* root = node(e, "armouredJeep", nullptr);
  GameObject* car = node(e, "enemyCar", &root->transform());
  car->tag = "jeep";
  // The box spans heights 0.1 to 1.5, covering hull and cabin. The launcher above starts at about
  // 1.58 and lies outside it.
  box(car, {1.5f, 1.4f, 2.8f}, {0, 0.8f, 0}, true);
  Transform* c = &car->transform();
  part(e, "hull", c, {0, 0.65f, 0}, Mesh::box({1.5f, 0.7f, 2.8f}), L.armour);
  part(e, "cabin", c, {0, 1.2f, -0.2f}, Mesh::box({1.3f, 0.5f, 1.4f}), L.armourDark);
  // The cabin's front face is at z 0.5, so this thin strip rests on it instead of sharing its
  // surface, which would flicker.
  part(e, "slit", c, {0, 1.25f, 0.51f}, Mesh::box({1.0f, 0.12f, 0.02f}), L.glass);
  part(e, "bull bar", c, {0, 0.55f, 1.45f}, Mesh::box({1.4f, 0.35f, 0.1f}), L.armourDark);
  for (float dx : {-0.72f, 0.72f})
    for (float dz : {-0.9f, 0.9f}) wheel(e, c, {dx, 0.38f, dz}, 0.76f);
  // The launcher on the roof, turned back toward the player by its shots.
  GameObject* mount = node(e, "rocketLauncher", c, {0, 1.75f, -0.5f}, {0, 180, 0});
  part(e, "tube", &mount->transform(), {0, 0, 0}, Mesh::box({0.55f, 0.35f, 0.9f}), L.launcher);
  for (float dx : {-0.14f, 0.14f})
    part(e, "tube mouth", &mount->transform(), {dx, 0, 0.46f}, Mesh::cylinder(0.16f, 0.02f), L.tyre, {90, 0, 0});
  // Its health over it, seen from behind.
  GameObject* bar = part(e, "jeepHealthBar", c, {0, 2.5f, 0}, Mesh::box({1.4f, 0.14f, 0.05f}), L.barFull);
  bar->getComponent<eng::MeshRenderer>()->castShadows = false;
  // Just behind the hull's rear face at z -1.4, the side turned to the player.
  GameObject* flash = node(e, "jeepImpact", c, {0, 1.0f, -1.45f});
  part(e, "spark", &flash->transform(), {0, 0, 0}, Mesh::sphere(0.6f), L.flash)
      ->getComponent<eng::MeshRenderer>()->castShadows = false;
  addEmitter(flash, {.kind = "spark", .color = {1, 0.9f, 0.4f, 1}, .endColor = {1, 0.5f, 0.1f, 0},
                     .rate = 80, .lifetime = 0.3f, .speed = 4, .spread = 1, .size = 0.08f, .endSize = 0.02f});
  flash->setActive(false);
  GameObject* wreck = wreckModel(e, "explodedJeep", c, {1.5f, 1.4f, 2.8f});
  // blast() returns its object switched off, so it is switched on here. The wreck around it is
  // still hidden, so the explosion waits and goes off when the wreck is shown.
  blast(e, "jeepBlast", &wreck->transform(), {0, 1, 0}, 1.5f)->setActive(true);

  auto* jc = root->addComponent<jeepControl>();
  // The shield supply of the road is the jeep's shield pickup: shown with the jeep.
  jc->shieldPickup = e.findIncludingInactive(kShieldPickup);
  // A missing pickup is only logged; the jeep is still built, with a null shieldPickup.
  if (!jc->shieldPickup) eng::logLine("enemies: no shield pickup on the road for the jeep's levels");
  jc->enemyCar = car;
  jc->playerBike = bike;
  jc->healthBar = bar;
  jc->new13 = L.barFull;
  jc->new9 = L.barHigh;
  jc->new1 = L.barLow;
  jc->new0 = L.barEmpty;
  jc->impactGameobject = flash;
  jc->explodedJeep = wreck;
  jc->levelClear = finish;
  jc->hitSound = eng::AudioClips::add("jeepHit", eng::SoundKind::Hit, 0.2f, 260);
  jc->exploisionSound = eng::AudioClips::add("jeepExplosion", eng::SoundKind::Explosion, 1.8f, 45);

  auto* shoot = mount->addComponent<Rocketshoot>();
  shoot->jeep = jc;
  shoot->bike = bike;
  shoot->missileFireSound = eng::AudioClips::add("rocketLaunch", eng::SoundKind::Whoosh, 0.7f, 150);
  // Gives the revival this launcher. The helicopter uses a separate field, so neither overwrites
  // the other.
  reviverOf(bike)->jeepControls = shoot;
}

// ---- The helicopter -------------------------------------------------------------------------

GameObject* buildHeliMissile(Engine& e) {
  const Looks& L = looks();
  GameObject* m = e.createObject("heliMissile");
  // The visible parts and the trail hang under this node and the blast under the root, so the
  // shell can be hidden while the explosion is still playing.
  GameObject* shell = node(e, "missile body", &m->transform());
  part(e, "tube", &shell->transform(), {0, 0, 0}, Mesh::cylinder(0.16f, 0.8f), L.rocket, {90, 0, 0});
  part(e, "nose", &shell->transform(), {0, 0, 0.42f}, Mesh::sphere(0.16f), L.warning);
  for (int i = 0; i < 4; ++i)
    part(e, "fin", &shell->transform(), {0, 0, -0.35f}, Mesh::box({0.36f, 0.02f, 0.14f}), L.launcher, {0, 0, 45.0f + 90.0f * i});
  addEmitter(node(e, "trail", &shell->transform(), {0, 0, -0.45f}, {0, 180, 0}),
             {.kind = "smoke", .color = {0.9f, 0.85f, 0.8f, 0.8f}, .endColor = {0.6f, 0.6f, 0.6f, 0},
              .rate = 50, .lifetime = 0.8f, .speed = 0.6f, .spread = 0.25f, .size = 0.15f, .endSize = 0.7f});
  m->tag = "rocket";
  box(m, {0.26f, 0.26f, 0.8f}, {0, 0, 0}, false);
  kinematicBody(m);
  GameObject* burst = blast(e, "missile blast", &m->transform(), {0, 0, 0}, 1.2f);
  auto* s = m->addComponent<heliMissileScript>();
  // One blast is shared by three fields: the object in both scripts, and its emitter in
  // heliMissileScript. Replacing the blast means updating all of them.
  s->explotion = burst;
  s->explosion = burst->getComponent<eng::ParticleEmitter>();
  m->addComponent<MissleDestroy>()->explosionEffect = burst;
  return m;
}

GameObject* buildHeliTarget(Engine& e) {
  GameObject* t = e.createObject("heliTarget");
  part(e, "target ring", &t->transform(), {0, 0.01f, 0}, Mesh::cylinder(1.2f, 0.02f), looks().warning)
      ->getComponent<eng::MeshRenderer>()->castShadows = false;
  // The marker's removal is scheduled as it is made, so whoever spawns it need not clean it up and
  // must not keep the pointer beyond that delay.
  e.destroy(t, 3);
  return t;
}

eng::AnimationClip rotorSpin() {
  eng::AnimationClip c("rotor", 0.3f, eng::WrapMode::Loop);
  // The last key stops at 359 because 360 is the same pose as 0; the restart is then a step of one
  // degree. A turn takes 0.3 s, or 200 a minute. Both paths name child nodes of the helicopter.
  c.rotation("rotor", 0, {0, 0, 0}).rotation("rotor", 0.15f, {0, 180, 0}).rotation("rotor", 0.3f, {0, 359, 0});
  c.rotation("tail rotor", 0, {0, 0, 0}).rotation("tail rotor", 0.15f, {180, 0, 0}).rotation("tail rotor", 0.3f, {359, 0, 0});
  return c;
}

void buildHelicopter(Engine& e, GameObject* bike) {
  const Looks& L = looks();
  e.registerPrefab("heliMissile", buildHeliMissile);
  e.registerPrefab("heliTarget", buildHeliTarget);
  const Vec3 start = bike ? bike->transform().position() + Vec3{0, 0, heliControls::kAhead} : Vec3{2.85f, 0, -850};
  // Only the z of the start is used: x and the height are fixed, so the bike's lane at build time
  // does not matter.
  GameObject* h = node(e, "helicopter", nullptr, {2.85f, 6.5f, start.z}, {0, 180, 0});
  Transform* t = &h->transform();
  part(e, "cabin", t, {0, 0, 0}, {eng::MeshKind::Sphere, {1.6f, 1.4f, 2.6f}}, L.heli);
  part(e, "canopy", t, {0, 0.1f, 0.9f}, {eng::MeshKind::Sphere, {1.1f, 0.9f, 1.0f}}, L.glass);
  part(e, "tail boom", t, {0, 0.2f, -2.2f}, Mesh::box({0.3f, 0.3f, 2.6f}), L.heli);
  part(e, "tail fin", t, {0, 0.6f, -3.4f}, Mesh::box({0.06f, 0.8f, 0.5f}), L.heliDark);
  for (float dx : {-0.6f, 0.6f}) part(e, "skid", t, {dx, -0.85f, 0}, Mesh::box({0.08f, 0.08f, 2.2f}), L.heliDark);
  // An empty pivot that the clip turns; the mast and both crossed blades are centred on it and so
  // spin in place.
  GameObject* rotor = node(e, "rotor", t, {0, 0.85f, 0});
  part(e, "mast", &rotor->transform(), {0, -0.1f, 0}, Mesh::cylinder(0.12f, 0.25f), L.heliDark);
  part(e, "blade", &rotor->transform(), {0, 0, 0}, Mesh::box({6.5f, 0.03f, 0.25f}), L.rotor);
  part(e, "blade", &rotor->transform(), {0, 0, 0}, Mesh::box({0.25f, 0.03f, 6.5f}), L.rotor);
  GameObject* tail = node(e, "tail rotor", t, {0.2f, 0.6f, -3.4f});
  part(e, "tail blade", &tail->transform(), {0, 0, 0}, Mesh::box({0.03f, 1.2f, 0.12f}), L.rotor);
  auto* anim = h->addComponent<eng::Animation>();
  anim->addClip(rotorSpin());
  auto* hum = h->addComponent<eng::AudioSource>(eng::AudioClips::add("rotorHum", eng::SoundKind::EngineHum, 1.0f, 38));
  hum->volume = 0.45f;
  auto* hc = h->addComponent<heliControls>();
  hc->playerBike = bike;
  // Missile pods under the cabin.
  GameObject* pod = node(e, "heliLauncher", t, {0.9f, -0.5f, 0.4f});
  part(e, "pod", &pod->transform(), {0, 0, 0}, Mesh::cylinder(0.3f, 1.0f), L.launcher, {90, 0, 0});
  auto* shoot = pod->addComponent<heliMissileShoot>();
  shoot->bike = bike;
  reviverOf(bike)->heliMissileScript = shoot;
}

// ---- The bomb strike ------------------------------------------------------------------------

GameObject* bombHolder(Engine& e, const std::string& name, camShake* shake) {
  const Looks& L = looks();
  GameObject* h = node(e, name, nullptr);
  // Where it will land, marked on the road as soon as the holder is placed.
  part(e, "impact mark", &h->transform(), {0, 0.02f, 0}, Mesh::cylinder(1.3f, 0.02f), L.warning)
      ->getComponent<eng::MeshRenderer>()->castShadows = false;
  // Pitched by 90 degrees, the bomb's forward axis points down: the tail at local z -0.55 ends up
  // above the casing. It starts 6 units over the mark, so placing the holder places the impact
  // point too.
  GameObject* bomb = node(e, "bomb", &h->transform(), {0, 6, 0}, {90, 0, 0});
  part(e, "casing", &bomb->transform(), {0, 0, 0}, Mesh::capsule(0.35f, 1.0f), L.bomb, {90, 0, 0});
  part(e, "tail", &bomb->transform(), {0, 0, -0.55f}, Mesh::box({0.5f, 0.5f, 0.1f}), L.launcher);
  // The same tag as the jeep's rockets and the helicopter's missiles, so a single tag check covers
  // all three.
  bomb->tag = "rocket";
  box(bomb, {0.4f, 0.4f, 1.0f}, {0, 0, 0}, false);
  kinematicBody(bomb);
  // The blast belongs to the holder, not the bomb, so it stays at the mark, 0.3 above the road,
  // wherever the bomb is.
  GameObject* burst = blast(e, "bomb blast", &h->transform(), {0, 0.3f, 0}, 1.3f);
  auto* r = bomb->addComponent<missileRocket>();
  r->explotion = burst;
  r->explosion = burst->getComponent<eng::ParticleEmitter>();
  r->camshakeScript = shake;
  h->setActive(false);
  return h;
}

void buildBombStrike(Engine& e, GameObject* bike, GameObject* finish) {
  // Stays null when there is no main camera or it has no camShake; the strike is built all the
  // same.
  camShake* shake = nullptr;
  if (GameObject* cam = e.findIncludingInactive("Main Camera")) shake = cam->getComponent<camShake>();
  GameObject* o = node(e, "missileStrike", nullptr);
  auto* mf = o->addComponent<MissileFire>();
  mf->car = bike;
  mf->levelClearTransform = finish;
  // Each holder has its own bomb, mark and blast, so the two can be in use at the same time; they
  // share only the camera shake.
  mf->missile1 = bombHolder(e, "bombHolder 1", shake);
  mf->missile2 = bombHolder(e, "bombHolder 2", shake);
}

// ---- The development laser -------------------------------------------------------------------

// The laser pointer on the pistol's muzzle (on the bike when it has none), its beam a thin red
// box that the pointer stretches; only in the development mode.
void buildLaser(Engine& e, GameObject* bike) {
  GameObject* gun = e.findIncludingInactive("pistolLauncher");
  Transform* at = gun ? &gun->transform() : &bike->transform();
  GameObject* pointer = node(e, "laserPointer", at, gun ? Vec3{0, 0, 0.15f} : Vec3{0.25f, 0.95f, 0.65f});
  auto* laser = pointer->addComponent<LaserScript>();
  // Every layer bit except bit 9. Without this the ray would start among the bike's own colliders
  // and could end there.
  laser->layerMask = eng::kAllLayers & ~eng::layerBit(kPlayerLayer);  // not the bike and rider
  // The beam has no parent, so the gun's rotation and scale do not affect it. It is one unit long,
  // so its z scale is directly its length.
  GameObject* beam = part(e, "laserBeam", nullptr, {0, 0, 0}, Mesh::box({0.015f, 0.015f, 1}),
                          look("laser_beam", {1, 0.1f, 0.1f}, Color{1, 0.05f, 0.05f}));
  laser->line = beam->getComponent<eng::MeshRenderer>();
  laser->line->castShadows = false;
}

}  // namespace

void buildLevelEnemies(Engine& e) {
  Engine::BuildScope scope(e);
  // The stored level is read while the scene is built, so changing the preference afterwards does
  // not alter the enemies already made.
  const levels::LevelRules& row = levels::rules(platform::prefs().getInt("levels"));
  // The bike, the finish and the shield supply are looked up in the scene, so the road, player and
  // pickup builders have to run first, as buildDesert does.
  GameObject* bike = e.findWithTag("Player");
  GameObject* finish = e.findWithTag("Finish");
  if (!bike) {
    eng::logLine("enemies: no bike tagged Player; the level's enemies stay away");
    // Leaving here also skips the development laser, which needs the bike as a fallback mount. The
    // builders below can rely on a bike being present.
    return;
  }
  const levels::Enemies& on = row.enemies;
  // The flags are checked independently, so one level may combine several enemies. With a count of
  // zero the ragdoll prefab and the sounds are not registered either.
  if (on.gangsters && row.gangsterCount > 0) buildGangsters(e, row, bike);
  if (on.jeep) buildJeep(e, bike, finish);
  if (on.helicopter) buildHelicopter(e, bike);
  if (on.bombStrike) buildBombStrike(e, bike, finish);
  if (LaserScript::developmentMode) buildLaser(e, bike);
}

}  // namespace scenes
