/*
 * Steers one rival bike frame by frame. `start` prepares the body, animation and sound and books
 * the later switch-off; `update` first corrects the position, then picks a car to dodge and eases
 * towards `xPosition`, and last applies torque. `avoidCar` links the dodge steps: it is set when a
 * target lane is chosen and cleared near that lane, so a dodge under way is not aimed anew. A car
 * hit runs apart from this, through a delayed call to `setPos`.
 */
#include "game/rivals/showBike.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "game/world/handleArrow.h"
#include "platform/services.h"

#include <cmath>

namespace {
constexpr float kSeeCarsWithin = 35;
constexpr float kDodgeWindow = 2;     // |own x - car x| at which it steps round
constexpr float kPassAt = 2.25f;      // across from the car's x
constexpr float kProbeLength = 3;
constexpr float kEase = 0.1f;
constexpr float kDodgeDone = 0.5f;
constexpr float kRevUp = 1.7f, kBrake = 2;  // torque per frame once the race is on
constexpr float kGetUpAfter = 3, kGetUpAhead = 20;
}  // namespace

showBike::showBike() {
  // `invoke` and `cancelInvoke` use these same strings, so a rename must change both places.
  defineOp("disable", [this] { disable(); });
  defineOp("setPos", [this] { setPos(); });
}

eng::Animation* showBike::bikeAnimation() const {
  eng::Transform* c = transform().child(3);
  return c ? c->gameObject()->getComponent<eng::Animation>() : nullptr;
}

void showBike::playOnRider(const char* clip) {
  if (eng::Transform* r = transform().find("opponentFatguy"))
    if (auto* a = r->gameObject()->getComponent<eng::Animation>()) a->play(clip, eng::PlayMode::StopAll);
}

void showBike::start() {
  invoke("disable", kShowTime);
  avoidCar = FollowPlayer = false;
  layerMask = 512;
  body_ = getComponent<eng::RigidBody>();
  if (body_)
    if (eng::GameObject* c = com.get()) body_->setCenterOfMass(c->transform().localPosition());
  if (eng::Animation* a = bikeAnimation()) a->play("idle boost", eng::PlayMode::StopAll);
  if (auto* audio = getComponent<eng::AudioSource>()) {
    if (platform::prefs().getInt("SoundOff") != 0) audio->pause();
    else audio->playOnAwake = true;
  }
}

void showBike::update() {
  eng::Transform& t = transform();
  eng::Vec3 p = t.position();
  // Back on the road when it has fallen through or flown off.
  if (p.y < -0.1f || p.y >= 2) {
    // Only x and y are reset; z is kept, so the bike loses no distance along the road.
    p = {xPosition, 0.1f, p.z};
    t.setPosition(p);
  }

  // The nearest car ahead: step round it, away from the player's side.
  eng::GameObject* car = cars_.nearestAhead(gameObject()->engine(), p.x, p.y, p.z);
  targetObj = car;
  if (car) {
    const eng::Vec3 c = car->transform().position();
    dist = std::sqrt((c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y) + (c.z - p.z) * (c.z - p.z));
    const float dx = p.x - c.x;
    // With the bike at x 1 and the car at x 0.5, dx is 0.5 and dir is 1, so the target is 0.5 +
    // 2.25 = 2.75. If the probe finds the player on that side, it is 0.5 - 2.25 = -1.75.
    if (dist > 0 && dist <= kSeeCarsWithin && !avoidCar && dx >= -kDodgeWindow && dx <= kDodgeWindow) {
      avoidCar = true;
      const float dir = dx >= 0 ? 1.0f : -1.0f;
      eng::RaycastHit hit;
      // The ray starts 0.6 to the side and 1 up, so it covers 0.6 to 3.6 units beside the bike.
      const bool player = eng::Physics::raycast(p + eng::Vec3{0.6f * dir, 1, 0}, {dir, 0, 0}, hit, kProbeLength, layerMask) &&
                          hit.gameObject() && hit.gameObject()->tag.find("Player") != std::string::npos;
      // The player on the side it would take: the other side.
      xPosition = c.x + (player ? -dir : dir) * kPassAt;
    }
  }
  if (avoidCar) {
    p = t.position();
    // Each frame closes a tenth of the gap that is left: a gap of 1.75 falls below 0.5 after 12
    // frames.
    p.x += kEase * (xPosition - p.x);
    t.setPosition(p);
    if (std::abs(p.x - xPosition) < kDodgeDone) avoidCar = false;
  }

  if (handleArrow::start) {
    // Without the `isPlaying` test the clip would restart on each frame.
    if (eng::Animation* a = bikeAnimation(); a && !a->isPlaying("race")) a->play("race", eng::PlayMode::StopAll);
    if (wheel_r) wheel_r->motorTorque += reduce ? -kBrake : kRevUp;
  }
}

void showBike::onCollisionEnter(const eng::Collision& c) {
  if (!c.gameObject || c.gameObject->tag != "car") return;
  playOnRider("death");
  // A second hit during the wait starts the 3 s again, so two quick hits give one jump forward,
  // not two.
  cancelInvoke("setPos");
  invoke("setPos", kGetUpAfter);
}

void showBike::setPos() {
  playOnRider("race");
  eng::Vec3 p = transform().position();
  p.z += kGetUpAhead;
  transform().setPosition(p);
}

void showBike::disable() { gameObject()->setActive(false); }
