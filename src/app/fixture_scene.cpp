/*
 * Builds a roadside scene entirely in code: render settings and materials first, then the shapes,
 * camera and light, and last the canvas. The fixtureMenu component on the canvas ties the two
 * halves together, turning one of the shapes on each update and counting button presses into a
 * text. It holds plain pointers to both, which the builder fills in as those objects come into
 * being. Registration only hands the builder to the scene list under the fixture's name.
 */
#include "app/fixture_scene.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

#include <string>

namespace app {

namespace {

// The label under the button counts the taps; the showcase box turns slowly.
class fixtureMenu : public eng::Component {
 public:
  ENG_COMPONENT(fixtureMenu)
  fixtureMenu() {
    // The button finds this operation by its name, so the string must match the one given to
    // bind() below. A press before the label is wired still counts; it just shows nothing.
    defineOp("Play", [this] {
      ++taps_;
      if (label) label->text = "Played " + std::to_string(taps_);
    });
  }
  void update() override {
    // Scaling by the frame time keeps the speed at 45 per second whatever the frame rate: a frame
    // of 1/60 s turns the box by 0.75.
    if (spinner) spinner->transform().rotate({0, 45 * eng::Time::deltaTime(), 0}, eng::Space::World);
  }
  // Both stay null until buildFixtureScene() sets them, hence the checks before each use.
  eng::Text* label = nullptr;
  eng::GameObject* spinner = nullptr;

