/*
 * Looks up, lists and presses UI buttons through the engine's UiSystem, and reads rectangles and
 * texts from an object's components. Buttons that cannot be interacted with are left out of lookup
 * and listing alike, so the names listed are ones findButton() accepts.
 */
#include "app/ui_probe.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace app::probe {

eng::GameObject* findButton(eng::Engine& e, std::string_view name) {
  // Object names first, so a button named like another button's operation is still reachable.
  for (eng::Button* b : eng::UiSystem::of(e).buttons())
    if (b->canInteract() && b->gameObject()->name == name) return b->gameObject();
  // With several matches the first in the UI system's order wins, in this pass as in the one
  // before.
  for (eng::Button* b : eng::UiSystem::of(e).buttons())
    if (b->canInteract() && b->isBoundTo(name)) return b->gameObject();
  return nullptr;
}

std::vector<std::string> buttonNames(eng::Engine& e) {
  std::vector<std::string> names;
  for (eng::Button* b : eng::UiSystem::of(e).buttons()) {
    if (!b->canInteract()) continue;
    // An entry reads "Play (Menu.open close)": operations are separated by spaces, and one without
    // a type name stands alone.
    std::string s = b->gameObject()->name;
    std::string ops;
    for (const eng::BoundOperation& op : b->boundOperations())
      ops += (ops.empty() ? "" : " ") + (op.typeName.empty() ? op.op : op.typeName + "." + op.op);
    if (!ops.empty()) s += " (" + ops + ")";
    names.push_back(std::move(s));
  }
  return names;
}

void pressButton(eng::Engine& e, eng::GameObject* button) {
  // An object without a Button is passed over silently.
  if (auto* b = button->getComponent<eng::Button>()) eng::UiSystem::of(e).press(b);
}

std::optional<eng::Rect> screenRect(eng::GameObject* obj) {
  auto* rt = obj->getComponent<eng::RectTransform>();
  if (!rt) return std::nullopt;
  return rt->screenRect();
}

std::optional<std::string> textOf(eng::GameObject* obj) {
  if (auto* t = obj->getComponent<eng::Text>()) return t->text;
  return std::nullopt;
}

}  // namespace app::probe
