// The main menu's daily-reward screens (daily_rewards_screens.cpp): the five-day panel's content
// and the spin wheel, with the world-side strip it spins.
#pragma once

namespace eng {
class Engine;
class GameObject;
class Transform;
}  // namespace eng

class MainMenuScript;

namespace scenes {

// Fills `content` with the four days; the five-day component goes on `panel`.
void buildFiveDayPanel(eng::Engine& e, eng::GameObject* panel, eng::Transform* content);
// Builds the strip in the menu scene and fills `content` of the spin panel.
void buildSpinWheel(eng::Engine& e, MainMenuScript* m, eng::GameObject* spinPanel, eng::Transform* content);

}  // namespace scenes
