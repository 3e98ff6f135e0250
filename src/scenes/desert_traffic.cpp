// The traffic of the race scene, as the level's entry in the roadside table asks: lane cars
// parked along the lanes (each a root with its body, blinkers, glow, headlight flares, wheels
// and the wreck the weapons leave) and the crossroad groups (a side road across the verges, the
// crossing car with its stop detector, the zones that make it brake, and in "opposite" groups
// an oncoming car), dealt onto the junctions at the start.
#include "engine/audio.h"
#include "engine/log.h"
#include "game/profile/profile.h"
#include "game/rider/playerHealthBar.h"
#include "game/world/crossroadTraffic.h"
#include "game/world/laneTraffic.h"
#include "game/levels/levelRules.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/roadside_builders.h"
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

constexpr int kCarLayer = 14;
// The lane each successive lane car parks in (indexes into kLanes): never two in a row alike.
constexpr std::array<int, 8> kLaneOrder{1, 3, 0, 2, 3, 1, 2, 0};
constexpr std::array<Color, 6> kPaints{{{0.85f, 0.12f, 0.1f, 1}, {0.1f, 0.35f, 0.8f, 1},
                                        {0.95f, 0.85f, 0.2f, 1}, {0.92f, 0.92f, 0.9f, 1},
                                        {0.15f, 0.6f, 0.3f, 1}, {0.95f, 0.5f, 0.1f, 1}}};

struct CarLooks {
  Material *glass, *tyre, *rim, *chrome, *amber, *amberGlow, *headlamp, *flare, *tail, *wreck,
      *asphalt, *stopLine;
};

const CarLooks& carLooks() {
  static CarLooks k = [] {
    CarLooks l{};
    l.glass = look("car_glass", {0.12f, 0.16f, 0.22f});
    l.tyre = look("car_tyre", {0.06f, 0.06f, 0.06f});
    l.rim = look("car_rim", {0.7f, 0.7f, 0.72f});
    l.chrome = look("car_chrome", {0.8f, 0.8f, 0.82f});
    l.amber = look("car_blinker", {1, 0.6f, 0.05f}, Color{1, 0.62f, 0.08f});
    l.amberGlow = look("car_blinker_glow", {1, 0.65f, 0.1f, 0.35f}, Color{1, 0.6f, 0.1f}, true);
    l.headlamp = look("car_headlamp", {1, 1, 0.9f}, Color{1, 1, 0.85f});
    l.flare = look("car_flare", {1, 0.97f, 0.8f, 0.3f}, Color{1, 0.95f, 0.75f}, true);
    l.tail = look("car_taillight", {0.85f, 0.05f, 0.05f}, Color{0.9f, 0.08f, 0.05f});
    l.wreck = look("car_wreck", {0.12f, 0.1f, 0.09f});
    l.asphalt = look("crossroad_asphalt", {0.2f, 0.2f, 0.22f});
    l.stopLine = look("crossroad_stop_line", Color::white());
    return l;
  }();
  return k;
}

Material* paint(size_t i) {
  const Color c = kPaints[i % kPaints.size()];
  return look("car_paint_" + std::to_string(i % kPaints.size()), c);
}

struct CarModel {
  GameObject* body;
  std::array<GameObject*, 4> wheels;  // FL, RL, FR, RR
};

