#include "game/world/coins.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/magnetScript.h"
#include "game/world/trackBodies.h"
#include "game/world/worldNames.h"

namespace {
constexpr float kEffectSeconds = 0.3f;
}

coinsParentScript::coinsParentScript() {
  defineOp("resetOff", [this] { resetOff(); });
}

void coinsParentScript::update() {
  endlessmodeGraphics* g = endlessmodeGraphics::instance;
  eng::GameObject* p = g ? g->player.get() : nullptr;
  if (!p) return;
  eng::Vec3 row = transform().position();
  if (p->transform().position().z <= row.z + kPassed) return;
  resetChild = true;
  xValue = eng::Random::range(lowerRange, upperRange);
  row.z += kStep;
  row.x = xValue;
  transform().setPosition(row);
  if (eng::GameObject* cp = levelClearCheckPoint.get())
    if (cp->transform().position().z - row.z < 0) gameObject()->setActive(false);
  invoke("resetOff", 1);
}

void coinsParentScript::resetOff() { resetChild = false; }

coinManager::coinManager() {
  defineOp("hideEffect", [this] { hideEffect(); });
}

void coinManager::start() {
  itself = getComponent<eng::MeshRenderer>();
  if (eng::Transform* holder = transform().parent())
    if (eng::Transform* first = holder->child(0)) collectEffect = first->gameObject();
  parentScript = transform().root()->gameObject()->getComponent<coinsParentScript>();
  audio_ = getComponent<eng::AudioSource>();
  if (audio_) audio_->setEnabled(!world::soundOff());
  player = gameObject()->engine().findWithTag("CoinLocation");
}

void coinManager::update() {
  if (!parentScript || !parentScript->resetChild) return;
  transform().setLocalPosition({0, 0, 0});
  if (itself) itself->setEnabled(true);
  animationOnce = true;
}

void coinManager::lateUpdate() {
  if (!magnetScript::magnetOn) return;
  eng::GameObject* p = player.get();
  if (!p) return;
  const eng::Vec3 at = transform().position();
  const eng::Vec3 target = p->transform().position();
  const float ahead = at.z - target.z;
  // Level with or behind the point: it stays; close ahead: the pull reaches 1 and it snaps.
  if (ahead <= 0 || ahead >= kReach) return;
  const float t = eng::clamp(eng::Time::deltaTime() * kPull * kReach / ahead, 0.0f, 1.0f);
  transform().setPosition(at + (target - at) * t);
}

void coinManager::onTriggerEnter(eng::Collider& other) {
  if (!animationOnce || !track::taggedAs(other, "Player")) return;
  if (itself) itself->setEnabled(false);
  if (eng::GameObject* fx = collectEffect.get()) {
    cancelInvoke("hideEffect");
    fx->setActive(true);
  }
  if (audio_ && audio_->enabled() && coinSound) audio_->playOneShot(coinSound);
  heavyBikeTurns::coins += 1;
  heavyBikeTurns::coinCash += kPays;
  heavyBikeTurns::score += kPays;
  heavyBikeTurnControls::score += kPays;
  turnLevelcontrols::score += kPays;
  animationOnce = false;
  invoke("hideEffect", kEffectSeconds);
}

void coinManager::hideEffect() {
  if (eng::GameObject* fx = collectEffect.get()) fx->setActive(false);
}
