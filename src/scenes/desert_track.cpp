// The track content of the race scene, built from data/levels.json: every road variant and
// hurdle set (switched off; hurdleManagement keeps the level's own and destroys the others), the
// five fixed pieces, the ramp roads, roadside scenery and the finish line. Hazards carry a tall
// marker so they read from a distance.
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "game/cameras/PhycamViews.h"
#include "game/rider/playerHealthBar.h"
#include "game/world/Hit.h"
#include "game/world/barrierFlew.h"
#include "game/world/brokenCrate.h"
#include "game/world/desertTrack.h"
#include "scenes/desert_player.h"
#include "game/world/hideit.h"
#include "game/world/hurdleManagement.h"
#include "game/world/hurdleflew.h"
#include "game/world/position_ramp.h"
#include "game/world/rampManagment.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/level_content.h"
#include "scenes/track_pieces.h"
#include "game/profile/profile.h"

#include <string>

namespace scenes {

namespace {

using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Mesh;
using eng::Vec3;

// The moving traffic sets the same number on its car colliders, so a change here must be made
// there too, or the wrecks end up on a layer of their own.
constexpr int kCarLayer = 14;
// The verges and edge lines are drawn between these two z values as single strips: 900 - (-1000) =
// 1900 long, centred on z = -50.
constexpr float kRoadStart = -1000;
constexpr float kRoadEnd = 900;
// Colliders stand clear of the road's surface (and its contact margin) so a resting piece
// makes no contact pairs with the ground.
constexpr float kLift = 0.06f;

// The name is the key. When a material of that name exists it is returned as it is, and the
// colour, texture and glow passed in are ignored. Two looks that should differ therefore need
// different names.
eng::Material* material(const std::string& name, Color c, eng::Texture* tex = nullptr,
                        std::optional<Color> glow = {}) {
  if (eng::Material* m = eng::Resources::material(name)) return m;
  eng::Material* m = eng::Resources::addMaterial(name, c, tex);
  m->emission = glow;
  return m;
}

// The shared look of the track pieces, made once per process.
struct Looks {
  // A field added here must also be filled in looks(). The struct there starts zeroed, so a
  // forgotten entry stays a null pointer.
  eng::Material *hazard, *concrete, *wood, *crateWood, *drum, *drumBand, *cone, *coneBand,
      *warning, *beacon, *amber, *mineBody, *mineLight, *burst, *ramp, *chevron, *metal,
      *carPaint, *glass, *tumbleweed, *signBoard, *checker, *white;
};

// The set is built on the first call and kept in a static, so later calls cost nothing. The
// pointers are never refreshed, so the materials must stay registered for as long as pieces are
// being built.
const Looks& looks() {
  static Looks l = [] {
    Looks k{};
    k.hazard = material("track_hazard", Color::white(),
                        eng::Resources::stripes("tex_hazard_redwhite", {0.85f, 0.1f, 0.08f}, Color::white(), 6));
    k.concrete = material("track_concrete", {0.72f, 0.71f, 0.68f});
    k.wood = material("track_wood", {0.55f, 0.38f, 0.2f});
    k.crateWood = material("track_crate", Color::white(),
                           eng::Resources::checker("tex_crate", {0.62f, 0.44f, 0.22f}, {0.5f, 0.34f, 0.16f}, 4));
    k.drum = material("track_drum", {0.12f, 0.26f, 0.6f});
    k.drumBand = material("track_drum_band", {0.95f, 0.8f, 0.1f});
    k.cone = material("track_cone", {1.0f, 0.45f, 0.05f});
    k.coneBand = material("track_cone_band", Color::white(), nullptr, Color{0.9f, 0.9f, 0.9f});
    k.warning = material("track_warning", Color::white(),
                         eng::Resources::stripes("tex_hazard_yellowblack", {0.98f, 0.82f, 0.05f}, {0.08f, 0.08f, 0.08f}, 8));
    k.beacon = material("track_beacon", {1, 0.2f, 0.05f}, nullptr, Color{1, 0.3f, 0.05f});
    k.amber = material("track_amber", {1, 0.7f, 0.1f}, nullptr, Color{1, 0.75f, 0.15f});
    k.mineBody = material("track_mine", {0.22f, 0.27f, 0.16f});
    k.mineLight = material("track_mine_light", {1, 0.05f, 0.05f}, nullptr, Color{1, 0.1f, 0.05f});
    k.burst = material("track_burst", {1, 0.55f, 0.1f}, nullptr, Color{1, 0.6f, 0.15f});
    k.ramp = material("track_ramp", Color::white(),
                      eng::Resources::stripes("tex_ramp", {0.35f, 0.35f, 0.38f}, {0.25f, 0.25f, 0.28f}, 8, 64, true));
    k.chevron = material("track_chevron", {1, 0.85f, 0.1f}, nullptr, Color{1, 0.85f, 0.2f});
    k.metal = material("track_metal", {0.45f, 0.45f, 0.48f});
    k.carPaint = material("track_wreck_paint", {0.45f, 0.2f, 0.12f});
    k.glass = material("track_wreck_glass", {0.15f, 0.18f, 0.2f});
    k.tumbleweed = material("track_tumbleweed", {0.6f, 0.48f, 0.3f});
    k.signBoard = material("track_sign", {0.15f, 0.45f, 0.2f});
    k.checker = material("track_finish", Color::white(),
                         eng::Resources::checker("tex_finish", Color::white(), Color::black(), 8));
    k.white = material("track_white", Color::white());
    return k;
  }();
  return l;
}

// With a null parent the object becomes a root, and `local` is then its world position.
GameObject* make(Engine& e, const std::string& name, GameObject* parent, Vec3 local) {
  GameObject* o = e.createObject(name, parent ? &parent->transform() : nullptr);
  o->transform().setLocalPosition(local);
  return o;
}

// A purely visual part.
GameObject* part(Engine& e, GameObject* parent, const char* name, Mesh mesh, eng::Material* m,
                 Vec3 local, Vec3 euler = {0, 0, 0}) {
  GameObject* o = make(e, name, parent, local);
  if (euler != Vec3{0, 0, 0}) o->transform().setLocalEulerAngles(euler);
  o->addComponent<eng::MeshRenderer>(mesh, m);
  return o;
}

// `center` is relative to the object's origin, which the pieces here keep at ground level. Callers
// therefore pass half the height plus kLift, so that the box stands on the road rather than
// straddling it.
eng::BoxCollider* box(GameObject* o, Vec3 size, Vec3 center, bool trigger) {
  auto* c = o->addComponent<eng::BoxCollider>();
  c->setSize(size);
  c->setCenter(center);
  c->setTrigger(trigger);
  return c;
}

// Still until something sets it free.
eng::RigidBody* restingBody(GameObject* o, float mass) {
  // While the body is kinematic, forces don't move it and its mass has no effect. The mass counts
  // once the component that reacts to the hit turns kinematic off.
  auto* b = o->addComponent<eng::RigidBody>();
  b->setMass(mass);
  b->setKinematic(true);
  b->setUseGravity(false);
  return b;
}

// A thin pole with a glowing lamp above a hazard, visible from far down the road.
void marker(Engine& e, GameObject* o, float height, eng::Material* lamp) {
  // Pole and lamp are children of the hazard, so they move with it when it is shoved or thrown.
  // They have no colliders, and the pole's height doesn't change what can be hit.
  part(e, o, "marker pole", Mesh::cylinder(0.04f, height), looks().metal, {0, height * 0.5f, 0});
  part(e, o, "marker lamp", Mesh::sphere(0.18f), lamp, {0, height + 0.06f, 0});
}

// A fatal road block: a trigger tagged "newLevelHurdle" that flies off when hit.
GameObject* fatalHurdle(Engine& e, const std::string& name, GameObject* parent, Vec3 at, Vec3 size) {
  GameObject* o = make(e, name, parent, at);
  o->tag = "newLevelHurdle";
  // `size` is the full extent of the collider, and the caller adds the visible parts itself. For a
  // block 0.8 tall the centre is at 0.4 + 0.06 = 0.46, so the trigger spans 0.06 to 0.86 above the
  // ground.
  box(o, size, {0, size.y * 0.5f + kLift, 0}, true);
  restingBody(o, 20);
  o->addComponent<hurdleflew>();
  marker(e, o, 2.4f, looks().beacon);
  return o;
}

// The ramp climbs towards +z: its low edge is at local z = -1.6 and its lip, 0.55 high, at z =
// +1.6. The origin is the middle of the base, so `at` must lie at road level.
GameObject* buildRamp(Engine& e, const std::string& name, GameObject* parent, Vec3 at) {
  const Vec3 size{1.2f, 0.55f, 3.2f};
  GameObject* o = make(e, name, parent, at);
  o->addComponent<eng::MeshRenderer>(Mesh::wedge(size), looks().ramp);
  float hx = size.x / 2, hz = size.z / 2;
  // Six points describe the wedge: four base corners and two top corners at the far end. Nothing
  // is raised at -hz, so the bike meets a slope there and not a step. The points come from `size`,
  // which keeps the collider in line with the mesh.
  o->addComponent<eng::ConvexCollider>()->setPoints({{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz},
                                                     {hx, 0, hz}, {-hx, size.y, hz}, {hx, size.y, hz}});
  o->addComponent<position_ramp>();
  // The trigger covers the foot of the slope. Its centre is at -1.6 + 0.3 = -1.3 and it is 0.6
  // deep, so it reaches from z = -1.6 to -1.0.
  GameObject* entry = make(e, "rampStart", o, {0, 0, -hz + 0.3f});
  entry->tag = "rampStart";
  box(entry, {size.x, 0.6f, 0.6f}, {0, 0.3f, 0}, true);
  // Yellow edges and flags at the lip so the ramp is seen early.
  for (float sx : {-hx, hx}) {
    // The tilt is the slope's own angle, atan(0.55 / 3.2), or about 9.8 degrees. It is written as
    // a number, so a change to the ramp's height or length needs a new angle here, or the edges
    // will leave the surface.
    part(e, o, "ramp edge", Mesh::box({0.06f, 0.06f, size.z}), looks().chevron,
         {sx, size.y * 0.5f + 0.03f, 0}, {-9.8f, 0, 0});
    // The pole stands on the lip: 1.6 tall and centred 0.8 above it, it runs from y = 0.55 to
    // 2.15. The flag, centred at 2.0 and 0.3 high, ends level with its top.
    part(e, o, "ramp flag pole", Mesh::cylinder(0.04f, 1.6f), looks().metal, {sx, size.y + 0.8f, hz});
    part(e, o, "ramp flag", Mesh::box({0.02f, 0.3f, 0.45f}), looks().chevron, {sx, size.y + 1.45f, hz - 0.22f});
  }
  return o;
}

// The returned group holds two siblings, the hidden burst and the mine itself. As the burst is not
// a child of the mine, hiding the mine doesn't hide the burst, and shoving the mine doesn't carry
// the burst along.
GameObject* buildMine(Engine& e, const std::string& name, GameObject* parent, Vec3 at, bool small) {
  GameObject* group = make(e, name, parent, at);
  GameObject* burst = make(e, "burst", group, {0, 0.3f, 0});
  scenes::EmitterLook blast;
  blast.kind = "explosion";
  blast.color = {1, 0.6f, 0.15f, 1};
  blast.endColor = {0.3f, 0.3f, 0.3f, 0};
  blast.looping = false;
  blast.duration = 0.4f;
  blast.rate = 120;
  blast.speed = 4;
  blast.spread = 1;
  blast.size = 0.5f;
  blast.endSize = 1.5f;
  scenes::addEmitter(burst, blast);
  part(e, burst, "fireball", Mesh::sphere(small ? 1.0f : 1.8f), looks().burst, {0, 0.3f, 0});
  // The fireball is a child of the burst, so this one flag hides both it and the emitter, and
  // switching it back on shows both.
  burst->setActive(false);

  float d = small ? 0.35f : 0.55f;
  // The tag, not the object's name or size, separates the two kinds for code that looks at tags,
  // so it has to follow `small` just as the dimensions do.
  GameObject* mine = make(e, small ? "small mine" : "landmine", group, {0, 0, 0});
  mine->tag = small ? "smallMine" : "Mine";
  // Taller than it looks so the bike's body meets it; light and held at its height so the bike
  // shoves it aside rather than stopping on it.
  box(mine, {d + 0.1f, 0.6f, d + 0.1f}, {0, 0.3f + kLift, 0}, false);
  auto* body = mine->addComponent<eng::RigidBody>();
  body->setMass(2);
  // The collider floats just clear of the road, with gravity off and its height frozen, so there
  // is no ground friction. The drag is what brings a shoved mine to rest.
  body->setDrag(4);
  body->setUseGravity(false);
  body->setConstraints(eng::kFreezePositionY | eng::kFreezeRotation);
  part(e, mine, "mine body", Mesh::cylinder(d, 0.12f), looks().mineBody, {0, 0.06f, 0});
  part(e, mine, "mine light", Mesh::sphere(small ? 0.1f : 0.14f), looks().mineLight, {0, 0.14f, 0});
  marker(e, mine, small ? 1.2f : 1.8f, looks().mineLight);
  return group;
}

GameObject* buildDebris(Engine& e, const std::string& name, GameObject* parent, Vec3 at) {
  GameObject* o = make(e, name, parent, {at.x, at.y + 0.3f, at.z});
  o->addComponent<hideit>();
  // Two layers of three pieces, varied by index. For i = 4 the size is 0.22 + 0.04 = 0.26, and the
  // position is x = 0, y = 0.15 (the integer division 4 / 3 gives 1) and z = 0.
  for (int i = 0; i < 6; ++i) {
    float s = 0.22f + 0.04f * static_cast<float>(i % 3);
    GameObject* f = part(e, o, "crate fragment", Mesh::box({s, s * 0.5f, s * 1.4f}), looks().crateWood,
                         {0.3f * static_cast<float>(i % 3) - 0.3f, 0.15f * static_cast<float>(i / 3),
                          0.3f * static_cast<float>(i % 2)});
    box(f, {s, s * 0.5f, s * 1.4f}, {0, 0, 0}, false);
    // Fragments don't go through restingBody, so they are not held still like the hurdles. Their
    // colliders are solid and match the meshes, which lets them pile up and scatter.
    f->addComponent<eng::RigidBody>()->setMass(0.5f);
    f->addComponent<brokenCrate>();
  }
  return o;
}

// A prop the bike knocks over: a trigger until it is set free.
GameObject* knockable(Engine& e, const std::string& name, GameObject* parent, Vec3 at, bool sign) {
  // Serves both the track pieces and the roadside rows. The two props differ in parts and trigger
  // size but share the light body and the Hit component, so a change below the branches affects
  // both.
  GameObject* o = make(e, name, parent, at);
  if (sign) {
    part(e, o, "sign post", Mesh::cylinder(0.06f, 1.4f), looks().wood, {0, 0.7f, 0});
    part(e, o, "sign board", Mesh::box({0.7f, 0.4f, 0.04f}), looks().signBoard, {0, 1.25f, 0});
    box(o, {0.7f, 1.45f, 0.2f}, {0, 0.72f + kLift, 0}, true);
  } else {
    part(e, o, "weed", Mesh::sphere(0.6f), looks().tumbleweed, {0, 0.3f, 0});
    box(o, {0.5f, 0.6f, 0.5f}, {0, 0.3f + kLift, 0}, true);
  }
  restingBody(o, 0.5f);
  o->addComponent<Hit>();
  return o;
}

}  // namespace

// One track piece of the given kind at a local position under `parent` (or at the root).
GameObject* buildTrackPiece(Engine& e, const TrackPiece& p, GameObject* parent, const std::string& name) {
  // Coordinates are relative to `parent`, so the same piece data can stand in a hurdle set that
  // has its own z offset, or at the root in world space. The returned object is the top of the
  // piece; for a wreck or a mine that is the group, not the part with the collider.
  const Looks& L = looks();
  Vec3 at{p.x, p.y, p.z};
  if (p.kind == "block") {
    GameObject* o = fatalHurdle(e, name, parent, at, {0.9f, 0.8f, 0.5f});
    part(e, o, "block", Mesh::box({0.9f, 0.8f, 0.5f}), L.hazard, {0, 0.4f, 0});
    return o;
  }
  if (p.kind == "drums") {
    GameObject* o = fatalHurdle(e, name, parent, at, {1.1f, 0.9f, 0.55f});
    // The bands are slightly wider than the drums so that they show outside them. Each pair spans
    // 0.28 + 0.27 = 0.55 to either side, which is exactly the trigger's width of 1.1.
    for (float dx : {-0.28f, 0.28f}) {
      part(e, o, "drum", Mesh::cylinder(0.52f, 0.9f), L.drum, {dx, 0.45f, 0});
      part(e, o, "drum band", Mesh::cylinder(0.54f, 0.12f), L.drumBand, {dx, 0.6f, 0});
    }
    return o;
  }
  if (p.kind == "sawhorse") {
    GameObject* o = fatalHurdle(e, name, parent, at, {1.1f, 0.95f, 0.35f});
    part(e, o, "board", Mesh::box({1.1f, 0.28f, 0.06f}), L.warning, {0, 0.75f, 0});
    part(e, o, "board", Mesh::box({1.1f, 0.2f, 0.06f}), L.warning, {0, 0.35f, 0});
    for (float dx : {-0.45f, 0.45f}) part(e, o, "leg", Mesh::box({0.06f, 0.95f, 0.3f}), L.wood, {dx, 0.47f, 0});
    return o;
  }
  if (p.kind == "crate") {
    GameObject* o = fatalHurdle(e, name, parent, at, {0.9f, 1.3f, 0.8f});
    part(e, o, "crate", Mesh::box({0.8f, 0.7f, 0.8f}), L.crateWood, {-0.05f, 0.35f, 0});
    // The upper crate sits on the lower one, whose top is at 0.7: 0.98 - 0.275 = 0.705. The 1.3
    // tall trigger covers the whole stack, so moving this crate means resizing it.
    part(e, o, "crate", Mesh::box({0.55f, 0.55f, 0.55f}), L.crateWood, {0.1f, 0.98f, 0}, {0, 20, 0});
    return o;
  }
  if (p.kind == "wreck") {
    // The group is what a car hit pushes back; the body on the car layer is the hazard.
    GameObject* group = make(e, name, parent, at);
    GameObject* car = make(e, "wreck car", group, {0, 0, 0});
    // This is the tag the lane cars' colliders carry, so code that goes by it takes the wreck for
    // a car and not for a hurdle. The wreck gets neither a rigid body nor hurdleflew.
    car->tag = "car";
    car->setLayer(kCarLayer);
    box(car, {1.1f, 1.0f, 2.3f}, {0, 0.5f + kLift, 0}, true);
    // The 8 degree twist is on the visible parts alone; the trigger stays square to the road.
    part(e, car, "car body", Mesh::box({1.1f, 0.5f, 2.3f}), L.carPaint, {0, 0.4f, 0}, {0, 8, 0});
    part(e, car, "car cabin", Mesh::box({0.95f, 0.4f, 1.1f}), L.glass, {0, 0.85f, -0.1f}, {0, 8, 0});
    // A cylinder stands upright by default, so it is turned 90 degrees about z to lay the axle
    // across the car.
    for (float dx : {-0.5f, 0.5f})
      for (float dz : {-0.75f, 0.75f})
        part(e, car, "wheel", Mesh::cylinder(0.45f, 0.2f), L.metal, {dx, 0.2f, dz}, {0, 0, 90});
    marker(e, car, 2.6f, L.beacon);
    return group;
  }
  if (p.kind == "cone") {
    // Built by hand rather than through fatalHurdle, because a cone flies off in the same way but
    // must not carry the "newLevelHurdle" tag. It gets no marker either.
    GameObject* o = make(e, name, parent, at);
    box(o, {0.4f, 0.7f, 0.4f}, {0, 0.35f + kLift, 0}, true);
    restingBody(o, 1);
    o->addComponent<hurdleflew>();
    part(e, o, "cone", Mesh::cylinder(0.3f, 0.7f), L.cone, {0, 0.35f, 0});
    part(e, o, "cone band", Mesh::cylinder(0.32f, 0.1f), L.coneBand, {0, 0.45f, 0});
    part(e, o, "cone foot", Mesh::box({0.45f, 0.05f, 0.45f}), L.cone, {0, 0.025f, 0});
    return o;
  }
  if (p.kind == "barrier") {
    // The bike's contact rule knows a flown barrier by this name.
    GameObject* o = make(e, "barrier hurdle", parent, at);
    // Unlike the triggers of the other hurdles this collider is solid, so the bike makes real
    // contact with it. The `name` argument is not used for this kind, so barriers can't be told
    // apart by name.
    box(o, {1.4f, 1.0f, 0.3f}, {0, 0.5f + kLift, 0}, false);
    restingBody(o, 15);
    o->addComponent<barrierFlew>();
    part(e, o, "barrier board", Mesh::box({1.4f, 0.35f, 0.08f}), L.warning, {0, 0.8f, 0});
    for (float dx : {-0.6f, 0.6f}) part(e, o, "barrier leg", Mesh::box({0.08f, 0.8f, 0.3f}), L.white, {dx, 0.4f, 0});
    marker(e, o, 1.8f, L.amber);
    return o;
  }
  if (p.kind == "mine" || p.kind == "smallMine") return buildMine(e, name, parent, at, p.kind == "smallMine");
  if (p.kind == "ramp") return buildRamp(e, name, parent, at);
  if (p.kind == "debris") return buildDebris(e, name, parent, at);
  if (p.kind == "tumbleweed" || p.kind == "signpost") return knockable(e, name, parent, at, p.kind == "signpost");
  // An unknown kind still yields an object, though an empty one. Callers take the result's
  // transform without a null check, so a new kind must also return a valid object.
  eng::logLine("track: unknown piece kind " + p.kind);
  return make(e, name, parent, at);
}

namespace {

GameObject* scenery(Engine& e, const std::string& kind, GameObject* parent, Vec3 at, int n) {
  // Signs leave before hideit is added and before the variety is worked out: they are live props
  // with a trigger, while the rest of the scenery has no colliders.
  if (kind == "signpost") return knockable(e, "roadside sign", parent, at, true);
  const Looks& L = looks();
  GameObject* o = make(e, kind, parent, at);
  o->addComponent<hideit>();
  // Runs through 0, 0.1, 0.2, 0.3, 0.4 and starts again. With n = 3 a cactus trunk is 2.2 + 1.2 =
  // 3.4 tall and centred at 1.1 + 0.6 = 1.7. The centre grows by half as much as the height, which
  // keeps the foot on the ground.
  float v = static_cast<float>(n % 5) * 0.1f;  // a little variety along a row
  if (kind == "cactus") {
    eng::Material* m = material("scenery_cactus", {0.25f, 0.5f, 0.2f});
    part(e, o, "trunk", Mesh::capsule(0.35f, 2.2f + v * 4), m, {0, 1.1f + v * 2, 0});
    part(e, o, "arm", Mesh::capsule(0.22f, 0.9f), m, {0.3f, 1.4f, 0}, {0, 0, -35});
  } else if (kind == "dune") {
    // The sphere is centred at ground level, so its lower half is buried and the upper half makes
    // the dune. The scale on the parent gives widths from 14 to 22 and heights from 3 to 5.4.
    part(e, o, "dune", Mesh::sphere(1), material("scenery_dune", {0.88f, 0.74f, 0.48f}), {0, 0, 0});
    o->transform().setLocalScale({14 + v * 20, 3 + v * 6, 22});
  } else if (kind == "pillar") {
    eng::Material* m = material("scenery_rock", {0.66f, 0.32f, 0.2f});
    // Heights go from 7 to 13, with the centre at half of that. The turn is 150 * v, so neighbours
    // along a row stand at 0, 15, 30, 45 and 60 degrees.
    part(e, o, "pillar", Mesh::box({2.5f, 7 + v * 15, 2.5f}), m, {0, 3.5f + v * 7.5f, 0}, {0, 15 * v * 10, 0});
  } else if (kind == "boulder") {
    part(e, o, "boulder", Mesh::sphere(1.2f + v), material("scenery_boulder", {0.58f, 0.34f, 0.25f}), {0, 0.4f, 0});
  } else if (kind == "palm") {
    // The lean goes from 6 degrees through 0 to -2 as v grows. The crown's place is fixed, so a
    // much stronger lean would part it from the trunk.
    part(e, o, "trunk", Mesh::cylinder(0.25f, 4.5f), material("scenery_palm_trunk", {0.5f, 0.38f, 0.25f}),
         {0, 2.25f, 0}, {0, 0, 6 - v * 20});
    part(e, o, "crown", Mesh::sphere(2.2f), material("scenery_palm_leaves", {0.2f, 0.55f, 0.22f}), {0.3f, 4.6f, 0});
  } else if (kind == "hut") {
    part(e, o, "walls", Mesh::box({4, 2.5f, 4}), material("scenery_adobe", {0.82f, 0.66f, 0.48f}), {0, 1.25f, 0});
    part(e, o, "roof", Mesh::box({4.4f, 0.3f, 4.4f}), L.wood, {0, 2.65f, 0});
  } else if (kind == "pole") {
    part(e, o, "pole", Mesh::cylinder(0.18f, 6), L.wood, {0, 3, 0});
    part(e, o, "crossbar", Mesh::box({1.6f, 0.12f, 0.12f}), L.wood, {0, 5.6f, 0});
  } else if (kind == "billboard") {
    part(e, o, "board", Mesh::box({6, 3, 0.2f}), material("scenery_billboard", {0.9f, 0.3f, 0.15f}),
         {0, 4.5f, 0}, {0, -20, 0});
    part(e, o, "post", Mesh::box({0.3f, 3, 0.3f}), L.metal, {0, 1.5f, 0});
  } else if (kind == "fence") {
    part(e, o, "fence post", Mesh::box({0.1f, 1, 0.1f}), L.wood, {0, 0.5f, 0});
    // The rail starts at its own post and runs 12 units towards +z, so a row with a step of 12
    // makes an unbroken fence. Its last rail reaches 12 past the last post.
    part(e, o, "fence rail", Mesh::box({0.05f, 0.08f, 12}), L.wood, {0, 0.8f, 6});
  }
  return o;
}

void buildRoadVariant(Engine& e, const RoadVariant& v, int index, GameObject* parent,
                      std::vector<GameObject*>& out) {
  GameObject* root = make(e, "road variant " + std::to_string(index) + " " + v.name, parent, {0, 0, 0});
  // Switched off before its contents are added, so that variants don't show on top of one another.
  // Its place in `out` follows the order of the level data.
  root->setActive(false);
  out.push_back(root);
  const float length = kRoadEnd - kRoadStart, mid = (kRoadEnd + kRoadStart) / 2;
  // The variant's name is part of the material's key. Variants sharing a name would also share the
  // colours of whichever was built first.
  eng::Material* verge = material("verge_" + v.name, v.verge);
  eng::Material* kerb = material("kerb_" + v.name, v.kerb);
  // The strips leave the road free between x = 0.5 and 5.2. Heights are stacked a hair apart to
  // stop flicker: verges at 0.012, edge lines at 0.014, then the crossroads' asphalt at 0.016 and
  // stop lines at 0.018. A new flat layer needs a height of its own.
  part(e, root, "verge left", Mesh::plane(4, length), verge, {-1.5f, 0.012f, mid});
  part(e, root, "verge right", Mesh::plane(4, length), verge, {7.2f, 0.012f, mid});
  part(e, root, "edge line left", Mesh::plane(0.12f, length), kerb, {kRoadLeftEdge, 0.014f, mid});
  part(e, root, "edge line right", Mesh::plane(0.12f, length), kerb, {kRoadRightEdge, 0.014f, mid});

  GameObject* props = make(e, "scenery", root, {0, 0, 0});
  int n = 0;
  // `step` must be above zero or the z loop never ends. From 0 to 30 with a step of 12, props
  // stand at z = 0, 12 and 24. The counter n goes up once per z step and carries on into the next
  // row, so props side by side at one z look alike.
  for (const PropRow& row : v.rows)
    for (float z = row.from; z <= row.to; z += row.step, ++n)
      for (float x : row.xs) scenery(e, row.kind, props, {x, 0, z}, n);
  // These hang under the variant, so they appear and vanish with it, unlike the hurdle sets.
  for (size_t i = 0; i < v.onRoad.size(); ++i)
    buildTrackPiece(e, v.onRoad[i], props, v.onRoad[i].kind + " " + std::to_string(i));

  if (v.rampRoad) {
    // The ramps stand under a root of their own: the bike recognises a ramp by its root's name.
    GameObject* ramps = make(e, "Ramp road " + v.name, nullptr, {0, 0, v.rampRoadZ});
    // As a root it doesn't follow the variant's active flag, so it has to be switched off by
    // itself. rampManagment, on the variant's root, is given the reference to it.
    ramps->setActive(false);
    auto* rm = root->addComponent<rampManagment>();
    rm->hurdlesParent = ramps;
    for (size_t i = 0; i < v.ramps.size(); ++i) {
      // Works on a copy and forces the kind, so entries in the ramp list are built as ramps
      // whatever kind they state. Their z counts from rampRoadZ.
      TrackPiece p = v.ramps[i];
      p.kind = "ramp";
      rm->hurdles.push_back(&buildTrackPiece(e, p, ramps, "Ramp " + std::to_string(i))->transform());
    }
  }
}

GameObject* buildFinish(Engine& e) {
  const Looks& L = looks();
  int level = platform::prefs().getInt(profile::key::levels);
  // x = 2.85 is the middle of the road between the verges, (0.5 + 5.2) / 2. The traffic finds this
  // object by its tag and reads its z to decide where lane cars must end, so the track should be
  // built before the traffic.
  GameObject* f = make(e, "finishLine", nullptr, {2.85f, -0.075f, playerHealthBar::finishZ(level)});
  f->tag = "Finish";
  box(f, {5.2f, 4, 1}, {0, 2, 0}, true);
  // Local 0.09 on a root at -0.075 puts the stripe at 0.015, just above the edge lines at 0.014.
  part(e, f, "finish stripe", Mesh::plane(4.6f, 1.2f), L.checker, {0, 0.09f, 0});
  for (float dx : {-2.6f, 2.6f}) part(e, f, "finish post", Mesh::box({0.25f, 4.2f, 0.25f}), L.white, {dx, 2.1f, 0});
  part(e, f, "finish banner", Mesh::box({5.4f, 0.7f, 0.1f}), L.checker, {0, 4.0f, 0});
  part(e, f, "finish lamp", Mesh::sphere(0.35f), L.amber, {-2.6f, 4.45f, 0});
  part(e, f, "finish lamp", Mesh::sphere(0.35f), L.amber, {2.6f, 4.45f, 0});
  return f;
}

}  // namespace

// The bike must already exist, since it is looked up by tag and given the references that end the
// race. The finish comes first because it depends on the saved level number and not on the level
// content.
void buildDesertTrack(Engine& e) {
  Engine::BuildScope scope(e);
  GameObject* finish = buildFinish(e);
  GameObject* bike = e.findWithTag("Player");
  if (bike) {
    auto* dt = bike->getComponent<desertTrack>();
    // An existing component is reused, so the bike doesn't end up with two of them reacting to the
    // same finish.
    if (!dt) dt = bike->addComponent<desertTrack>();
    dt->levelClearObject = finish;
    dt->mainCamera = e.findObjectOfType<PhycamViews>(true);
  } else {
    eng::logLine("track: no bike tagged Player; the finish will not end the race");
  }

  // Without level content the scene still has its finish line, wired to the bike, but no track
  // root and no hurdleManagement.
  const LevelContent* content = levelContent();
  if (!content) return;

  GameObject* root = make(e, "track", nullptr, {0, 0, 0});
  auto* hm = root->addComponent<hurdleManagement>();
  // Null when no bike was found; the track is built all the same.
  hm->player = bike;

  for (size_t i = 0; i < content->roadVariants.size(); ++i)
    buildRoadVariant(e, content->roadVariants[i], static_cast<int>(i), root, hm->tracks);

  for (size_t i = 0; i < content->hurdleSets.size(); ++i) {
    const HurdleSet& s = content->hurdleSets[i];
    // The set's z is an offset for its pieces: a hurdle at z = 15 in a set at z = 200 stands at
    // 215. The order in TotalHurdles is that of the level data.
    GameObject* set = make(e, "hurdle set " + std::to_string(i), root, {0, 0, s.z});
    set->setActive(false);
    hm->TotalHurdles.push_back(set);
    for (size_t k = 0; k < s.hurdles.size(); ++k)
      buildTrackPiece(e, s.hurdles[k], set, s.hurdles[k].kind + " " + std::to_string(k));
  }

  // The fixed pieces are roots: ramps among them must be recognised by their root's name.
  for (size_t i = 0; i < content->fixedPieces.size(); ++i) {
    // These pieces are left active, unlike the variants and sets. The "Ramp" prefix goes to ramps
    // alone, giving names such as "Ramp piece 2 ramp" and "piece 0 block", so it must not be put
    // on other kinds.
    const TrackPiece& p = content->fixedPieces[i];
    std::string name = (p.kind == "ramp" ? "Ramp piece " : "piece ") + std::to_string(i) + " " + p.kind;
    hm->hurdles.push_back(&buildTrackPiece(e, p, nullptr, name)->transform());
  }
}

}  // namespace scenes
