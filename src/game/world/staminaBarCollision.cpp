/*
 * Each frame the bar compares its z with the rider's and, once passed, hops to a lane drawn from
 * the table, ahead by the distance start() took from the selected bike. The shield copies the
 * bike's position in lateUpdate instead.
 */
#include "game/world/staminaBarCollision.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "game/menus/bikeSelection.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"

float staminaBarCollision::distanceFor(int bikeCount) {
  switch (bikeCount) {
    case 3: case 4: case 7: return 700;
    case 5: case 6: case 8: return 1000;
    case 9: return 1300;
    case 10: return 1600;
    default: return 400;  // bikes 1 and 2
  }
}

void staminaBarCollision::start() {
  xAxisLanes = {6.174322f, 2.718078f, -0.38569f, 4.0f};
  distance = distanceFor(bikeSelection::bikeCount);
  if (!player) player = gameObject()->engine().findWithTag("Player");
  const std::string& scene = gameObject()->engine().scenes().activeName();
  if (world::has(scene, "level5") || world::has(scene, "KnockOut"))
    if (eng::GameObject* rider = track::riderModel(player.get())) player = rider;
}

void staminaBarCollision::update() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const eng::Vec3 at = transform().position();
  // The half unit lets the rider get past first, and the jump counts from the bar's own z. With
  // distance 400, a bar at z 100 stays while the rider is at 100.4 and moves to z 500 once he
  // reaches 100.6.
  if (at.z - p->transform().position().z >= -0.5f) return;
  transform().setPosition({xAxisLanes[static_cast<size_t>(eng::Random::range(0, 3))], kHeight,
                           at.z + distance});
}

void shieldPosition::lateUpdate() {
  if (eng::GameObject* b = bike.get()) transform().setPosition(b->transform().position());
}
