/*
 * Runs the cars ahead of the rider from waking to standing still, along with their flares, their
 * lane changes and the removal of cars that get in each other's way. startMove compares the car's
 * z with the rider's and the finish's and leaves the verdict in startMoving, which newLevelCarMove
 * reads before it steers and drives the root. Lane changes form a loop: steer acts on the chosen
 * lane and schedules laneReset, which picks another. The two collision components cut in from
 * outside, one by clearing the steering flags, the other by moving the car's parent away.
 */
#include "game/world/laneTraffic.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/menus/bikeSelection.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/levels/levelRules.h"
#include "game/world/worldNames.h"
#include "platform/services.h"

namespace {

constexpr int kCarLayer = 14;
constexpr float kFlareLow = 0.15f, kFlareHigh = 0.33f, kFlareStep = 0.01f;

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

}  // namespace

// Null yields false, so the ray and collision callers can pass their collider on unchecked.
bool isClearableCar(const eng::Collider* c) {
  if (!c) return false;
  const eng::GameObject* o = c->gameObject();
  return o->layer() == kCarLayer && (world::has(o->name, "Car") || world::has(o->name, "barrel"));
}

// ---------------------------------------------------------------------------------------------
// Headlight flares

void lensFlare::awake() {
  if (!glow) glow = getComponent<eng::MeshRenderer>();
  setBrightness(brightness);
}

void lensFlare::setBrightness(float b) {
  brightness = b;
  if (!glow) return;
  // Only the alpha is replaced, so the material's tint stays: brightness 0.15 gives alpha 0.3.
  eng::Color c = glow->material ? glow->material->color : eng::Color::white();
  c.a = eng::clamp01(b * 2.0f);  // 0.15 reads as a faint glow, 0.33 and up as a full flare
  glow->colorOverride = c;
}

// ---------------------------------------------------------------------------------------------
// startMove: the lane car's gate

void startMove::start() {
  hitCounter = 0;
  startMoving = false;
  missileHit = false;
  player = gameObject()->engine().findWithTag("Player");
  if (!finishLine) finishLine = gameObject()->engine().findWithTag("Finish");
}

void startMove::update() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const float carZ = transform().position().z;
  const float dz = carZ - p->transform().position().z;
  // dz is how far the car lies ahead of the rider. Inside the window the flares climb 0.01 per
  // frame, about 18 frames from 0.15 to 0.33; outside it they drop back at once.
  if (dz >= -0.5f && dz <= 10) {
    for (lensFlare* f : {laser.get(), subtle.get()})
      if (f && f->brightness < kFlareHigh) f->setBrightness(f->brightness + kFlareStep);
  } else {
    for (lensFlare* f : {laser.get(), subtle.get()})
      if (f && f->brightness != kFlareLow) f->setBrightness(kFlareLow);
  }
  eng::GameObject* finish = finishLine.get();
  // With no finish object the car counts as before it. dz has no lower bound here, so a car
  // already passed still gets startMoving; keepMoving in newLevelCarMove is what holds it.
  const bool beforeFinish = !finish || finish->transform().position().z - carZ > kFinishGap;
  startMoving = !missileHit && beforeFinish && dz <= kWakeDistance;
}

// ---------------------------------------------------------------------------------------------
// newLevelCarMove: driving, lane changes and blinkers

newLevelCarMove::newLevelCarMove() {
  defineOp("laneReset", [this] { laneReset(); });
  defineOp("turnOffIndicator", [this] { turnOffIndicator(); });
}

void newLevelCarMove::speedsFor(int bikeCount, float& normal, float& tilt) {
  if (bikeCount >= 1 && bikeCount <= 8) {
    normal = 5;
    tilt = 0.3f;
  } else if (bikeCount == 9 || bikeCount == 10) {
    normal = 5.5f;
    tilt = 0.35f;
  }
}

void newLevelCarMove::start() {
  levelNumber = platform::prefs().getInt(profile::key::levels);
  keepMoving = true;
  // With a parent, driving moves the root while lean turns only this object, so the tilt does not
  // bend the direction of travel.
  root_ = transform().parent() ? transform().root() : &transform();
  currentLane = root_->position().x;
  Lane1 = 1.46f;
  Lane2 = 2.42f;
  Lane3 = 3.32f;
  Lane4 = 4.11f;
  move = "start";
  script = root_->gameObject()->getComponent<startMove>();
  show(leftIndicator, false);
  show(rightIndicator, false);
  spotlights(false);
  turnLeftIndicatorOn = turnrightIndicatorOn = false;
  movingLeft = movingRight = false;
  myTimer = 1;
  // When the level's rule is false the lane loop never starts: the only other line here that
  // raises this flag is in laneReset, which steer schedules only after finding it set.
  checkForLaneChange = levels::rules(levelNumber).laneChanges;
  speedsFor(bikeSelection::bikeCount, normalSpeed, tiltSpeed);
}

