// The race camera rig's side of RaceCameraLink: what the rider asks of the camera.
#include "game/cameras/CameraSettings.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/camFollow.h"
#include "game/cameras/camShake.h"

#include <iterator>

namespace {
constexpr int kRidingView = 2;
constexpr int kRampViews[3] = {17, 18, 25};  // the ramp flight's views
constexpr int kCloseUpViews[2] = {11, 12};   // a rival's knock-out close-up
}  // namespace

PhycamViews::~PhycamViews() {
  if (instance == this) instance = nullptr;
  if (RaceCameraLink::current == this) RaceCameraLink::current = nullptr;
}

// The number is taken even once a finish view is shown (changeCamView then keeps the view).
void PhycamViews::showRidingView() {
  counter = kRidingView;
  changeCamView();
}

void PhycamViews::showRampView(int draw) {
  const int n = static_cast<int>(std::size(kRampViews));
  counter = kRampViews[((draw % n) + n) % n];
  changeCamView();
}

bool PhycamViews::closeUpShown() const {
  return counter == kCloseUpViews[0] || counter == kCloseUpViews[1];
}

bool PhycamViews::slowMotion() const { return slowingDown; }

void PhycamViews::follow(eng::GameObject* target) {
  if (auto* f = getComponent<camFollow>()) f->setTarget(target);
}

void PhycamViews::shake(float amount, float seconds) {
  if (auto* s = getComponent<camShake>()) s->shake(amount, seconds);
}

void PhycamViews::stopShake() {
  if (auto* s = getComponent<camShake>()) s->stop();
}

void PhycamViews::dropStuntViews(bool firstRampToo) {
  if (firstRampToo) CameraSettings::rampstart = false;
  CameraSettings::rampstart2 = CameraSettings::rampstart3 = false;
  CameraSettings::jumpstart = CameraSettings::jumpstart2 = CameraSettings::jumpstart3 = false;
}
