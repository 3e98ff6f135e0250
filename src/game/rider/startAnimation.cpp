/*
 * Plays one of three camera openings, then hands the view to the race camera. start() picks the
 * next opening and places this object for it; startanimating() plays the matching clip and
 * schedules AnimationCompleted(), which sets up the race camera and ends in turnThisOff(). start()
 * has to run first, as it chooses the clip.
 */
#include "game/rider/startAnimation.h"

#include "engine/animation.h"
#include "engine/graphics.h"
#include "engine/inspector.h"
#include "game/rider/tiltControl.h"
#include "game/sceneObjects.h"

namespace {
// The opening moves take turns from race to race.
eng::InspectorFields fields{eng::Keep::process, {{"startAnimation.counter", &startAnimation::counter}}};

struct Placement {
  eng::Vec3 position, euler;
  const char* clip;
};
// Where the camera starts each of the three openings, and the move it plays.
constexpr Placement kOpenings[3] = {
    {{0.997f, 0.518f, 0.081f}, {0, 0, 0}, "cam3start1"},
    {{-1.43f, 0.56f, 0.79f}, {0, 49.81442f, 0}, "cam17start1"},
    {{0.4299995f, 0.5140793f, 0.7049575f}, {5.000153f, -1.525879e-5f, -1.525879e-5f}, "cam10start1"},
};

using game::show;
}  // namespace

startAnimation::startAnimation() {
  defineOp("startanimating", [this] { startanimating(); });
  defineOp("AnimationCompleted", [this] { AnimationCompleted(); });
  defineOp("turnThisOff", [this] { turnThisOff(); });
}

void startAnimation::start() {
  anim_ = getComponent<eng::Animation>();
  if (!startCounter) return;
  // Runs 1, 2, 3, 1: from 0 it gives 1 and from 3 it wraps to 1, so counter - 1 is a valid index.
  counter = counter >= 3 ? 1 : counter + 1;
  const Placement& p = kOpenings[counter - 1];
  transform().setLocalPosition(p.position);
  transform().setLocalEulerAngles(p.euler);
  startCounter = false;
}

void startAnimation::startanimating() {
  show(healthbar, false);
  if (!anim_) anim_ = getComponent<eng::Animation>();
  // With the counter still at 0 no clip plays, but the hand-over below is scheduled all the same.
  if (anim_ && counter >= 1 && counter <= 3) anim_->play(kOpenings[counter - 1].clip);
  invoke("AnimationCompleted", kLength);
}

void startAnimation::AnimationCompleted() {
  if (auto* cam = MainCamera.get()) {
    cam->setActive(true);
    eng::Transform& t = cam->transform();
    const eng::Vec3 here = transform().position();
    // Lines up with this camera sideways and in height, while the race camera keeps its own z.
    t.setPosition({here.x, here.y, t.position().z});
    t.setEulerAngles({20.3678f, 0, 0});
  }
  show(healthbar, true);
  tiltControl::startTiltAfterCam = true;
  turnThisOff();
}

// Can also be called by name to end the opening early, so it repeats the steps the race depends
// on; the race camera then stays where it stands.
void startAnimation::turnThisOff() {
  // The race camera waits switched off for the hand-over; once this one goes, it must show.
  if (auto* cam = MainCamera.get()) {
    cam->setActive(true);
    if (auto* c = cam->getComponent<eng::Camera>()) c->setEnabled(true);
  }
  startCounter = true;
  show(healthbar, true);
  tiltControl::startTiltAfterCam = true;
  // Comes last because it switches off the object this runs on.
  gameObject()->setActive(false);
}