// A car model under `parent` whose nose points along local -z (front) and tail along +z.
CarModel carModel(Engine& e, GameObject* parent, const std::string& name, Material* paintMat) {
  const CarLooks& L = carLooks();
  CarModel m{};
  m.body = node(e, name, parent, {0, 0, 0});
  part(e, m.body, "chassis", Mesh::box({1.05f, 0.45f, 2.1f}), paintMat, {0, 0.42f, 0});
  part(e, m.body, "cabin", Mesh::box({0.9f, 0.38f, 1.05f}), paintMat, {0, 0.83f, 0.1f});
  part(e, m.body, "windscreen", Mesh::box({0.84f, 0.3f, 0.04f}), L.glass, {0, 0.83f, -0.44f}, {-18, 0, 0});
  part(e, m.body, "rear window", Mesh::box({0.84f, 0.28f, 0.04f}), L.glass, {0, 0.83f, 0.64f}, {15, 0, 0});
  for (float sx : {-0.455f, 0.455f})
    part(e, m.body, "side window", Mesh::box({0.02f, 0.24f, 0.9f}), L.glass, {sx, 0.85f, 0.1f});
  part(e, m.body, "front bumper", Mesh::box({1.08f, 0.12f, 0.08f}), L.chrome, {0, 0.25f, -1.07f});
  part(e, m.body, "rear bumper", Mesh::box({1.08f, 0.12f, 0.08f}), L.chrome, {0, 0.25f, 1.07f});
  for (float sx : {-0.38f, 0.38f}) {
    part(e, m.body, "headlamp", Mesh::box({0.2f, 0.1f, 0.03f}), L.headlamp, {sx, 0.5f, -1.06f});
    part(e, m.body, "tail light", Mesh::box({0.2f, 0.1f, 0.03f}), L.tail, {sx, 0.5f, 1.06f});
  }
  const std::array<Vec3, 4> at{{{-0.5f, 0.2f, -0.7f}, {-0.5f, 0.2f, 0.7f}, {0.5f, 0.2f, -0.7f}, {0.5f, 0.2f, 0.7f}}};
  const std::array<const char*, 4> names{"WheelFL", "wheelRL", "wheelFR", "wheelRR"};
  for (size_t i = 0; i < 4; ++i) {
    GameObject* w = node(e, names[i], m.body, at[i]);
    part(e, w, "tyre", Mesh::cylinder(0.4f, 0.16f), L.tyre, {0, 0, 0}, {0, 0, 90});
    part(e, w, "rim", Mesh::box({0.17f, 0.22f, 0.06f}), L.rim, {0, 0, 0});  // shows the spin
    m.wheels[i] = w;
  }
  return m;
}

// A blinker: an amber lamp on one rear corner, where the rider behind sees it, and apart its
// glow. Each is one object without children, so switching it costs no more than a flag.
GameObject* blinker(Engine& e, GameObject* body, const char* name, float side) {
  return part(e, body, name, Mesh::box({0.14f, 0.1f, 0.05f}), carLooks().amber, {side, 0.52f, 1.07f});
}
GameObject* blinkerGlow(Engine& e, GameObject* body, const char* name, float side) {
  GameObject* g = part(e, body, name, Mesh::sphere(0.55f), carLooks().amberGlow, {side, 0.52f, 1.12f});
  g->getComponent<eng::MeshRenderer>()->castShadows = false;
  return g;
}

lensFlare* headlightFlare(Engine& e, GameObject* body, float side) {
  GameObject* f = part(e, body, "headlight flare", Mesh::sphere(0.7f), carLooks().flare, {side, 0.5f, -1.15f});
  f->getComponent<eng::MeshRenderer>()->castShadows = false;
  return f->addComponent<lensFlare>();
}

GameObject* wreckModel(Engine& e, GameObject* parent) {
  const CarLooks& L = carLooks();
  GameObject* w = node(e, "wreck", parent, {0, 0, 0});
  part(e, w, "burnt shell", Mesh::box({1.05f, 0.4f, 2.1f}), L.wreck, {0, 0.3f, 0}, {0, 0, 4});
  part(e, w, "burnt cabin", Mesh::box({0.85f, 0.3f, 0.9f}), L.wreck, {0.05f, 0.65f, 0.15f}, {6, 0, 8});
  EmitterLook smoke;
  smoke.color = {0.25f, 0.23f, 0.22f, 0.8f};
  smoke.endColor = {0.4f, 0.4f, 0.4f, 0};
  smoke.rate = 12;
  smoke.lifetime = 2.5f;
  smoke.speed = 1.2f;
  smoke.size = 0.5f;
  smoke.endSize = 1.6f;
  addEmitter(node(e, "wreck smoke", w, {0, 0.9f, 0}, {-90, 0, 0}), smoke);
  w->setActive(false);
  return w;
}

}  // namespace

