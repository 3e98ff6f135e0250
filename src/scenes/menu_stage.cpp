#include "scenes/menu_stage.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "game/cameras/cameraMove.h"
#include "game/cameras/holdSideView.h"
#include "game/cameras/showcase.h"
#include "game/menus/storeBtnHandlers.h"
#include "scenes/desert_player.h"

#include <string>

namespace scenes {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Mesh;
using eng::Resources;
using eng::Transform;
using eng::Vec3;

GameObject* node(eng::Engine& e, std::string name, Transform* parent, Vec3 pos, Vec3 euler = {}) {
  GameObject* o = e.createObject(std::move(name), parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalEulerAngles(euler);
  return o;
}

GameObject* part(eng::Engine& e, std::string name, Transform* parent, Vec3 pos, Mesh mesh,
                 eng::Material* mat, Vec3 euler = {}) {
  GameObject* o = node(e, std::move(name), parent, pos, euler);
  o->addComponent<eng::MeshRenderer>(mesh, mat);
  return o;
}

eng::Material* mat(const std::string& name, Color c, eng::Texture* tex = nullptr) {
  return Resources::addMaterial(name, c, tex);
}

void light(eng::Engine& e, Vec3 euler, Color ambient, Color sky) {
  GameObject* sun = node(e, "Sun", nullptr, {0, 10, 0}, euler);
  auto* l = sun->addComponent<eng::Light>();
  l->color = {1.0f, 0.96f, 0.9f, 1};
  l->intensity = 1.05f;
  auto& rs = eng::RenderSettings::current();
  rs = eng::RenderSettings{};
  rs.ambient = ambient;
  rs.sky = sky;
}

eng::Camera* camera(GameObject* o, float fov) {
  o->tag = "MainCamera";
  auto* c = o->addComponent<eng::Camera>();
  c->fieldOfView = fov;
  c->nearClip = 0.05f;
  c->farClip = 200;
  c->background = eng::RenderSettings::current().sky;
  return c;
}

// The showroom bike's engine ticking over, and its wheels spinning on the rollers.
void showroomMotion(GameObject* bikeRoot, const ShowroomBike& s) {
  const eng::AudioClip* idle = eng::AudioClips::add("showroomIdle", eng::SoundKind::EngineHum, 2.0f, 45);
  auto* a = bikeRoot->addComponent<eng::AudioSource>(idle);
  a->loop = true;
  a->volume = 0.15f;
  auto* m = bikeRoot->addComponent<menuBike2>();
  m->childplayer = s.rider;
  m->wheelFL = s.frontWheel;
  m->wheelRL = s.rearWheel;
  m->race = "idle";
}

}  // namespace

GarageStage buildGarageStage(eng::Engine& e) {
  GarageStage g{};
  light(e, {50, -30, 0}, {0.5f, 0.5f, 0.55f, 1}, {0.12f, 0.12f, 0.15f, 1});

  // The workshop: a concrete floor, back wall with a stripe, two turntables under spotlights.
  GameObject* room = e.createObject("garageRoom");
  Transform* r = &room->transform();
  eng::Texture* floorTex = Resources::checker("tex_garageFloor", {0.42f, 0.42f, 0.44f, 1}, {0.36f, 0.36f, 0.38f, 1}, 8);
  eng::Material* floor = mat("garageFloor", Color::white(), floorTex);
  floor->textureScale = {6, 6};
  part(e, "floor", r, {0, 0, 0}, Mesh::plane(30, 30), floor);
  eng::Material* wall = mat("garageWall", {0.25f, 0.27f, 0.31f, 1});
  part(e, "backWall", r, {0, 3, 6}, Mesh::box({30, 6, 0.2f}), wall);
  part(e, "leftWall", r, {-8, 3, 0}, Mesh::box({0.2f, 6, 30}), wall);
  part(e, "rightWall", r, {8, 3, 0}, Mesh::box({0.2f, 6, 30}), wall);
  eng::Material* stripe = mat("garageStripe", {0.95f, 0.55f, 0.1f, 1});
  stripe->emission = Color{0.5f, 0.25f, 0.05f, 1};
  part(e, "wallStripe", r, {0, 1.6f, 5.88f}, Mesh::box({30, 0.25f, 0.05f}), stripe);
  eng::Material* turntable = mat("garageTurntable", {0.16f, 0.16f, 0.18f, 1});
  eng::Material* rim = mat("garageRim", {0.95f, 0.55f, 0.1f, 1});
  rim->emission = Color{0.6f, 0.3f, 0.05f, 1};

  g.models = e.createObject("bikeModels");
  Transform* m = &g.models->transform();
  const Vec3 spots[2] = {{-1.1f, 0, 0}, {1.1f, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    part(e, i == 0 ? "turntableHeavy" : "turntableHarley", r, spots[i] + Vec3{0, 0.01f, 0},
         Mesh::cylinder(1.7f, 0.02f), turntable);
    part(e, i == 0 ? "rimHeavy" : "rimHarley", r, spots[i] + Vec3{0, 0.005f, 0},
         Mesh::cylinder(1.8f, 0.01f), rim);
  }
  const ShowroomBike heavy = buildShowroomBike(e, false, "heavyBike", m, spots[0] + Vec3{0, 0.02f, 0}, -35);
  const ShowroomBike harley = buildShowroomBike(e, true, "harleyBike", m, spots[1] + Vec3{0, 0.02f, 0}, -35);
  showroomMotion(heavy.root, heavy);
  showroomMotion(harley.root, harley);
  g.heavy = heavy.root;
  g.harley = harley.root;

  // A fan turning over the workshop.
  GameObject* fan = node(e, "ceilingFan", r, {0, 4.2f, 2});
  fan->addComponent<rotate>();
  part(e, "bladeA", &fan->transform(), {0, 0, 0}, Mesh::box({2.2f, 0.03f, 0.18f}), wall);
  part(e, "bladeB", &fan->transform(), {0, 0, 0}, Mesh::box({0.18f, 0.03f, 2.2f}), wall);

  // The camera stands off each bike's front quarter, the bike in the right half of the screen
  // so the shop's panels on the left leave it clear.
  g.camera = node(e, "garageCamera", nullptr, {-2.6f, 1.1f, -2.5f});
  camera(g.camera, 42);
  auto* cm = g.camera->addComponent<cameraMove>();
  for (int i = 0; i < 2; ++i) {
    GameObject* look = node(e, i == 0 ? "lookHeavy" : "lookHarley", nullptr, spots[i] + Vec3{-0.75f, 0.5f, 0});
    GameObject* stand = node(e, i == 0 ? "spotHeavy" : "spotHarley", nullptr, spots[i] + Vec3{-1.9f, 1.05f, -2.6f});
    cm->carsTar.push_back(look);
    cm->cameras.push_back(stand);
  }
  g.camera->transform().setPosition(cm->cameras[0]->transform().position());
  g.camera->transform().lookAt(cm->carsTar[0]->transform().position());
  return g;
}

void buildMainMenuStage(eng::Engine& e) {
  light(e, {40, -40, 0}, {0.55f, 0.5f, 0.47f, 1}, {0.93f, 0.62f, 0.38f, 1});
  auto& rs = eng::RenderSettings::current();
  rs.fog = true;
  rs.fogColor = {0.93f, 0.7f, 0.5f, 1};
  rs.fogStart = 15;
  rs.fogEnd = 60;

  GameObject* pad = e.createObject("menuPad");
  Transform* p = &pad->transform();
  eng::Material* sand = mat("menuSand", {0.86f, 0.7f, 0.46f, 1});
  part(e, "sand", p, {0, 0, 0}, Mesh::plane(200, 200), sand);
  eng::Texture* asphalt = Resources::checker("tex_menuRoad", {0.2f, 0.2f, 0.22f, 1}, {0.23f, 0.23f, 0.25f, 1}, 4);
  eng::Material* road = mat("menuRoad", Color::white(), asphalt);
  part(e, "road", p, {0, 0.005f, 0}, Mesh::plane(4.5f, 200), road);
  eng::Material* line = mat("menuLine", {0.95f, 0.92f, 0.8f, 1});
  for (float z = -30; z <= 30; z += 4) part(e, "laneDash", p, {0, 0.01f, z}, Mesh::plane(0.1f, 1.6f), line);
  eng::Material* rock = mat("menuRock", {0.62f, 0.42f, 0.3f, 1});
  const Vec3 rocks[] = {{-6, 0.8f, 8}, {7, 1.2f, 12}, {-9, 1.6f, -4}, {10, 0.9f, -6}, {-5, 0.6f, 18}};
  for (const Vec3& at : rocks) part(e, "mesa", p, at, Mesh::box({2.4f, at.y * 2, 2.0f}), rock);

  // The show rider rides in, then boxes, kicks and pulls wheelies while the camera circles.
  const ShowroomBike show = buildShowroomBike(e, false, "menuRider", nullptr, {0, 0, 0}, 0);
  auto* rideIn = show.root->addComponent<eng::Animation>();
  rideIn->playAutomatically = false;
  eng::AnimationClip clip("race1", 2.0f, eng::WrapMode::ClampForever);
  clip.position("", 0, {0, 0, -14});
  clip.position("", 2.0f, {0, 0, 0});
  rideIn->addClip(std::move(clip));
  auto* anim = show.root->addComponent<animate>();
  anim->player = show.rider;
  anim->onewheeling = "oneWheeling";
  anim->shadow = show.shadow;

  // A second bike rolls up beside it a moment later, a lane over and a length behind: from the
  // camera it stands clear to the left of the first instead of behind it.
  const ShowroomBike second = buildShowroomBike(e, true, "harleyShow", nullptr, {1.7f, 0, -1.4f}, 10);
  second.root->setActive(false);
  auto* act = pad->addComponent<activate>();
  act->biker3 = second.root;

  GameObject* cam = node(e, "menuCamera", nullptr, {2.7f, 1.15f, 3.4f});
  camera(cam, 45);
  cam->addComponent<holdSideView>()->fieldOfView = 45;  // the second bike stays clear of the side buttons
  cam->transform().lookAt({0.3f, 0.45f, 0});
  // The second bike keeps its place beside the camera while the camera circles the show
  // rider: the two stand apart on the screen at every angle of the circle, as they do from the
  // opening spot (a bike left standing would pass in front of the rider twice a turn).
  second.root->transform().setParent(&cam->transform(), true);
  auto* orbit = cam->addComponent<Rotate1>();
  orbit->Target = show.root;
  orbit->RotationFactor = 6;
  orbit->setEnabled(false);
  auto* ride = show.root->addComponent<run>();
  ride->rotate_ = orbit;
}

}  // namespace scenes
