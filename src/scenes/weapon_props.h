// The player's weapons on the bike (see weapon_props.cpp): weaponAI with its models, props,
// launchers and missile. Called by the bike's builder once both riders exist.
#pragma once

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace scenes {

// `tall` and `fat` are the two rider objects (heavy bike, harley) on the bike root.
void buildRiderWeapons(eng::Engine& e, eng::GameObject* bike, eng::GameObject* tall,
                       eng::GameObject* fat);

}  // namespace scenes