GameObject* buildLaneCar(Engine& e, int index, float x, float z, GameObject* bike,
                         GameObject* finish, bool laneChanges, int lane) {
  GameObject* root = node(e, "lane car " + std::to_string(index), nullptr, {x, 0, z}, {0, 180, 0});
  drivenBody(root);
  auto* gate = root->addComponent<startMove>();
  gate->finishLine = finish;

  CarModel m = carModel(e, root, "carBody", paint(static_cast<size_t>(index)));
  auto* drive = m.body->addComponent<newLevelCarMove>();
  drive->player = bike;
  drive->WheelFL = m.wheels[0];
  drive->wheelRL = m.wheels[1];
  drive->wheelFR = m.wheels[2];
  drive->wheelRR = m.wheels[3];
  // Local +x is the road's lower-x side on a turned car: that is the "left" blinker.
  drive->leftIndicator = blinker(e, m.body, "leftIndicator", 0.5f);
  drive->rightIndicator = blinker(e, m.body, "rightIndicator", -0.5f);
  drive->leftspotlight = blinkerGlow(e, m.body, "leftspotlight", 0.5f);
  drive->rightspotlight = blinkerGlow(e, m.body, "rightspotlight", -0.5f);
  if (laneChanges) {
    // The first change goes to a neighbouring lane; later ones are drawn every 20 s.
    switch (lane) {
      case 0: drive->moveTowardLane2 = true; break;
      case 1: (index % 2 ? drive->moveTowardLane3 : drive->moveTowardLane1) = true; break;
      case 2: (index % 2 ? drive->moveTowardLane2 : drive->moveTowardLane4) = true; break;
      default: drive->moveTowardLane3 = true; break;
    }
  }
  gate->laser = headlightFlare(e, m.body, 0.38f);
  gate->subtle = headlightFlare(e, m.body, -0.38f);

  // Shorter than the body's reach ahead, so the clearance ray starts outside it.
  GameObject* col = node(e, "laneCar", m.body, {0, 0, 0});
  col->tag = "car";
  col->setLayer(kCarLayer);
  triggerBox(col, {1.1f, 1.0f, 1.9f}, {0, 0.56f, 0});
  col->addComponent<laneChangeCollision>();
  col->addComponent<carCollision>();

  wreckModel(e, root);
  return root;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Crossroads

// White smoke from braking tyres.
EmitterLook tyreSmoke() {
  EmitterLook look;
  look.color = {0.85f, 0.85f, 0.85f, 0.7f};
  look.endColor = {0.9f, 0.9f, 0.9f, 0};
  look.rate = 30;
  look.lifetime = 1.4f;
  look.speed = 1.5f;
  look.spread = 0.8f;
  look.size = 0.4f;
  look.endSize = 1.4f;
  return look;
}

struct CrossCar {
  GameObject* car;
  CarModel model;
};

// A crossing car at `at` in its group, driving along its local -z; its body collider carries
// "chowkCar" and a detector at its nose meets the group's zones.
CrossCar crossCar(Engine& e, GameObject* group, const std::string& name, Vec3 at, float yaw,
                  size_t paintIndex, bool shouldStop, bool twoCars, const eng::AudioClip* engine,
                  const eng::AudioClip* brake, GameObject* smoke) {
  CrossCar c{};
  c.car = node(e, name, group, at, {0, yaw, 0});
  drivenBody(c.car);
  auto* hum = c.car->addComponent<eng::AudioSource>(engine);
  hum->loop = true;
  hum->volume = 0.5f;
  hum->setEnabled(false);
  c.model = carModel(e, c.car, "crossBody", paint(paintIndex));
  GameObject* col = node(e, "crossCar", c.car, {0, 0, 0});
  col->tag = "chowkCar";
  col->setLayer(kCarLayer);
  triggerBox(col, {1.1f, 1.0f, 2.1f}, {0, 0.56f, 0});
  GameObject* detector = node(e, "stop detector", c.car, {0, 0, -1.0f});
  triggerBox(detector, {0.5f, 0.5f, 0.3f}, {0, 0.5f, 0});
  auto* stop = detector->addComponent<carStop>();
  stop->shouldStop = shouldStop;
  stop->twoCars = twoCars;
  stop->brakeSound = brake;
  GameObject* fx = node(e, "tyre smoke", c.car, {0, 0.15f, 0.6f}, {-60, 0, 0});
  addEmitter(fx, tyreSmoke());
  fx->setActive(false);
  stop->smoke = smoke ? smoke : fx;
  return c;
}

void zone(Engine& e, GameObject* group, const char* name, float x, float z) {
  triggerBox(node(e, name, group, {x, 0, z}), {1.5f, 1.5f, 3}, {0, 0.75f, 0});
}

}  // namespace

