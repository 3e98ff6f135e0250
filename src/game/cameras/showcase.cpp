/*
 * Runs the menu stage's props, several of them by playing a clip and booking a named step for when
 * it has ended. Constructors bind such names with defineOp() and invoke() asks for them later, so
 * the two strings must stay equal. animate keeps its round going through these steps and a flag
 * that update() picks up, while ringLocation and updateMe read the stored level and cash.
 */
#include "game/cameras/showcase.h"

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/cameras/cameraMove.h"
#include "game/profile/profile.h"
#include "platform/services.h"

#include <string>

namespace {
eng::Animation* animationOf(const eng::Component* c) {
  return c->gameObject()->getComponent<eng::Animation>();
}
// A missing animation or clip counts as 0 s, so a timer built on it still fires, after its fixed
// gap alone.
float lengthOf(eng::Animation* a, const std::string& clip) {
  if (!a) return 0;
  const eng::AnimationState* s = a->state(clip);
  return s ? s->length() : 0;
}
}  // namespace

// ---- run ----

run::run() {
  defineOp("startCircling", [this] {
    if (rotate_) rotate_->setEnabled(true);
  });
}

void run::start() {
  eng::Animation* a = animationOf(this);
  if (a) a->play(race1, eng::PlayMode::StopAll);
  invoke("startCircling", lengthOf(a, race1) + 0.25f);
}

// ---- runing ----

runing::runing() {
  defineOp("mount", [this] {
    if (!biker || !bike) return;
    biker->transform().setParent(&bike->transform());
    if (auto* a = bike->getComponent<eng::Animation>()) a->play("heavyBike");
  });
}

void runing::start() {
  eng::Animation* a = animationOf(this);
  if (a) a->play(race1);
  invoke("mount", lengthOf(a, race1) + 0.25f);
}

// ---- activate ----

activate::activate() {
  defineOp("switchOn", [this] {
    if (biker3) biker3->setActive(true);
  });
}

void activate::start() { invoke("switchOn", kDelay); }

// ---- animate ----

animate::animate() {
  defineOp("playOnewheeling", [this] { play(onewheeling); });
  defineOp("playKick", [this] { play(kick); });
  defineOp("loopAgain", [this] { startAnimation_ = true; });
}

float animate::clipLength(const std::string& clip) const {
  eng::GameObject* p = player.get();
  return lengthOf(p ? p->getComponent<eng::Animation>() : nullptr, clip);
}

// Each move books the next: the wheelie books the kick, and the kick books the flag that lets
// update() start over with the punch. With clips of 1, 2 and 1.5 s the punch starts at 0, the
// wheelie at 2, the kick at 5 and the next round at 7.5. Moves are told apart by clip name, so the
// three names must differ.
void animate::play(const std::string& clip) {
  if (eng::GameObject* p = player.get())
    if (auto* a = p->getComponent<eng::Animation>()) a->play(clip);
  if (clip == onewheeling) invoke("playKick", clipLength(onewheeling) + kGap);
  else if (clip == kick) invoke("loopAgain", clipLength(kick) + kGap);
}

void animate::start() {
  startAnimation_ = true;
  startingPosition = transform().position();
  if (flip) {
    eng::Vec3 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
  }
}

void animate::update() {
  eng::Transform& t = transform();
  const eng::Vec3 e = t.eulerAngles();
  if (e.z != 0) t.setEulerAngles({e.x, e.y, 0});
  if (startAnimation_) {
    // Cleared at once so that a round books its timers only once; loopAgain sets it again.
    startAnimation_ = false;
    play(punch);
    invoke("playOnewheeling", clipLength(punch) + kGap);
  }
  if (gameObject()->name.find("menu") != std::string::npos) {
    eng::GameObject* p = player.get();
    auto* a = p ? p->getComponent<eng::Animation>() : nullptr;
    const bool stunt = a && a->isPlaying("stunt2");
    if (shadow) shadow->setActive(!stunt);
    if (realShadow) realShadow->setActive(stunt);
  }
}

void animate::onTriggerEnter(eng::Collider& other) {
  if (other.gameObject()->name.find("respawn") == std::string::npos) return;
  if (eng::Transform* parent = transform().parent()) parent->setPosition(startingPosition);
}

// ---- rotate ----

void rotate::update() { transform().rotate({0, 10, 0}); }

// ---- ringLocation ----

void ringLocation::onEnable() {
  // Levels count from 1 and anchors from 0, so level 3 takes levels[2]. When no anchor is found
  // the parent stays as it was and the offset applies under that one.
  const int level = platform::prefs().getInt(profile::key::levels);
  if (level >= 1 && level < static_cast<int>(levels.size()))
    if (eng::GameObject* anchor = levels[static_cast<size_t>(level - 1)].get())
      transform().setParent(&anchor->transform(), false);
  transform().setLocalPosition(kOffset);
}

// ---- updateMe ----

void updateMe::update() {
  if (auto* t = gameObject()->getComponent<eng::Text>())
    t->text = std::to_string(platform::prefs().getInt(profile::key::cash));
}
