/*
 * Turns a pickup's icon and moves the pickup up the road once the player has passed it, so one
 * object serves the whole ride.
 */
#include "game/world/pickupHover.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"

namespace world {

namespace {
constexpr float kIconTurn = 90;  // degrees per second
}

void recycleAhead(eng::Transform& pickup, const std::array<float, 4>& lanes, float distance) {
  eng::Vec3 pos = pickup.position();
  pos.x = lanes[static_cast<size_t>(eng::Random::range(0, 3))];
  pos.z += distance;
  pickup.setPosition(pos);
}

bool hover(eng::Transform& pickup, const eng::Ref<eng::GameObject>& icon,
           const eng::Ref<eng::GameObject>& player, const std::array<float, 4>& lanes,
           float distance) {
  if (eng::GameObject* i = icon.get()) i->transform().rotate({0, kIconTurn * eng::Time::deltaTime(), 0});
  eng::GameObject* p = player.get();
  // A pickup at z 99 with the player at 100 gives -1 and recycles; without a live player only the
  // icon turns.
  if (!p || pickup.position().z - p->transform().position().z > -1) return false;
  recycleAhead(pickup, lanes, distance);
  return true;
}

}  // namespace world