GameObject* buildCrossroad(Engine& e, int index, bool opposite, bool brakes, const eng::AudioClip* engine,
                           const eng::AudioClip* brake) {
  const CarLooks& L = carLooks();
  GameObject* group = node(e, std::string(opposite ? "opposite crossroad " : "crossroad ") +
                                  std::to_string(index), nullptr, {0, 0, 0});
  // Child 0 of an "opposite" group is the oncoming car it releases.
  if (opposite) {
    CrossCar on = crossCar(e, group, "oncoming car", {10.5f, 0, 2.6f}, 90, static_cast<size_t>(index) + 3,
                           brakes, false, engine, brake, nullptr);
    auto* oc = on.car->addComponent<oppositeCar>();
    for (size_t i = 0; i < 4; ++i) oc->wheels.wheels[i] = on.model.wheels[i];
  }
  CrossCar cross = crossCar(e, group, "crossing car", {-5.5f, 0, -2.6f}, -90, static_cast<size_t>(index),
                            brakes, opposite, engine, brake, nullptr);
  auto* mover = cross.car->addComponent<isMove>();
  for (size_t i = 0; i < 4; ++i) mover->wheels.wheels[i] = cross.model.wheels[i];

  // The side road across both verges, with its stop lines.
  part(e, group, "side road left", Mesh::plane(6.6f, 5.4f), L.asphalt, {-2.7f, 0.016f, 0});
  part(e, group, "side road right", Mesh::plane(6.9f, 5.4f), L.asphalt, {8.55f, 0.016f, 0});
  part(e, group, "stop line left", Mesh::plane(0.15f, 2.6f), L.stopLine, {0.2f, 0.018f, -1.35f});
  part(e, group, "stop line right", Mesh::plane(0.15f, 2.6f), L.stopLine, {5.5f, 0.018f, 1.35f});
  // Wide enough along the crossing that a car covering a unit a frame cannot skip one; a
  // braking car stops with its nose short of the kerb.
  zone(e, group, "carSound", -2.6f, -2.6f);
  zone(e, group, "carStopper", -0.9f, -2.6f);
  if (opposite) {
    zone(e, group, "oppositeCarSound", 7.7f, 2.6f);
    zone(e, group, "oppositeCarStopper", 6.2f, 2.6f);
  }
  return group;
}

namespace {

GameObject* tyreSmokePrefab(Engine& e) {
  GameObject* o = e.createObject("tyre smoke copy");
  addEmitter(o, tyreSmoke());
  return o;
}

}  // namespace

// On the car hunt a lane car is a target: the guns look for its collider by the hurdles' tag,
// and a red lamp on its roof says so.
void markHuntTarget(Engine& e, GameObject* car) {
  eng::Transform* col = car->transform().findDeep("laneCar");
  if (!col) return;
  col->gameObject()->tag = "newLevelHurdle";
  eng::Material* lamp = eng::Resources::material("huntLamp");
  if (!lamp) {
    lamp = eng::Resources::addMaterial("huntLamp", {1, 0.1f, 0.05f});
    lamp->emission = eng::Color{1, 0.15f, 0.05f};
  }
  part(e, col->parent()->gameObject(), "target lamp", Mesh::sphere(0.22f), lamp, {0, 1.15f, -0.1f});
}

void buildDesertTraffic(Engine& e) {
  Engine::BuildScope scope(e);
  const int level = platform::prefs().getInt(profile::key::levels);
  const levels::LevelRules& lt = levels::rules(level);
  if (lt.laneCars == 0 && lt.crossroads == 0) return;

  GameObject* bike = e.findWithTag("Player");
  GameObject* finish = e.findWithTag("Finish");
  if (!bike) eng::logLine("traffic: no bike tagged Player; the cars will stay parked");
  const float finishZ = finish ? finish->transform().position().z : playerHealthBar::finishZ(level);

  int built = 0;
  for (int i = 0; i < lt.laneCars; ++i) {
    const float z = lt.laneCarsFrom + lt.laneCarSpacing * static_cast<float>(i);
    if (z > finishZ - 30) {  // no car parks across the line
      eng::logLine("traffic: lane cars from " + std::to_string(i + 1) + " on would stand past the finish");
      break;
    }
    const int lane = kLaneOrder[static_cast<size_t>(i) % kLaneOrder.size()];
    GameObject* car =
        buildLaneCar(e, built++, kLanes[static_cast<size_t>(lane)], z, bike, finish, lt.laneChanges, lane);
    if (lt.enemies.targetCars) markHuntTarget(e, car);
  }

  if (lt.crossroads > 0) {
    e.registerPrefab("tyreSmoke", tyreSmokePrefab);
    const eng::AudioClip* hum = eng::AudioClips::add("carEngine", eng::SoundKind::EngineHum, 2.0f, 55);
    const eng::AudioClip* screech = eng::AudioClips::add("brakeScreech", eng::SoundKind::Brake, 0.8f, 900);
    GameObject* root = node(e, "crossroads", nullptr, {0, 0, 0});
    auto* deal = root->addComponent<chowkTrafficManagement>();
    for (int i = 0; i < lt.crossroads; ++i) {
      GameObject* g = buildCrossroad(e, i, i % 3 == 2, lt.crossroadBrakes, hum, screech);
      deal->hurdles.push_back(&g->transform());
    }
    if (bike) bike->addComponent<findTarget>()->player = bike;
  }
}

}  // namespace scenes
