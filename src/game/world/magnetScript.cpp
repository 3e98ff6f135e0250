#include "game/world/magnetScript.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"

bool magnetScript::magnetOn = false;

namespace {
eng::InspectorFields fields{{"magnetScript.magnetOn", &magnetScript::magnetOn}};
constexpr std::array<float, 4> kLanes{4.118f, 3.129f, 1.828f, 2.485f};

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
}  // namespace

magnetScript::magnetScript() {
  defineOp("reset", [this] { reset(); });
}

void magnetScript::start() {
  xAxisLanes = kLanes;
  once = true;
  magnetOn = false;
  if (eng::GameObject* rider = track::riderModel(player ? player.get()
                                                        : gameObject()->engine().findWithTag("Player")))
    player = rider;
}

void magnetScript::update() {
  if (eng::GameObject* i = icon.get()) i->transform().rotate({0, 90 * eng::Time::deltaTime(), 0});
  eng::GameObject* p = player.get();
  if (p && transform().position().z - p->transform().position().z <= -1) recycle();
}

void magnetScript::recycle() {
  eng::Vec3 pos = transform().position();
  pos.x = xAxisLanes[static_cast<size_t>(eng::Random::range(0, 3))];
  pos.z += kStep;
  transform().setPosition(pos);
}

void magnetScript::onTriggerEnter(eng::Collider& other) {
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
