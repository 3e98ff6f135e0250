/*
 * Keeps one shared flag, magnetOn, true for a fixed time after the rider collects the pickup. A
 * touch moves the pickup ahead, raises the flag and schedules reset, which lowers it and arms the
 * pickup again. Until then update goes on hovering and recycling it.
 */
#include "game/world/magnetScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/world/pickupHover.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"

bool magnetScript::magnetOn = false;

namespace {
eng::InspectorFields fields{{"magnetScript.magnetOn", &magnetScript::magnetOn}};

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
}  // namespace

magnetScript::magnetScript() {
  defineOp("reset", [this] { reset(); });
}

void magnetScript::start() {
  xAxisLanes = world::kPickupLanes;
  once = true;
  magnetOn = false;
  if (eng::GameObject* rider = track::riderModel(player ? player.get()
                                                        : gameObject()->engine().findWithTag("Player")))
    player = rider;
}

void magnetScript::update() { world::hover(transform(), icon, player, xAxisLanes, kStep); }

void magnetScript::recycle() { world::recycleAhead(transform(), xAxisLanes, kStep); }

void magnetScript::onTriggerEnter(eng::Collider& other) {
  // once stays false until reset runs, so a touch during those 15 s is ignored: it neither extends
  // the pull nor schedules a second reset that would end a later one early.
  if (!once || !track::taggedAs(other, "Player")) return;
  recycle();
  once = false;
  if (eng::GameObject* p = player.get())
    if (auto* src = p->getComponent<eng::AudioSource>(); src && audioSound && !world::soundOff())
      src->playOneShot(audioSound);
  magnetOn = true;
  show(magnetEffect, true);
  invoke("reset", kSeconds);
}

void magnetScript::reset() {
  once = true;
  magnetOn = false;
  show(magnetEffect, false);
}