void newLevelCarMove::spotlights(bool on) {
  show(leftspotlight, on);
  show(rightspotlight, on);
}

void newLevelCarMove::clearAhead() {
  eng::RaycastHit hit;
  const eng::Vec3 origin = transform().position() + eng::Vec3{0, 0.2f, 1};
  if (!eng::Physics::raycast(origin, eng::vec3::forward, hit, kClearanceRay)) return;
  if (!isClearableCar(hit.collider)) return;
  eng::Transform* other = hit.collider->transform().parent();
  if (!other || other == &transform()) return;
  // A car turned half a turn has its forward along -z, so subtracting it moves the car up the
  // road: z 100 becomes 165.
  other->setPosition(other->position() - other->forward() * kClearedJump);
  other->gameObject()->setActive(false);
}

void newLevelCarMove::lean(float yaw, float roll, float dt) {
  eng::Vec3 e = transform().localEulerAngles();
  e.y = eng::lerpAngle(e.y, yaw, 3 * dt);
  e.z = eng::lerpAngle(e.z, roll, 3 * dt);
  transform().setLocalEulerAngles(e);
}

void newLevelCarMove::steer(float dt) {
  if (checkForLaneChange) {
    checkForLaneChange = false;
    if (moveTowardLane1 || moveTowardLane2) {
      target = moveTowardLane1 ? Lane1 : Lane2;
      checkForIndicator();
    } else if (moveTowardLane3) {
      target = Lane3;
      checkForIndicator();
    }
    if (moveTowardLane4) {
      target = Lane4;
      checkForIndicator();
    }
    // Scheduled whether or not a lane was chosen above, so a car with no lane flag set yet still
    // reaches its next decision.
    invoke("laneReset", kLaneSeconds);
  }

  if (turnLeftIndicatorOn || turnrightIndicatorOn) {
    myTimer -= dt;
    if (myTimer < 1 - kBlinkEvery) {
      myTimer = 1;
      if (turnLeftIndicatorOn)
        leftIndicatorSetting();
      else
        rightIndicatorSetting();
    }
  }

  const float x = root_->position().x;
  if (movingLeft) {
    // Nothing snaps to the lane: the car stops on the first frame at or past target, at most one
    // step over. From 3.32 to 2.42 at 0.3 units per second takes about 3 s.
    if (x > target) {
      root_->translate({tiltSpeed * dt, 0, 0});  // local right: world -x on a turned car
      lean(-4, -1, dt);
    } else {
      invoke("turnOffIndicator", 1.5f);
      movingLeft = false;
    }
  } else if (movingRight) {
    if (x < target) {
      root_->translate({-tiltSpeed * dt, 0, 0});
      lean(4, 1, dt);
    } else {
      invoke("turnOffIndicator", 1.5f);
      movingRight = false;
    }
  } else {
    lean(0, 0, dt);
  }
}

void newLevelCarMove::update() {
  if (!root_) return;
  const bool moving = script && script->startMoving;
  // A parked or stopped car has nothing new ahead of it: only a driving car (and every car on
  // its first frame) looks. Each ray brings the physics up to date with every moved object.
  if (firstLook_ || (moving && keepMoving)) clearAhead();
  firstLook_ = false;
  const float dt = eng::Time::deltaTime();
  if (moving) steer(dt);

  move = endlessmodeGraphics::gameMode;
  if (!moving || !keepMoving) return;
  if (move != endlessmodeGraphics::kPause && move != endlessmodeGraphics::kGameOver) {
    for (const auto* w : {&WheelFL, &wheelRL, &wheelFR, &wheelRR})
      if (eng::GameObject* g = w->get()) g->transform().rotate({-1000 * dt, 0, 0});
    root_->translate({0, 0, -normalSpeed * dt});  // local backward: along the road
  }
  if (eng::GameObject* p = player.get()) {
    // True once the car is 1 unit or more behind the rider, such as z 499 against 500. Apart from
    // this line's block only start writes keepMoving here, so the stop lasts.
    if (root_->position().z - p->transform().position().z <= -1) {
      spotlights(false);
      keepMoving = false;
    }
  }
}

