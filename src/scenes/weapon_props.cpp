// The player's weapons on the bike: for each rider an attack model (a copy of the riding body
// that swings and shoots), the holstered props on both models, the props held in the hands,
// the swing trails and hand ray points, the two gun launchers, the player's missile, and the
// prefabs of what the guns throw out. Everything is modelled from primitives so that each
// weapon reads at a glance: a pale wooden bat, a long two-tone bat, a red-headed axe, a black
// pistol, a long pump shotgun and an olive launcher tube.
#include "scenes/weapon_props.h"
#include "scenes/scene_nodes.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "game/cameras/camShake.h"
#include "game/combat/WeaponLauncher.h"
#include "game/combat/missileScript.h"
#include "game/combat/projectileMover.h"
#include "game/combat/scorePopupText.h"
#include "game/rider/scorePopups.h"
#include "game/combat/weaponAI.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"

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

struct Mats {
  Material *wood, *grip, *longA, *longB, *steel, *axeHead, *gun, *gunWood, *launcher, *warhead,
      *trail, *flash, *brass, *bullet;
};

Mats weaponMaterials() {
  using eng::Resources;
  Mats m{};
  m.wood = Resources::addMaterial("weaponBatWood", {0.86f, 0.7f, 0.45f, 1});
  m.grip = Resources::addMaterial("weaponGrip", {0.12f, 0.1f, 0.1f, 1});
  m.longA = Resources::addMaterial("weaponLongBat", {0.2f, 0.45f, 0.9f, 1},
                                   Resources::texture("longBatBlue"));
  m.longB = Resources::addMaterial("weaponLongBatBand", {0.95f, 0.95f, 0.95f, 1});
  m.steel = Resources::addMaterial("weaponSteel", {0.75f, 0.77f, 0.8f, 1});
  m.axeHead = Resources::addMaterial("weaponAxeHead", {0.75f, 0.12f, 0.1f, 1});
  m.gun = Resources::addMaterial("weaponGunMetal", {0.13f, 0.13f, 0.15f, 1});
  m.gunWood = Resources::addMaterial("weaponGunStock", {0.45f, 0.26f, 0.12f, 1});
  m.launcher = Resources::addMaterial("weaponLauncher", {0.33f, 0.4f, 0.2f, 1});
  m.warhead = Resources::addMaterial("weaponWarhead", {0.85f, 0.2f, 0.1f, 1});
  m.trail = Resources::addMaterial("weaponTrail", {1, 1, 1, 0.35f});
  m.trail->transparent = true;
  m.trail->emission = Color{0.9f, 0.95f, 1, 0.35f};
  m.flash = Resources::addMaterial("weaponMuzzleFlash", {1, 0.85f, 0.3f, 1});
  m.flash->emission = Color{1, 0.8f, 0.3f, 1};
  m.brass = Resources::addMaterial("weaponBrass", {0.85f, 0.65f, 0.2f, 1});
  m.bullet = Resources::addMaterial("weaponTracer", {1, 0.9f, 0.5f, 1});
  m.bullet->emission = Color{1, 0.85f, 0.4f, 1};
  return m;
}

