/*
 * At start, moves the wheel collider to a fixed local position if the rider's name contains either
 * of two words; otherwise leaves it alone.
 */
#include "game/rider/global_var.h"

#include "game/rider/heavyBikeTurns.h"

#include <string_view>

void global_var::start() {
  auto* bike = getComponent<heavyBikeTurns>();
  eng::GameObject* rider = bike ? bike->player.get() : nullptr;
  eng::GameObject* wheels = wheelCollider.get();
  if (!rider || !wheels) return;
  const std::string_view n = rider->name;
  if (n.find("playerFatguy") != std::string_view::npos || n.find("Player") != std::string_view::npos)
    wheels->transform().setLocalPosition({0, 0.475f, -1.091508f});
}
