/*
 * Flies the missile along +z while it is switched on and turns a touch on the cars' layer into a
 * call of explodeCar. Touches arrive by a sphere cast over the frame's step and by the physics
 * callbacks, and all pass through touched, which filters them. The static _enabled is a launch
 * signal that update consumes to start the flight timer.
 */
#include "game/combat/missileScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/cameras/camShake.h"
#include "game/combat/huntedCars.h"
#include "game/combat/enemyRider.h"

namespace {
eng::InspectorFields fields{
    {"missileScript._enabled", &missileScript::_enabled},
};
}  // namespace

missileScript::missileScript() {
  defineOp("hide", [this] { hide(); });
}

void missileScript::awake() {
  _enabled = false;
  if (!cameraShakeScript) cameraShakeScript = gameObject()->engine().findObjectOfType<camShake>(true);
}

void missileScript::update() {
  if (_enabled) {
    // The timer of an earlier launch would otherwise hide the missile too soon, so a relaunch gets
    // its full 2 s.
    cancelInvoke("hide");
    invoke("hide", kFlight);
    _enabled = false;
  }
  const eng::Vec3 from = transform().position();
  const float step = kSpeed * eng::Time::deltaTime();
  transform().setPosition(from + eng::Vec3{0, 0, step});
  // What the warhead sweeps this frame on the cars' layer (the cars are triggers on resting
  // bodies, which meet a moved missile only through a query).
  eng::RaycastHit hit;
  if (eng::Physics::sphereCast(from, kRadius, {0, 0, 1}, hit, step, eng::layerBit(kCarLayer)))
    touched(hit.gameObject());
}

void missileScript::onTriggerEnter(eng::Collider& other) { touched(other.gameObject()); }
void missileScript::onCollisionEnter(const eng::Collision& c) { touched(c.gameObject); }

void missileScript::touched(eng::GameObject* o) {
  // The sweep and a callback can report the same car; once hide has run, the active check drops
  // the later report.
  if (o && o->layer() == kCarLayer && gameObject()->activeInHierarchy()) explodeCar(o);
}

void missileScript::explodeCar(eng::GameObject* col) {
  if (!combat::wreckHuntedCar(col)) return;
  if (eng::GameObject* b = bike.get(); b && explosionSound && !combat::soundOff())
    if (auto* a = b->getComponent<eng::AudioSource>()) a->playOneShot(explosionSound);
  ++carsWrecked;
  if (cameraShakeScript) cameraShakeScript->shake(shakeAmount, shakeDuration);
  cancelInvoke("hide");
  hide();
}

void missileScript::hide() { gameObject()->setActive(false); }