 private:
  int taps_ = 0;
};

// Gives the object a renderer and no collider; a shape that physics should know about needs one
// added by the caller, as the ground and the crate do.
eng::GameObject* shape(eng::Engine& e, const char* name, eng::Mesh mesh, eng::Material* mat,
                       eng::Vec3 pos, eng::Vec3 euler = {0, 0, 0}) {
  eng::GameObject* g = e.createObject(name);
  g->transform().setPosition(pos);
  g->transform().setEulerAngles(euler);
  g->addComponent<eng::MeshRenderer>(mesh, mat);
  return g;
}

}  // namespace

void buildFixtureScene(eng::Engine& e) {
  eng::Engine::BuildScope build(e);
  eng::RenderSettings& rs = eng::RenderSettings::current();
  // The settings are shared, so they go back to their defaults first; otherwise values set before
  // this scene would show through in the fields not assigned below.
  rs = eng::RenderSettings{};
  rs.fog = true;
  rs.fogStart = 40;
  rs.fogEnd = 160;
  rs.sky = {0.62f, 0.78f, 0.93f, 1};
  // Fog in the sky's colour lets distant shapes fade into the background. This copies the value,
  // so it has to come after the sky is set.
  rs.fogColor = rs.sky;

  using eng::Color;
  using eng::Resources;
  auto* sand = Resources::addMaterial("fixture.sand", {0.86f, 0.74f, 0.52f, 1},
                                      Resources::checker("fixture.sand", {0.9f, 0.8f, 0.6f, 1}, {0.82f, 0.7f, 0.5f, 1}, 8));
  sand->textureScale = {20, 20};
  auto* road = Resources::addMaterial("fixture.road", {0.32f, 0.32f, 0.35f, 1},
                                      Resources::stripes("fixture.road", {0.3f, 0.3f, 0.32f, 1}, {0.95f, 0.95f, 0.9f, 1}, 9, 64, true));
  auto* red = Resources::addMaterial("fixture.red", {0.85f, 0.2f, 0.15f, 1});
  auto* blue = Resources::addMaterial("fixture.blue", {0.2f, 0.4f, 0.85f, 1});
  auto* yellow = Resources::addMaterial("fixture.yellow", {0.95f, 0.8f, 0.2f, 1});
  auto* green = Resources::addMaterial("fixture.green", {0.25f, 0.7f, 0.3f, 1});
  auto* glow = Resources::addMaterial("fixture.glow", {1, 0.5f, 0.1f, 1});
  glow->emission = Color{1, 0.55f, 0.15f, 1};

  eng::GameObject* ground = shape(e, "Ground", eng::Mesh::plane(400, 600), sand, {0, 0, 200});
  auto* groundCollider = ground->addComponent<eng::BoxCollider>();
  groundCollider->setSize({400, 0.2f, 600});
  // The box is 0.2 thick, so lowering its centre by 0.1 puts its top at height 0, level with the
  // ground object.
  groundCollider->setCenter({0, -0.1f, 0});
  // Centred at 0.05 with a height of 0.1, the road spans 0 to 0.1. Things resting on it add that
  // 0.1 to half their height: the spinner, 1 high, sits at 0.6.
  shape(e, "Road", eng::Mesh::box({6, 0.1f, 600}), road, {0, 0.05f, 200});
  eng::GameObject* crate = shape(e, "Crate", eng::Mesh::box({1.2f, 1.2f, 1.2f}), red, {-1.5f, 1.6f, 8});
  auto* body = crate->addComponent<eng::RigidBody>();
  // Kinematic, so gravity does not pull the crate down from its place above the road.
  body->setKinematic(true);
  crate->addComponent<eng::BoxCollider>()->setSize({1.2f, 1.2f, 1.2f});
  shape(e, "Ramp", eng::Mesh::wedge({3, 1, 4}), yellow, {1.5f, 0.6f, 14});
  shape(e, "Barrel", eng::Mesh::cylinder(0.8f, 1.2f), blue, {2.5f, 0.7f, 6});
  shape(e, "Rider", eng::Mesh::capsule(0.6f, 1.8f), green, {0, 1.0f, 4});
  shape(e, "Lamp", eng::Mesh::sphere(0.7f), glow, {-3.2f, 3, 18});
  // Even posts are blue at x 3.6, odd ones red at x -3.6, both just outside the road's edges at 3
  // and -3. They run from z 10 to 142; the last is some 146 from the camera, close to where the
  // fog ends at 160.
  for (int i = 0; i < 12; ++i)
    shape(e, "Post", eng::Mesh::box({0.3f, 2, 0.3f}), i % 2 ? red : blue,
          {i % 2 ? -3.6f : 3.6f, 1, 10.0f + 12.0f * static_cast<float>(i)});
  eng::GameObject* spinner = shape(e, "Spinner", eng::Mesh::box({1, 1, 1}), yellow, {-1.5f, 0.6f, 8}, {0, 30, 0});

  eng::GameObject* cam = e.createObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().setPosition({0, 3.2f, -4});
  cam->transform().lookAt({0, 1, 10});
  cam->addComponent<eng::Camera>();

  eng::GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  auto* light = sun->addComponent<eng::Light>();
  light->intensity = 0.9f;

  eng::GameObject* canvasObj = e.createObject("Canvas");
  auto* canvas = canvasObj->addComponent<eng::Canvas>();
  // The positions and sizes given to place() below are chosen for this 1280 by 720 layout.
  canvas->referenceResolution = {1280, 720};
  auto* menu = canvasObj->addComponent<fixtureMenu>();
  menu->spinner = spinner;

  eng::GameObject* title = e.createObject("Title", &canvasObj->transform());
  title->addComponent<eng::RectTransform>()->place({0.5f, 1}, {0, -20}, {800, 80});
  auto* titleText = title->addComponent<eng::Text>();
  titleText->text = "Moto Melee";
  titleText->fontSize = 56;
  titleText->bold = true;
  titleText->color = {1, 1, 1, 1};

  eng::GameObject* button = e.createObject("PlayButton", &canvasObj->transform());
  button->addComponent<eng::RectTransform>()->place({1, 0}, {-40, 40}, {260, 90});
  button->addComponent<eng::Image>()->color = {0.9f, 0.35f, 0.1f, 1};
  button->addComponent<eng::Button>()->bind(menu, "Play");
  eng::GameObject* caption = e.createObject("Caption", &button->transform());
  caption->addComponent<eng::RectTransform>()->stretch();
  auto* captionText = caption->addComponent<eng::Text>();
  captionText->text = "PLAY";
  captionText->fontSize = 40;
  captionText->bold = true;

  eng::GameObject* bar = e.createObject("Health", &canvasObj->transform());
  bar->addComponent<eng::RectTransform>()->place({0, 1}, {30, -30}, {300, 28});
  auto* barImg = bar->addComponent<eng::Image>();
  barImg->color = {0.2f, 0.85f, 0.3f, 1};
  barImg->fillMethod = eng::FillMethod::Horizontal;
  // With horizontal filling, 0.7 shows about 210 of the bar's 300 units.
  barImg->setFillAmount(0.7f);

  eng::GameObject* label = e.createObject("Label", &canvasObj->transform());
  label->addComponent<eng::RectTransform>()->place({0, 0}, {40, 40}, {500, 60});
  auto* labelText = label->addComponent<eng::Text>();
  labelText->text = "Played 0";
  labelText->fontSize = 32;
  labelText->alignment = eng::TextAnchor::MiddleLeft;
  // Wired last because the label is created after the menu; its starting text matches a tap count
  // of 0.
  menu->label = labelText;
}

void registerFixtureScene(eng::Engine& e) {
  // The check makes repeated calls harmless: a scene already registered under this name is kept.
  if (!e.scenes().has(kFixtureScene)) e.scenes().registerScene(kFixtureScene, -1, buildFixtureScene);
}

}  // namespace app
