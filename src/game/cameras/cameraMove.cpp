/*
 * Moves the menu cameras. The garage camera eases toward a chosen spot while turning to the object
 * paired with it; choosing a spot only swaps the pair, and the per-frame update does the travel.
 * The others take their place from a single target and do nothing without one: one stands behind
 * it, two circle it.
 */
#include "game/cameras/cameraMove.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

#include <string>

// ---- cameraMove ----

cameraMove::cameraMove() {
  defineOp("moveToward", [this] { moveToward(); });
}

void cameraMove::awake() {
  instance = this;
  if (!carsTar.empty()) Target = carsTar[0];
  if (!cameras.empty()) camera1 = cameras[0];
  move = true;
}

void cameraMove::onDestroy() {
  // Another instance may have taken the shared pointer since, so only its own entry is cleared.
  if (instance == this) instance = nullptr;
}

void cameraMove::cameraSwitchFtn(int carNum) {
  if (carNum < 0 || carNum >= static_cast<int>(carsTar.size()) ||
      carNum >= static_cast<int>(cameras.size())) {
    eng::logLine("the garage camera has no spot " + std::to_string(carNum));
    return;
  }
  Target = carsTar[static_cast<size_t>(carNum)];
  camera1 = cameras[static_cast<size_t>(carNum)];
  move = true;
}

void cameraMove::update() {
  if (!move) return;
  eng::Transform& t = transform();
  const float dt = eng::Time::deltaTime();
  if (eng::GameObject* target = Target.get()) {
    const eng::Vec3 look = target->transform().position() - t.position();
    // At almost zero distance there is no direction to look in, so the rotation stays as it is.
    if (eng::sqrMagnitude(look) > 1e-8f)
      t.setRotation(eng::slerp(t.rotation(), eng::lookRotation(look), dt * RotationSpeed));
  }
  // The velocity carries over when the spot changes, so a switch in mid-glide bends the path
  // without a jolt.
  if (eng::GameObject* spot = camera1.get())
    t.setPosition(eng::smoothDamp(t.position(), spot->transform().position(), velocity, kSmoothTime, dt));
}

// ---- missionCamera ----

void missionCamera::start() {
  if (!target) target = gameObject()->engine().find("CamHelper");
}

void missionCamera::lateUpdate() {
  eng::GameObject* g = target.get();
  if (!g) return;
  const eng::Transform& tt = g->transform();
  transform().setPosition(tt.position() - tt.forward() * static_cast<float>(distance));
  transform().lookAt(tt.position());
}

// ---- rotateAround ----

void rotateAround::fixedUpdate() {
  eng::GameObject* g = targetObj.get();
  if (!g) return;
  eng::Transform& t = transform();
  t.lookAt(g->transform().position());
  t.translate(eng::Vec3{1, 0, 0} * (static_cast<float>(speed) * eng::Time::deltaTime()));
  const eng::Vec3 e = t.eulerAngles();
  // Replaces only the pitch; otherwise it would vary with the camera's height over the target.
  t.setEulerAngles({kPitch, e.y, e.z});
}

// ---- Rotate1 ----

void Rotate1::lateUpdate() {
  eng::GameObject* g = Target.get();
  if (!g) return;
  eng::Transform& t = transform();
  const eng::Vec3 pivot = g->transform().position();
  const eng::Quat turn = eng::angleAxis(RotationFactor * eng::Time::deltaTime(), {0, 1, 0});
  // Position and rotation get the same turn, which keeps the distance and the framing of the pivot
  // constant.
  t.setPosition(pivot + turn * (t.position() - pivot));
  t.setRotation(turn * t.rotation());
}