// Long-bat skins: index 0 blue, 1 red, 2 yellow, each with a white band.
void paintLongBatSkins() {
  using eng::Resources;
  if (!Resources::hasTexture("longBatBlue"))
    Resources::stripes("longBatBlue", {0.2f, 0.45f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}, 6, 32, true);
  if (!Resources::hasTexture("longBatRed"))
    Resources::stripes("longBatRed", {0.85f, 0.15f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, 6, 32, true);
  if (!Resources::hasTexture("longBatYellow"))
    Resources::stripes("longBatYellow", {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}, 6, 32, true);
}

// ---- The weapons as meshes (each along its local +z from the grip) --------------------------

void baseballBat(Engine& e, Transform* t, const Mats& m) {
  part(e, "grip", t, {0, 0, 0.08f}, Mesh::cylinder(0.03f, 0.16f), m.grip, {90, 0, 0});
  part(e, "barrel", t, {0, 0, 0.36f}, {eng::MeshKind::Capsule, {0.06f, 0.42f, 0.06f}}, m.wood, {90, 0, 0});
}

void longBat(Engine& e, Transform* t, const Mats& m) {
  part(e, "grip", t, {0, 0, 0.08f}, Mesh::cylinder(0.03f, 0.16f), m.grip, {90, 0, 0});
  part(e, "barrel", t, {0, 0, 0.48f}, {eng::MeshKind::Capsule, {0.065f, 0.66f, 0.065f}}, m.longA, {90, 0, 0});
}

void axe(Engine& e, Transform* t, const Mats& m) {
  part(e, "handle", t, {0, 0, 0.26f}, Mesh::cylinder(0.035f, 0.52f), m.gunWood, {90, 0, 0});
  part(e, "head", t, {0.07f, 0, 0.48f}, Mesh::wedge({0.03f, 0.16f, 0.14f}), m.axeHead, {0, 90, 0});
  part(e, "edge", t, {0.14f, 0, 0.48f}, Mesh::box({0.012f, 0.17f, 0.03f}), m.steel);
}

void pistolMesh(Engine& e, Transform* t, const Mats& m) {
  part(e, "slide", t, {0, 0.03f, 0.08f}, Mesh::box({0.035f, 0.04f, 0.17f}), m.gun);
  part(e, "handle", t, {0, -0.02f, 0.02f}, Mesh::box({0.032f, 0.09f, 0.045f}), m.grip, {-15, 0, 0});
}

void shotgunMesh(Engine& e, Transform* t, const Mats& m) {
  part(e, "stock", t, {0, -0.01f, 0.06f}, Mesh::box({0.045f, 0.07f, 0.2f}), m.gunWood);
  part(e, "receiver", t, {0, 0.01f, 0.22f}, Mesh::box({0.045f, 0.06f, 0.14f}), m.gun);
  part(e, "barrel", t, {0, 0.025f, 0.48f}, Mesh::cylinder(0.03f, 0.42f), m.gun, {90, 0, 0});
  part(e, "pump", t, {0, -0.005f, 0.4f}, Mesh::cylinder(0.042f, 0.12f), m.gunWood, {90, 0, 0});
}

void launcherMesh(Engine& e, Transform* t, const Mats& m) {
  part(e, "tube", t, {0, 0, 0.2f}, Mesh::cylinder(0.1f, 0.7f), m.launcher, {90, 0, 0});
  part(e, "sight", t, {0.06f, 0.05f, 0.25f}, Mesh::box({0.03f, 0.05f, 0.08f}), m.gun);
  part(e, "grip", t, {0, -0.07f, 0.18f}, Mesh::box({0.03f, 0.08f, 0.04f}), m.grip);
}

// ---- Models ---------------------------------------------------------------------------------

// A copy of an object tree: names, transforms and meshes (no behaviour).
GameObject* copyTree(Engine& e, const GameObject* from, Transform* parent) {
  GameObject* o = e.createObject(from->name, parent);
  const Transform& src = from->transform();
  o->transform().setLocalPosition(src.localPosition());
  o->transform().setLocalRotation(src.localRotation());
  o->transform().setLocalScale(src.localScale());
  if (const auto* r = from->getComponent<eng::MeshRenderer>()) {
    auto* c = o->addComponent<eng::MeshRenderer>(r->mesh, r->material);
    c->colorOverride = r->colorOverride;
    c->castShadows = r->castShadows;
  }
  for (const Transform* ch : src.children()) copyTree(e, ch->gameObject(), &o->transform());
  return o;
}

GameObject* childNamed(GameObject* o, std::string_view name) {
  Transform* t = o ? o->transform().find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// The holstered weapons on a body: bats and axe across the back, the pistol on the right hip,
// the shotgun slung on the back, the launcher on the right shoulder.
void holsteredProps(Engine& e, GameObject* body, const weaponAI::PropNames& n, const Mats& m) {
  GameObject* torso = childNamed(body, "torso");
  Transform* back = torso ? &torso->transform() : &body->transform();
  // Slung low and across the back, so they stay clear of the chase camera's view of the road.
  baseballBat(e, &node(e, n.bat, back, {-0.12f, 0.02f, -0.1f}, {-160, 0, 60})->transform(), m);
  longBat(e, &node(e, n.longBat, back, {-0.14f, 0.0f, -0.1f}, {-160, 0, 60})->transform(), m);
  axe(e, &node(e, n.axe, back, {0.12f, 0.02f, -0.1f}, {-160, 0, -60})->transform(), m);
  pistolMesh(e, &node(e, n.pistol, &body->transform(), {0.16f, 0.02f, 0.0f}, {90, 0, 0})->transform(), m);
  // "shotgun/Shotgun_Mesh": a sling holder with the gun in it.
  GameObject* sling = node(e, "shotgun", back, {0.0f, 0.12f, -0.1f}, {-100, 0, -35});
  shotgunMesh(e, &node(e, "Shotgun_Mesh", &sling->transform(), {0, 0, -0.3f})->transform(), m);
  // The launcher path may be nested ("group1/missile launcher").
  std::string path = n.missile;
  Transform* holder = back;
  if (auto slash = path.find('/'); slash != std::string::npos) {
    holder = &node(e, path.substr(0, slash), back)->transform();
    path = path.substr(slash + 1);
  }
  // Carried on the shoulder pointing ahead, as it is fired: seen end-on from the chase camera,
  // not standing up beside the rider's head across the road ahead.
  launcherMesh(e, &node(e, path, holder, {0.13f, 0.3f, -0.1f}, {-8, 0, 0})->transform(), m);
}

// Hand props, trails and ray points at the end of each arm of the attack model.
void handProps(Engine& e, GameObject* attackBody, const weaponAI::PropNames& n, const Mats& m,
               float armLen) {
  GameObject* armL = childNamed(attackBody, "armL");
  GameObject* armR = childNamed(attackBody, "armR");
  if (!armL || !armR) {
    eng::logLine("weapon props: the attack model has no arms");
    return;
  }
  GameObject* handL = node(e, "Bip01 L Hand", &armL->transform(), {0, 0, armLen});
  GameObject* handR = node(e, "Bip01 R Hand", &armR->transform(), {0, 0, armLen});
  for (auto [hand, batName, axeName, trailBat, trailAxe, ray] :
       {std::tuple{handL, n.batLeftInner, n.axeLeftInner, n.batLeftTrail, n.axeLeftTrail, n.leftRaycast},
        std::tuple{handR, n.batRightInner, n.axeRightInner, n.batRightTrail, n.axeRightTrail, n.rightRaycast}}) {
    Transform* h = &hand->transform();
    GameObject* bat = node(e, batName, h);
    baseballBat(e, &node(e, n.batSkin, &bat->transform())->transform(), m);
    longBat(e, &node(e, weaponAI::kLongBatMesh, &bat->transform())->transform(), m);
    GameObject* axeProp = node(e, axeName, h);
    axe(e, &axeProp->transform(), m);
    // What a rival's body feels during a swing: the weapon word is in the prop's name. A body
    // of its own (kinematic, carried by the hand) keeps the volume out of the bike's body, so
    // what the weapon brushes is never taken for a crash of the bike.
    for (GameObject* weapon : {bat, axeProp}) {
      weapon->tag = "PlayerAttack";
      auto* carried = weapon->addComponent<eng::RigidBody>();
      carried->setKinematic(true);
      carried->setUseGravity(false);
      auto* box = weapon->addComponent<eng::BoxCollider>();
      box->setSize({0.1f, 0.1f, 0.8f});
      box->setCenter({0, 0, 0.4f});
      box->setTrigger(true);
    }
    axeProp->setActive(false);
    for (const char* trail : {trailBat, trailAxe}) {
      GameObject* t = part(e, trail, h, {0, 0.1f, 0.45f}, Mesh::box({0.02f, 0.22f, 0.6f}), m.trail);
      t->getComponent<eng::MeshRenderer>()->castShadows = false;
    }
    // Where the melee ray starts, along the weapon: at the swing's height it lies just above a
    // rival's body within the reach each hand scores at (the left hand further out).
    node(e, ray, h, {0, 0, hand == handL ? 0.7f : 0.5f});
    bat->setActive(false);
  }
  pistolMesh(e, &node(e, n.pistolInner, &handR->transform(), {0, -0.02f, -0.02f})->transform(), m);
  shotgunMesh(e, &node(e, n.shotgunInner, &handR->transform(), {0, 0, -0.15f})->transform(), m);
  // The missile sits in the launcher on the shoulder until it is fired: beside the launcher in
  // its holder (the inner prop's path names the same holder), at the mouth of the tube.
  GameObject* torso = childNamed(attackBody, "torso");
  GameObject* launcher = torso ? childNamed(torso, n.missile) : nullptr;
  if (!launcher) {
    eng::logLine("weapon props: the attack model has no missile launcher");
    return;
  }
  std::string path = n.missileInner;
  if (auto slash = path.find('/'); slash != std::string::npos) path = path.substr(slash + 1);
  const Transform& lt = launcher->transform();
  GameObject* inner = node(e, path, lt.parent(), lt.localPosition() + lt.localRotation() * Vec3{0, 0, 0.5f});
  inner->transform().setLocalRotation(lt.localRotation());
  part(e, "warhead", &inner->transform(), {0, 0, 0.05f}, {eng::MeshKind::Sphere, {0.08f, 0.08f, 0.16f}}, m.warhead);
  inner->setActive(false);
}

// Attack clips of an attack body: the arm swings out to its side with the bat, the gun arm
// comes up to aim ahead, the launcher arm reaches forward to the tube on the shoulder.
std::vector<eng::AnimationClip> attackClips(const std::string& body, const GameObject* bodyObj) {
  using eng::AnimationClip;
  const std::string armL = body + "/armL", armR = body + "/armR", torso = body + "/torso";
  const Transform* tl = bodyObj->transform().find("armL");
  const Transform* tr = bodyObj->transform().find("armR");
  const Transform* tt = bodyObj->transform().find("torso");
  const Vec3 restL = tl ? eng::eulerAngles(tl->localRotation()) : Vec3{38, 0, 0};
  const Vec3 restR = tr ? eng::eulerAngles(tr->localRotation()) : Vec3{38, 0, 0};
  const Vec3 restT = tt ? eng::eulerAngles(tt->localRotation()) : Vec3{20, 0, 0};
  std::vector<AnimationClip> clips;
  {
    AnimationClip c("batLeft", 1.2f);
    c.rotation(armL, 0, restL).rotation(armL, 0.3f, {-60, -20, 0}).rotation(armL, 0.6f, {-20, -95, 0})
        .rotation(armL, 0.9f, {5, -100, 0}).rotation(armL, 1.2f, restL);
    c.rotation(torso, 0, restT).rotation(torso, 0.3f, restT + Vec3{0, 25, 0})
        .rotation(torso, 0.6f, restT + Vec3{0, -30, 8}).rotation(torso, 1.2f, restT);
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("batRight", 1.2f);
    c.rotation(armR, 0, restR).rotation(armR, 0.3f, {-60, 20, 0}).rotation(armR, 0.6f, {-20, 95, 0})
        .rotation(armR, 0.9f, {5, 100, 0}).rotation(armR, 1.2f, restR);
    c.rotation(torso, 0, restT).rotation(torso, 0.3f, restT + Vec3{0, -25, 0})
        .rotation(torso, 0.6f, restT + Vec3{0, 30, -8}).rotation(torso, 1.2f, restT);
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("pistol", 2.0f);
    c.rotation(armR, 0, restR).rotation(armR, 0.3f, {-4, 8, 0}).rotation(armR, 0.5f, {-14, 8, 0})
        .rotation(armR, 0.6f, {-4, 8, 0}).rotation(armR, 1.6f, {-4, 8, 0}).rotation(armR, 2.0f, restR);
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("shotgun", 2.1f);
    c.rotation(armR, 0, restR).rotation(armR, 0.5f, {-2, 12, 0}).rotation(armR, 1.6f, {-2, 12, 0})
        .rotation(armR, 2.1f, restR);
    c.rotation(armL, 0, restL).rotation(armL, 0.5f, {-2, 25, 0}).rotation(armL, 1.6f, {-2, 25, 0})
        .rotation(armL, 2.1f, restL);
    clips.push_back(std::move(c));
  }
  {
    AnimationClip c("missile", 1.7f);
    // The hand goes forward to the grip of the tube on the shoulder.
    c.rotation(armR, 0, restR).rotation(armR, 0.4f, {-12, 10, 0}).rotation(armR, 1.3f, {-12, 10, 0})
        .rotation(armR, 1.7f, restR);
    c.rotation(torso, 0, restT).rotation(torso, 0.4f, restT + Vec3{-8, 0, 0}).rotation(torso, 1.7f, restT);
    clips.push_back(std::move(c));
  }
  return clips;
}

// The attack model of one rider: a copy of its riding body under "weaponisedPlayer".
GameObject* attackModel(Engine& e, GameObject* riderObj, GameObject* body,
                        const weaponAI::PropNames& n, const Mats& m) {
  GameObject* model = node(e, weaponAI::kAttackModel, &riderObj->transform());
  GameObject* copy = copyTree(e, body, &model->transform());
  auto* anim = model->addComponent<eng::Animation>();
  anim->playAutomatically = false;
  for (auto& c : attackClips(body->name, body)) anim->addClip(std::move(c));
  holsteredProps(e, copy, n, m);
  // Arm length: where the glove sits on the arm.
  float armLen = 0.3f;
  if (GameObject* arm = childNamed(copy, "armL"))
    if (GameObject* glove = childNamed(arm, "glove")) armLen = glove->transform().localPosition().z;
  handProps(e, copy, n, m, armLen);
  model->setActive(false);
  return model;
}

// ---- Launchers and prefabs ------------------------------------------------------------------

void registerWeaponPrefabs(Engine& e, const Mats& m) {
  e.registerPrefab("playerBullet", [m](Engine& en) {
    GameObject* b = en.createObject("playerBullet");
    part(en, "tracer", &b->transform(), {0, 0, 0}, {eng::MeshKind::Capsule, {0.025f, 0.25f, 0.025f}},
         m.bullet, {90, 0, 0})
        ->getComponent<eng::MeshRenderer>()
        ->castShadows = false;
    b->addComponent<projectileMover>()->lifetime = 0.6f;
    return b;
  });
  e.registerPrefab("muzzleFlash", [m](Engine& en) {
    GameObject* f = en.createObject("muzzleFlash");
    part(en, "flash", &f->transform(), {0, 0, 0.05f}, {eng::MeshKind::Sphere, {0.1f, 0.1f, 0.18f}}, m.flash)
        ->getComponent<eng::MeshRenderer>()
        ->castShadows = false;
    f->addComponent<projectileMover>()->lifetime = 0.06f;  // a flash that stays where it was fired
    return f;
  });
  e.registerPrefab("shellCase", [m](Engine& en) {
    GameObject* s = en.createObject("shellCase");
    part(en, "case", &s->transform(), {0, 0, 0}, Mesh::cylinder(0.02f, 0.05f), m.brass);
    auto* mv = s->addComponent<projectileMover>();
    mv->gravity = 9.8f;
    mv->lifetime = 1.0f;
    return s;
  });
  e.registerPrefab("scorePopup", [](Engine& en) {
    GameObject* p = en.createObject("scorePopup");
    p->addComponent<scorePopupText>();
    return p;
  });
}

WeaponLauncher* launcher(Engine& e, Transform* parent, const char* name, Vec3 pos, int bullets,
                         float spread, const eng::AudioClip* sound) {
  GameObject* o = node(e, name, parent, pos);
  auto* l = o->addComponent<WeaponLauncher>();
  l->Missile = "playerBullet";
  l->NumBullet = bullets;
  l->Spread = spread;
  l->ForceShoot = 80;
  l->FireRate = 0.1f;
  l->Muzzle = "muzzleFlash";
  l->MuzzleLifeTime = 0.06f;
  l->Shell = "shellCase";
  l->ShellOuter = node(e, "shellOut", &o->transform(), {0.05f, 0.03f, -0.1f});
  l->SoundGun = {sound};
  return l;
}

GameObject* playerRocket(Engine& e, const Mats& m) {
  GameObject* r = e.createObject("playerRocket");
  part(e, "body", &r->transform(), {0, 0, 0}, Mesh::cylinder(0.08f, 0.5f), m.launcher, {90, 0, 0});
  part(e, "tip", &r->transform(), {0, 0, 0.27f}, {eng::MeshKind::Sphere, {0.08f, 0.08f, 0.14f}}, m.warhead);
  GameObject* exhaust = node(e, "exhaust", &r->transform(), {0, 0, -0.28f}, {0, 180, 0});
  auto* fx = exhaust->addComponent<eng::ParticleEmitter>();
  fx->kind = "flame";
  fx->color = {1, 0.65f, 0.2f, 1};
  fx->endColor = {0.5f, 0.5f, 0.5f, 0};
  fx->rate = 60;
  fx->lifetime = 0.3f;
  fx->speed = 2;
  fx->spread = 0.2f;
  fx->size = 0.1f;
  fx->endSize = 0.3f;
  r->setActive(false);
  return r;
}

}  // namespace

void buildRiderWeapons(Engine& e, GameObject* bike, GameObject* tall, GameObject* fat) {
  if (!bike || !tall || !fat) {
    eng::logLine("weapon props: no bike or riders to arm");
    return;
  }
  auto* turns = bike->getComponent<heavyBikeTurns>();
  paintLongBatSkins();
  const Mats m = weaponMaterials();
  registerWeaponPrefabs(e, m);
  scorePopups::makeAhead(e, "scorePopup", 4);  // a race shows a few at a time

  auto* w = bike->addComponent<weaponAI>();
  w->tallguy = tall;
  w->fatguy = fat;
  w->parentBike = turns;
  w->batColor = {eng::Resources::texture("longBatBlue"), eng::Resources::texture("longBatRed"),
                 eng::Resources::texture("longBatYellow")};
  if (!bike->getComponent<eng::AudioSource>()) bike->addComponent<eng::AudioSource>();

  struct RiderSpec {
    GameObject* rider;
    const char* body;
    const weaponAI::PropNames* names;
  };
  for (const RiderSpec& r : {RiderSpec{tall, "biker-v3", &weaponAI::kTallProps},
                             RiderSpec{fat, "biker_fat-01", &weaponAI::kFatProps}}) {
    GameObject* body = childNamed(r.rider, r.body);
    if (!body) {
      eng::logLine(std::string("weapon props: no rider body ") + r.body);
      continue;
    }
    attackModel(e, r.rider, body, *r.names, m);  // copies the body before it gets its props
    holsteredProps(e, body, *r.names, m);
  }

  using eng::AudioClips;
  using eng::SoundKind;
  w->batSound = AudioClips::add("batSwing", SoundKind::Whoosh, 0.35f, 420);
  w->axeSound = AudioClips::add("axeSwing", SoundKind::Whoosh, 0.4f, 330);
  w->missileSound = AudioClips::add("missileLaunch", SoundKind::Whoosh, 0.9f, 180);
  w->explosionSound = AudioClips::add("carExplosion", SoundKind::Explosion, 1.4f, 55);
  w->carHitSound = AudioClips::add("carHit", SoundKind::Hit, 0.25f, 120);
  const eng::AudioClip* pistolShot = AudioClips::add("pistolShot", SoundKind::Shot, 0.25f, 900);
  const eng::AudioClip* shotgunShot = AudioClips::add("shotgunShot", SoundKind::Shot, 0.45f, 500);
  // Launchers ride at the height of the gun hand, pointing down the road.
  w->pistolControl = launcher(e, &bike->transform(), "pistolLauncher", {0.25f, 0.95f, 0.5f}, 1, 1, pistolShot);
  w->shotgunControl = launcher(e, &bike->transform(), "shotgunLauncher", {0.25f, 0.95f, 0.6f}, 6, 4, shotgunShot);
  w->rocket = playerRocket(e, m);
  auto* flight = w->rocket->addComponent<missileScript>();
  flight->bike = bike;
  flight->explosionSound = w->explosionSound;

  if (auto* steer = bike->getComponent<tiltControl>()) {
    w->leftBike = steer->leftBike;
    w->rightBike = steer->rightBike;
  }
}

}  // namespace scenes
