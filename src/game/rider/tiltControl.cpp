#include "game/rider/tiltControl.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/rider/raceLink.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/peerLinks.h"
#include "platform/services.h"
#include "game/profile/profile.h"

namespace {
eng::InspectorFields fields{
    {"tiltControl.startTiltAfterCam", &tiltControl::startTiltAfterCam},
    {"tiltControl.twoBiker", &tiltControl::twoBiker},
    {"tiltControl.playerCrashed", &tiltControl::playerCrashed},
    {"tiltControl.totalOppo", &tiltControl::totalOppo},
};

// A rival counts as alongside while its z is within this window of the bike's (dz = bike - rival).
constexpr float kAlongsideBehind = -2.0f;
constexpr float kAlongsideAhead = 7.5f;
// Fine adjustment of a move next to a rival.
constexpr float kNudge = 0.0005f;

bool alongside(float dz) { return dz > kAlongsideBehind && dz < kAlongsideAhead; }
}  // namespace

tiltControl::tiltControl() {
  defineOp("changeSliderFtn", [this] { changeSliderFtn(); });
  defineOp("resetFollowing", [this] { resetFollowing(); });
  defineOp("toggleInvertTilt", [this] { setInvertTilt(!invertTilt); });
}

void tiltControl::awake() {
  bindRider();
  p_ = parentPlayer ? &parentPlayer->transform() : &transform();
}

void tiltControl::start() {
  platform::PreferenceStore& store = platform::prefs();
  if (!store.hasKey(profile::key::tiltSpeed)) {
    store.setFloat(profile::key::tiltSpeed, kDefaultTiltSpeed);
    store.save();
  }
  tiltSpeed = store.getFloat(profile::key::tiltSpeed, kDefaultTiltSpeed);
  if (sal) sal->setValueWithoutNotify(tiltSpeed);
  invertTilt = store.getInt(profile::key::invertTilt, 0) != 0;
  startTiltAfterCam = false;
  playerCrashed = false;
  setOnce = false;
  flyoverStart = false;
  rampControl = false;
  totalOppo = 10;
  if (!p_) p_ = parentPlayer ? &parentPlayer->transform() : &transform();
  z_position = p_->position().x;
  twoBiker = true;
}

void tiltControl::changeSliderFtn() {
  // The slider's value becomes the sensitivity at once and is kept for the next races.
  if (!sal) return;
  tiltSpeed = sal->value();
  platform::prefs().setFloat(profile::key::tiltSpeed, tiltSpeed);
  platform::prefs().save();
}

void tiltControl::setInvertTilt(bool on) {
  invertTilt = on;
  platform::prefs().setInt(profile::key::invertTilt, on ? 1 : 0);
  platform::prefs().save();
}

float tiltControl::tiltReading() const {
  float a = eng::Input::acceleration().x;
  return invertTilt ? -a : a;
}

eng::Transform* tiltControl::rivalRoot(const eng::Ref<eng::GameObject>& rider) const {
  eng::GameObject* o = rider.get();
  return o ? o->transform().root() : nullptr;
}

void tiltControl::lean(float zTarget) {
  eng::Transform& s = transform();
  eng::Vec3 e = s.localEulerAngles();
  float k = 3.0f * eng::Time::deltaTime();
  e.z = eng::lerpAngle(e.z, zTarget, k);
  e.y = eng::lerpAngle(e.y, 0.0f, k);
  s.setLocalEulerAngles(e);
}

void tiltControl::straighten() {
  eng::Transform& s = transform();
  eng::Vec3 e = s.localEulerAngles();
  float dt = eng::Time::deltaTime();
  e.y = eng::lerpAngle(e.y, 0.0f, 8.0f * dt);
  e.z = eng::lerpAngle(e.z, 0.0f, 5.0f * dt);
  s.setLocalEulerAngles(e);
}

void tiltControl::moveRight(float k) {
  lean(-kLean);
  eng::Vec3 p = p_->position();
  if (p.x < kMaxX) {
    p.x += k * heavyBikeTurns::speed_now;
  } else {
    p.x = kMaxX;
  }
  p_->setPosition(p);
  z_position = p.x;
}

void tiltControl::moveLeft(float k) {
  lean(kLean);
  eng::Vec3 p = p_->position();
  if (p.x > kMinX) {
    p.x -= k * heavyBikeTurns::speed_now;
  } else {
    p.x = kMinX;
  }
  p_->setPosition(p);
  z_position = p.x;
}

void tiltControl::clampToRoad() {
  eng::Vec3 p = p_->position();
  if (p.x <= kMinX) {
    p.x = kMinX;
    z_position = kMinX;
    p_->setPosition(p);
  } else if (p.x >= kMaxX) {
    p.x = kMaxX;
    z_position = kMaxX;
    p_->setPosition(p);
  }
}

