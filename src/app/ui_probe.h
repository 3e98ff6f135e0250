// What the scenario runner asks of the UI: buttons by name or bound operation, screen rects
// and texts of UI objects.
#pragma once

#include "engine/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace app::probe {

// The active, interactable button whose object is named `name`, or whose click is bound to the
// operation `name` or `Class.op`; nullptr when there is none.
eng::GameObject* findButton(eng::Engine& e, std::string_view name);
// Names of the active, interactable buttons and their bound operations, for error messages.
std::vector<std::string> buttonNames(eng::Engine& e);
// Presses and releases the button as a tap does: its click handlers run once.
void pressButton(eng::Engine& e, eng::GameObject* button);
// The object's screen rectangle in pixels (origin bottom-left); nullopt without a rect.
std::optional<eng::Rect> screenRect(eng::GameObject* obj);
// The text of the object's text widget; nullopt when it has none.
std::optional<std::string> textOf(eng::GameObject* obj);

}  // namespace app::probe
