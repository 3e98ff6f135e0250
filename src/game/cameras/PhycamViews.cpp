#include "game/cameras/PhycamViews.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "game/cameras/camFollow.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/profile/profile.h"

#include <cmath>
#include <limits>

namespace {
eng::InspectorFields fields{
    {"PhycamViews.counter", &PhycamViews::counter},
    {"PhycamViews.slowingDown", &PhycamViews::slowingDown},
    {"PhycamViews.slowBundleOpened", &PhycamViews::slowBundleOpened},
    {"PhycamViews.startedValue", &PhycamViews::startedValue},
    {"PhycamViews.updatedValue", &PhycamViews::updatedValue},
};

// Values a view writes into the follower; NaN leaves a value as it is.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
struct View {
  int number;
  float haight, distance, xPosition, angle, backAngle, smooth, lerpTime;
  bool finish;  // finish views lock the camera for the rest of the race
};
constexpr View kViews[] = {
    {1, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f, 0.25f, false},
    {2, 0.35f, 1.1f, 0, 20.3678f, 0, 0.3f, kKeep, false},
    {9, 2, 1.5f, 0.5f, 45, 0, kKeep, kKeep, false},
    {11, kKeep, kKeep, kKeep, kKeep, 0, kKeep, kKeep, false},
    {12, kKeep, kKeep, kKeep, kKeep, 0, kKeep, kKeep, false},
    {15, -0.07f, 1.25f, 0, 20, 180, kKeep, kKeep, true},
    {17, 0.05f, 0.4f, 0.25f, 10, -20, 1.3f, kKeep, false},
    {18, 0.03f, 0.4f, 0.25f, 10, -40, 1.3f, kKeep, false},
    {19, -0.1f, 1.5f, 0, 15, 150, kKeep, kKeep, true},
    {20, -0.15f, 1.5f, 0, 20, 220, kKeep, kKeep, true},
    {25, 0.02f, 0.4f, -0.25f, 10, 30, 1.3f, kKeep, false},
};

void write(float& field, float v) {
  if (!std::isnan(v)) field = v;
}

bool heavyBike(int bikeCount) {
  return bikeCount == 1 || bikeCount == 4 || bikeCount == 9 || bikeCount == 10;
}
}  // namespace

PhycamViews::PhycamViews() {
  defineOp("changeCamView", [this] { changeCamView(); });
}

void PhycamViews::awake() {
  instance = this;
  levelID = heavyBike(bikeSelection::bikeCount) ? 1 : 0;
}

void PhycamViews::onDestroy() {
  if (instance == this) instance = nullptr;
}

void PhycamViews::start() {
  auto& prefs = platform::prefs();
  startedValue = prefs.getInt(profile::key::timers);
  updatedValue = 0;
  slowBundleOpened = false;
  cameraSwitchTime = levels::rules(prefs.getInt(profile::key::levels)).cameraSwitchTime;
  levelClear = false;
  slowingDown = false;
  counter = 2;
  script = getComponent<camFollow>();
}

void PhycamViews::changeCamView() {
  if (levelClear) return;
  if (!script) script = getComponent<camFollow>();
  if (!script) return;
  script->intendedBackAngle = 0;
  const bool dead = levelID == 1 ? heavyBikeTurnControls::isdead : turnLevelcontrols::isdead;
  if (!dead && player) script->setTarget(player.get());
  if (auto* hb = healthBar.get()) hb->setActive(counter != 11 && counter != 12);
  for (const View& v : kViews) {
    if (v.number != counter) continue;
    write(script->intendedHaight, v.haight);
    write(script->intendedDistance, v.distance);
    write(script->intendedxPosition, v.xPosition);
    write(script->Angle, v.angle);
    write(script->intendedBackAngle, v.backAngle);
    write(script->smooth, v.smooth);
    write(script->lerpTime, v.lerpTime);
    if (v.finish) levelClear = true;
    break;
  }
}