void tiltControl::sendRivalsBack(float leftX, float rightX) {
  float z = transform().root()->position().z - 200.0f;
  if (eng::Transform* l = rivalRoot(leftBike)) {
    l->setPosition({leftX, l->position().y, z});
  }
  if (eng::Transform* r = rivalRoot(rightBike)) {
    r->setPosition({rightX, r->position().y, z});
  }
  setRivalsFollowing(false);
}

RivalFollower* tiltControl::followerOf(const eng::Ref<eng::GameObject>& rider,
                                       RivalFollower* wired) const {
  if (wired) return wired;
  eng::Transform* root = rivalRoot(rider);
  return root ? root->gameObject()->getComponent<RivalFollower>() : nullptr;
}

void tiltControl::setRivalsFollowing(bool on) {
  if (RivalFollower* l = followerOf(leftBike, leftbikeScript)) l->followPlayer(on);
  if (RivalFollower* r = followerOf(rightBike, rightbikeScript)) r->followPlayer(on);
}

void tiltControl::update() {
  // The active rider's state.
  refreshRiderState();

  // After the player's respawn the rivals drop far back and return 5 s later.
  if (playerCrashed) {
    sendRivalsBack(-3.8f, 8.4f);
    invoke("resetFollowing", 5.0f);
    playerCrashed = false;
  }

  // When a boost ends the rivals drop back and return 1.5 s later.
  if (heavyBikeTurns::boostbool) {
    setOnce = true;
  } else if (setOnce) {
    sendRivalsBack(-5.0f, 9.0f);
    cancelInvoke("resetFollowing");
    invoke("resetFollowing", 1.5f);
    setOnce = false;
  }

  // Keep the bike on the road.
  clampToRoad();

  // Steering runs only while racing.
  if (!heavyBikeTurns::startRace || riderDown() || !raceMode::racing() ||
      !startTiltAfterCam || !(eng::Time::timeScale() > 0.0f)) {
    return;
  }

  const float a = tiltReading();
  const float t = tiltSpeed;
  const bool right = a > kDeadZone && z_position != kMaxX;
  const bool left = a < -kDeadZone && z_position != kMinX;

  // In a ramp flight, or without a tilt to follow: straighten and hold the lane.
  if (flyoverStart || rampControl || (!right && !left)) {
    straighten();
    eng::Vec3 p = p_->position();
    p.x = z_position;
    p_->setPosition(p);
    return;
  }

  eng::Transform& s = transform();
  eng::Transform* lRoot = rivalRoot(leftBike);
  eng::Transform* rRoot = rivalRoot(rightBike);
  auto dx = [&](eng::Transform* r) { return s.position().x - r->position().x; };
  auto dz = [&](eng::Transform* r) { return s.position().z - r->position().z; };
  const bool lAlongside = lRoot && alongside(dz(lRoot));
  const bool rAlongside = rRoot && alongside(dz(rRoot));

  if (right) {
    // Tilting right.
    if (rAlongside) {
      float d = dx(rRoot);
      if (d < -0.55f || d > 0.0f) moveRight(t);
      d = dx(rRoot);
      if (d < -0.45f || d > 0.0f) {
        moveRight(t - kNudge);
      } else if (d > -0.2f && d < 0.0f) {
        moveLeft(t + kNudge);  // pushed away from the right rival
      }
    } else if (lAlongside) {
      float d = dx(lRoot);
      if (d < -0.44f || d > 0.185f) {
        moveRight(t);
      } else if (d > -0.3f && d < 0.0f) {
        moveLeft(t);
      }
    } else {
      moveRight(t);
    }
  } else {
    // Tilting left.
    if (lAlongside) {
      float d = dx(lRoot);
      if (d > 0.55f || d < 0.0f) {
        moveLeft(t);
      } else if (d > 0.45f) {
        moveLeft(t - kNudge);
      } else if (d > 0.0f && d < 0.2f) {
        moveRight(t + kNudge);  // pushed away from the left rival
      }
    } else if (rAlongside && dx(rRoot) >= 0.0f && dx(rRoot) <= 0.44f) {
      float d = dx(rRoot);
      if (d > 0.0f && d < 0.35f) moveRight(t - kNudge);
    } else {
      moveLeft(t);
    }
  }

  // Whatever the steering did, the bike ends the frame inside the road.
  clampToRoad();
}

void tiltControl::resetFollowing() {
  for (const eng::Ref<eng::GameObject>* rider : {&leftBike, &rightBike}) {
    if (eng::Transform* root = rivalRoot(*rider)) {
      if (auto* hits = root->gameObject()->getComponent<RivalHits>()) hits->forgetHits(full);
    }
  }
  // Both outcomes of this draw place the rivals alike; the draw stays so that the race's random
  // sequence (and with it a recorded replay) does not change.
  (void)eng::Random::range(0, 2);
  if (!twoBiker) return;
  float z = transform().root()->position().z + 20.0f;
  if (eng::Transform* l = rivalRoot(leftBike)) l->setPosition({1.0f, l->position().y, z});
  if (eng::Transform* r = rivalRoot(rightBike)) r->setPosition({4.5f, r->position().y, z});
  setRivalsFollowing(true);
}
