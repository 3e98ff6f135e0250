#include "game/world/boostercollision.h"

#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/weaponAI.h"
#include "game/profile/profile.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/pickupHover.h"
#include "game/levels/levelRules.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"
#include "platform/services.h"

namespace {
constexpr eng::Vec3 kMissileSpot{1.828f, 0, -550};  // the car-hunt levels' missile pack

void growFill(eng::Image* fill, float by) {
  if (fill) fill->setFillAmount(fill->fillAmount() + by);
}
}  // namespace

boostercollision::boostercollision() {
  defineOp("startBoost", [this] { startBoost(); });
  defineOp("boostOff", [this] { boostOff(); });
  defineOp("boostCollection", [this] { boostCollection(); });
  defineOp("reset", [this] { reset(); });
}

void boostercollision::start() {
  xAxisLanes = world::kPickupLanes;
  once = true;
  if (eng::GameObject* rider = track::riderModel(player ? player.get()
                                                        : gameObject()->engine().findWithTag("Player")))
    player = rider;
  level_ = platform::prefs().getInt(profile::key::levels);
  const levels::LevelRules& lt = levels::rules(level_);
  const std::string& name = gameObject()->name;
  if (world::has(name, "missile")) {
    if (lt.missilePickup) {
      gameObject()->setActive(true);
      eng::Vec3 p = transform().position();
      transform().setPosition({kMissileSpot.x, p.y, kMissileSpot.z});
    } else {
      gameObject()->setActive(false);
    }
  }
  heliLevels = lt.enemies.helicopter;
  distance = lt.pickupDistance(name);
}

void boostercollision::update() { world::hover(transform(), icon, player, xAxisLanes, distance); }

void boostercollision::recycle() { world::recycleAhead(transform(), xAxisLanes, distance); }

void boostercollision::onTriggerEnter(eng::Collider& other) {
  if (!once || !track::taggedAs(other, "Player")) return;
  collect();
}

void boostercollision::collect() {
  recycle();
  once = false;
  invoke("reset", kRearmSeconds);
  if (eng::GameObject* p = player.get())
    if (auto* src = p->getComponent<eng::AudioSource>(); src && src->enabled() && audioSound &&
                                                          !world::soundOff())
      src->playOneShot(audioSound);

  const std::string& name = gameObject()->name;
  auto& prefs = platform::prefs();
  namespace key = profile::key;
  if (world::has(name, "Clock")) {
    updatedValue = 100.0f / static_cast<float>(PhycamViews::startedValue + 1) / 100.0f;
    growFill(mainCamera ? mainCamera->timerFG.get() : nullptr, updatedValue);
    grant(key::timers, 1);
  } else if (world::has(name, "missile")) {
    grant(key::missile, 3);
  } else if (world::has(name, "ammo")) {
    grant(key::ammos, 6);
  } else if (world::has(name, "shield")) {
    PhycamViews::counter = heliLevels ? 2 : eng::Random::range(1, 3);
    prefs.setInt(key::shields, prefs.getInt(key::shields) + 1);
    prefs.save();
  } else if (world::has(name, "boost pickup")) {
    // Boost charges are a race supply: only the race scene hands them out.
    if (world::has(gameObject()->engine().scenes().activeName(), "desert")) {
      grant(key::boosts, 1);
      updatedValue = 100.0f / static_cast<float>(weaponAI::startedValue + 1) / 100.0f;
      eng::GameObject* bike = gameObject()->engine().findWithTag("Player");
      weaponAI* w = bike ? bike->getComponent<weaponAI>() : nullptr;
      growFill(w ? w->boostFG.get() : nullptr, updatedValue);
    }
  } else if (world::has(name, "life pickup")) {
    grant(key::helmets, 1);
  }
}

void boostercollision::grant(std::string_view k, int amount) {
  auto& prefs = platform::prefs();
  prefs.setInt(k, prefs.getInt(k) + amount);
  prefs.save();
  PhycamViews::counter = heliLevels ? 2 : eng::Random::range(1, 3);
}

void boostercollision::reset() { once = true; }

void boostercollision::setBlurs(bool on) {
  // The side cameras' blurs sit on their "Camera" children, wherever the rig found them.
  if (PhycamViews* cam = mainCamera.get()) {
    const eng::Ref<eng::GameObject>* sides[2] = {&cam->leftCam, &cam->rightCam};
    for (size_t i = 0; i < 2; ++i) {
      if (sideCameraBlurs[i]) continue;
      if (eng::GameObject* side = sides[i]->get())
        if (eng::GameObject* c = side->find("Camera")) {
          auto* b = c->getComponent<eng::MotionBlur>();
          sideCameraBlurs[i] = b ? b : c->addComponent<eng::MotionBlur>();
        }
    }
  }
  if (auto* b = motionBlurScript.get()) b->setEnabled(on);
  for (auto& r : sideCameraBlurs)
    if (auto* b = r.get()) b->setEnabled(on);
}

void boostercollision::startBoost() {
  setBlurs(true);
  eng::GameObject* rider = player.get();
  if (rider && world::has(rider->name, "Fatguy")) {
    if (auto* c = rider->getComponent<turnLevelcontrols>()) c->stuntbool = true;
  } else if (rider) {
    if (auto* c = rider->getComponent<heavyBikeTurnControls>()) c->stuntbool = true;
  }
  heavyBikeTurns::boostbool = true;
  // A boost started while one runs lasts its own full 5 s.
  cancelInvoke("boostOff");
  invoke("boostOff", kBoostSeconds);
}

void boostercollision::boostOff() {
  heavyBikeTurns::boostbool = false;
  setBlurs(false);
}

void boostercollision::boostCollection() {
  weaponAI::startedValue = platform::prefs().getInt(profile::key::boosts);
  eng::GameObject* bike = gameObject()->engine().findWithTag("Player");
  weaponAI* w = bike ? bike->getComponent<weaponAI>() : nullptr;
  growFill(w ? w->boostFG.get() : nullptr,
           100.0f / static_cast<float>(weaponAI::startedValue + 1) / 100.0f);
}