void newLevelCarMove::checkForIndicator() {
  show(leftIndicator, false);
  show(rightIndicator, false);
  // Lower x is left: going from 3.32 to 2.42 sets movingLeft. Each branch also clears the opposite
  // flag, since steer tests left first and would ignore a right move.
  if (currentLane > target) {
    movingLeft = true;
    movingRight = false;
    turnLeftIndicatorOn = true;
    turnrightIndicatorOn = false;
    show(leftIndicator, true);
    show(leftspotlight, true);
  } else if (currentLane < target) {
    movingRight = true;
    movingLeft = false;
    turnrightIndicatorOn = true;
    turnLeftIndicatorOn = false;
    show(rightIndicator, true);
    show(rightspotlight, true);
  } else {
    movingLeft = movingRight = false;
    turnLeftIndicatorOn = turnrightIndicatorOn = false;
    show(leftIndicator, false);
    show(rightIndicator, false);
    spotlights(false);
  }
}

void newLevelCarMove::turnOffIndicator() {
  show(leftIndicator, false);
  show(rightIndicator, false);
  turnLeftIndicatorOn = turnrightIndicatorOn = false;
}

void newLevelCarMove::leftIndicatorSetting() {
  show(leftIndicator, reset);
  reset = !reset;
}

void newLevelCarMove::rightIndicatorSetting() {
  show(rightIndicator, reset);
  reset = !reset;
}

void newLevelCarMove::laneReset() {
  checkForLaneChange = true;
  spotlights(false);
  moveTowardLane1 = moveTowardLane2 = moveTowardLane3 = moveTowardLane4 = false;
  // Takes the exact lane value, not the root's x, which keeps steer's small overshoot out of the
  // tests below: 3.32 lies between 2.42 and 4.11, so it is lane 3.
  currentLane = target;
  const float x = currentLane;
  // Only a neighbouring lane is picked. The draw gives 0 to 9, half of them odd, so both
  // neighbours are equally likely; an outer lane has just one.
  if (x > Lane2 && x < Lane4) {  // lane 3
    (eng::Random::range(0, 10) % 2 ? moveTowardLane4 : moveTowardLane2) = true;
  } else if (x > Lane1 && x < Lane3) {  // lane 2
    (eng::Random::range(0, 10) % 2 ? moveTowardLane3 : moveTowardLane1) = true;
  } else if (x <= Lane1) {
    moveTowardLane2 = true;
  } else {
    moveTowardLane3 = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Collisions

void laneChangeCollision::touched(const eng::GameObject* other) {
  if (!other || !(world::has(other->tag, "Player") || world::has(other->tag, "PlayerAttack"))) return;
  eng::Transform* parent = transform().parent();
  // With both flags down steer falls into its last branch, so the car straightens and keeps the x
  // it has.
  if (auto* car = parent ? parent->gameObject()->getComponent<newLevelCarMove>() : nullptr)
    car->movingLeft = car->movingRight = false;
}

void laneChangeCollision::onTriggerEnter(eng::Collider& other) {
  // The bike's parts: the body's own object carries the tag.
  eng::RigidBody* b = other.attachedRigidbody();
  touched(b ? b->gameObject() : other.gameObject());
  if (b && b->gameObject() != other.gameObject()) touched(other.gameObject());
}

void laneChangeCollision::onCollisionEnter(const eng::Collision& c) {
  touched(c.rigidbody ? c.rigidbody->gameObject() : c.gameObject);
}

carCollision::carCollision() {
  defineOp("disable", [this] { disable(); });
}

void carCollision::touched(eng::Collider* other) {
  if (!isClearableCar(other)) return;
  // Of a touching pair only the car with the greater z goes on. At z 120 against 118 the
  // difference is 2 and this one jumps; seen from the other car it is -2 and nothing happens.
  // Equal z moves neither.
  if (transform().position().z - other->transform().position().z <= 0) return;
  eng::Transform* parent = transform().parent();
  if (!parent || !parent->gameObject()->activeSelf()) return;
  parent->setPosition(parent->position() - parent->forward() * newLevelCarMove::kClearedJump);
  invoke("disable", 5);
}

void carCollision::disable() {
  if (eng::Transform* parent = transform().parent()) parent->gameObject()->setActive(false);
}

void carCollision::onTriggerEnter(eng::Collider& other) { touched(&other); }
void carCollision::onCollisionEnter(const eng::Collision& c) { touched(c.collider); }
