#include "game/world/position_ramp.h"

#include "engine/engine.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"

#include <cmath>

namespace {
constexpr float kOffset = 0.15f;      // the track the bike is pulled onto, either side of centre
constexpr float kNear = 0.18f;        // lateral window in which the ramp steers the bike
constexpr float kFar = 0.27f;
constexpr float kBehind = -0.25f;     // z window (ramp z - bike z)
constexpr float kAhead = 3.0f;
constexpr float kSwitchOff = -25.0f;  // ramp this far behind the bike is switched off
}  // namespace

position_ramp::position_ramp() = default;

void position_ramp::start() {
  if (!player) player = gameObject()->engine().findWithTag("Player");
  float x = transform().position().x;
  pos = x - kOffset;
  rightPos = x + kOffset;
  movePlayer = false;
  if (player) {
    bike_ = player->getComponent<heavyBikeTurns>();
    steering_ = player->getComponent<tiltControl>();
  }
}

void position_ramp::update() {
  if (!player) return;
  eng::Vec3 ramp = transform().position();
  eng::Vec3 bike = player->transform().position();
  if (ramp.z - bike.z <= kSwitchOff) {
    gameObject()->setActive(false);
    return;
  }
  float dx = ramp.x - bike.x;
  float dz = ramp.z - bike.z;
  bool inZ = dz >= kBehind && dz <= kAhead;
  bool lowSide = dx >= kNear && dx <= kFar;     // bike on the ramp's lower-x side
  bool highSide = dx >= -kFar && dx <= -kNear;  // bike on its higher-x side
  if (inZ && (lowSide || highSide)) {
    if (highSide) pos = rightPos;
    movePlayer = true;
    if (bike_) {
      bike_->rampControl = true;
      bike_->flyoverStart = true;
    }
  }
  if (movePlayer) {
    if (steering_) steering_->z_position = pos;
    if (std::fabs(bike.x - pos) < 1e-4f) movePlayer = false;
  }
}
