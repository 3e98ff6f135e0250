/*
 * Stateless steps that hold a rival rider near the player's bike, acting through the references
 * and pointers the caller passes in. A rival links itself to the player once, then each frame runs
 * the speed steps of the header's templates, which call back into these functions for torque,
 * velocity and position. Most steps tolerate a missing body or wheel by skipping that part.
 * Parking leaves the brake on, so following must release it before the rider can drive.
 */
#include "game/rivals/rivalRiding.h"

#include "engine/graphics.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"

#include <string>

namespace rivalRiding {

// Body and rider model are overwritten on each call; the other links are filled only when empty.
// Without a heavyBikeTurns on the bike, just the bike and body are touched.
void linkPlayer(eng::GameObject& p, const PlayerLinks& l) {
  if (!l.bike) l.bike = &p;
  l.body = p.getComponent<eng::RigidBody>();
  if (auto* turns = p.getComponent<heavyBikeTurns>()) {
    l.riderModel = turns->player;
    if (!l.rearWheel) l.rearWheel = turns->wheel_r;
    if (!l.heavy) l.heavy = turns->heavyBikeScript;
    if (!l.harley) l.harley = turns->harleyBikescript;
  }
}

// From x 0 towards lane -3.8 the first call gives -0.38, the second -0.722, so the step shrinks as
// the lane nears.
void ease(eng::Transform& t, float lane) {
  eng::Vec3 p = t.position();
  p.x += kEase * (lane - p.x);
  t.setPosition(p);
}

// `r` is a copy, but its flag and ownSpeed are references, so both changes reach the rider.
void matchSpeed(const SpeedMatch& m, Rider r, float playerZ, float playerSpeed, float playerTorque) {
  r.ownSpeed = r.body ? r.body->speed() : 0;
  const eng::Vec3 fwd = r.self.forward();
  if (r.ownSpeed <= playerSpeed || r.flag) {
    r.flag = true;
    const eng::Vec3 p = r.self.position();
    // With snapWithin 2 and the player at z 100, a rider at 101.5 is set to 100; one at 103 keeps
    // its place and, at patchup 0.75 and player speed 20, rides at 15 until caught up.
    if (p.z - playerZ < m.snapWithin) {
      r.self.setPosition({p.x, p.y, playerZ});
      if (r.body) r.body->setVelocity(fwd * (playerSpeed * m.snapFactor));
    } else {
      if (r.wheel) r.wheel->motorTorque = playerTorque;
      if (r.body) r.body->setVelocity(fwd * (playerSpeed * r.patchup));
    }
  } else if (r.wheel && r.wheel->motorTorque > 0 && r.ownSpeed > 0) {
    r.wheel->motorTorque -= m.slowTorque;
    r.ownSpeed -= m.slowSpeed;
    if (r.body) r.body->setVelocity(fwd * r.ownSpeed);
  }
}

float matchPlayer(const SpeedMatch& m, Rider r, const eng::Transform& playerRoot, const eng::RigidBody* playerBody,
                  float playerTorque) {
  const float speed = playerBody ? playerBody->speed() : 0;
  matchSpeed(m, r, playerRoot.position().z, speed, playerTorque);
  return speed;
}

bool sideFree(const eng::Vec3& from, float dirX, float length, int layerMask, bool playerOnly) {
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(from, {dirX, 0, 0}, hit, length, layerMask)) return true;
  eng::GameObject* o = hit.gameObject();
  if (!o) return true;
  // Tested before `playerOnly`, so the player blocks the probe in both modes.
  if (o->tag.find("Player") != std::string::npos) return false;
  return playerOnly || o->transform().root()->gameObject()->name.find("bikeParent") == std::string::npos;
}

void park(eng::Transform& self, eng::RigidBody* body, eng::WheelCollider* wheel, const eng::Vec3& at) {
  self.setPosition(at);
  if (body) {
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
  }
  if (wheel) {
    wheel->motorTorque = 0;
    wheel->brakeTorque = 1000;
  }
}

// From torque 20 it sheds three times (18, 16, 14), then returns false and the lane is left alone.
bool shedSpeed(eng::Transform& self, eng::RigidBody* body, eng::WheelCollider* wheel, float& ownSpeed) {
  if (!wheel || wheel->motorTorque <= 15 || ownSpeed <= 0) return false;
  wheel->motorTorque -= 2;
  ownSpeed -= 0.5f;
  if (body) {
    const eng::Vec3 v = body->velocity();
    const float m = eng::magnitude(v);
    // Keeps the direction of travel; when almost still, dividing by m would blow up, so forward is
    // used.
    body->setVelocity((m > 1e-4f ? v / m : self.forward()) * ownSpeed);
  }
  return true;
}

void pullBack(eng::Transform& self, eng::WheelCollider* wheel, float playerZ) {
  const eng::Vec3 p = self.position();
  if (p.z - playerZ <= 170) return;
  // Landing 40 short of the limit keeps it from being moved again every frame.
  self.setPosition({p.x, p.y, playerZ + 130});
  if (wheel) wheel->motorTorque = 20;
}

void mirror(const Band& b) {
  if (b.wheel) b.wheel->motorTorque = b.playerTorque;
  if (b.body && b.playerBody) b.body->setVelocity(b.playerBody->velocity());
}

void releaseBrake(const Band& b) {
  if (b.wheel) b.wheel->brakeTorque = 0;
}

void rideOnPastWreck(const Band& b) {
  if (b.running && b.death && !b.itselfCrashed && !b.boosting && b.wheel) b.wheel->motorTorque = kDeadPlayerTorque;
}

// Position and stored lane change together, so they agree afterwards.
void backToEdge(eng::Transform& self, bool& isCrashed, float& xPosition, float lane) {
  if (!isCrashed) return;
  isCrashed = false;
  const eng::Vec3 p = self.position();
  self.setPosition({lane, 0.2f, p.z});
  xPosition = lane;
}

void stopDriving(const Band& b) {
  if (b.wheel) b.wheel->motorTorque = 0;
}

// The header only forward-declares eng::Transform, so its rubberBand template reads z through
// these two.
float selfZ(const Band& b) { return b.self.position().z; }
float playerZ(const Band& b) { return b.player.position().z; }

// The indices wrap separately: bike 4, biker 2 become 0 and 3.
void advanceCostume(int& bike, int& biker) {
  bike = bike >= 4 ? 0 : bike + 1;
  biker = biker >= 4 ? 0 : biker + 1;
}

void paint(eng::GameObject* model, std::string_view mesh, eng::Texture* tex) {
  if (!model || !tex) return;
  eng::Transform* t = model->transform().findDeep(std::string(mesh));
  if (!t) return;
  if (auto* mr = t->gameObject()->getComponent<eng::MeshRenderer>())
    if (mr->material) mr->material->mainTexture = tex;
}

}  // namespace rivalRiding
