// The 3D stages behind the menus: the garage with both bikes and its gliding camera, and the
// main menu's desert pad with a show rider and a circling camera.
#pragma once

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace scenes {

struct GarageStage {
  eng::GameObject* models;  // the group hidden during level selection
  eng::GameObject* heavy;   // showroom bikes
  eng::GameObject* harley;
  eng::GameObject* camera;
};
// Call inside a build.
GarageStage buildGarageStage(eng::Engine& e);
void buildMainMenuStage(eng::Engine& e);

}  // namespace scenes
