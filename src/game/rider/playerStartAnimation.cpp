/*
 * Runs a short timed show on one object: a coroutine plays the first clip and lights the nitro,
 * while delayed calls by name start the drift and later clear its effects.
 */
#include "game/rider/playerStartAnimation.h"

#include "engine/animation.h"
#include "game/sceneObjects.h"

namespace {
using game::show;
}  // namespace

playerStartAnimation::playerStartAnimation() {
  defineOp("driftBike", [this] { driftBike(); });
  defineOp("smokeoff", [this] { smokeoff(); });
}

void playerStartAnimation::start() {
  anim_ = getComponent<eng::Animation>();
  if (anim_)
    if (auto* s = anim_->state(accelerate)) s->speed = 2;
  startRoutine(show());
}

eng::Routine playerStartAnimation::show() {
  co_await eng::waitSeconds{2};
  if (anim_) anim_->play(accelerate);
  // Counted from 2 s after the start: nitro at 2.75 s, drift at 4.75 s, smoke off at 12.25 s.
  invoke("driftBike", 2.75f);
  co_await eng::waitSeconds{0.75f};
  ::show(nitro, true);
}

void playerStartAnimation::driftBike() {
  if (anim_) anim_->play(drift);
  ::show(smoke, true);
  invoke("smokeoff", 7.5f);
}

void playerStartAnimation::smokeoff() {
  ::show(smoke, false);
  ::show(skid, false);
}
