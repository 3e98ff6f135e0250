/*
 * Runs the revival countdown on a static real-time clock. Each update takes the time since the
 * last reading, refreshes the helmet count when it has changed and adds a share of the ring to
 * adder. A full ring switches the race mode, hands over to the race flow and deactivates the
 * parent object.
 */
#include "game/rider/fillingSprite.h"

#include "engine/inspector.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "game/rider/raceLink.h"
#include "game/rider/revivePlayer.h"
#include "platform/services.h"

#include <charconv>

namespace {
eng::InspectorFields fields{
    {"fillingSprite.deltaTime", &fillingSprite::deltaTime},
    {"fillingSprite._lastframetime", &fillingSprite::_lastframetime},
};
}  // namespace

fillingSprite::fillingSprite() {
  defineOp("revivalStart", [this] { revivalStart(); });
}

void fillingSprite::awake() { image_ = getComponent<eng::Image>(); }

void fillingSprite::onEnable() {
  // The ring counts only the real time it is on screen.
  _lastframetime = eng::Time::realtimeSinceStartup();
}

void fillingSprite::start() {
  _lastframetime = eng::Time::realtimeSinceStartup();
}

void fillingSprite::revivalStart() {
  reset = true;
  adder = 0;
  if (image_) image_->setFillAmount(0);
}

void fillingSprite::update() {
  const float now = eng::Time::realtimeSinceStartup();
  deltaTime = now - _lastframetime;
  _lastframetime = now;
  // The clock is read before this test, so time spent in other modes never reaches the ring as one
  // jump.
  if (raceMode::gameMode != raceMode::kRevival) return;

  const int helmets = platform::prefs().getInt(profile::key::helmets);
  if (helmets != shownHelmets_) {
    shownHelmets_ = helmets;
    if (auto* t = Helmets.get()) {
      char buf[16];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, helmets < 0 ? 0 : helmets);
      (void)ec;
      *end++ = 'X';
      t->text.assign(buf, end);
    }
  }

  if (reset) {
    reset = false;
    adder = 0;
    return;  // the clock was just re-read
  }
  // While stopped, the clock still moves on, so the pause is not caught up afterwards.
  if (revivePlayer::stopTimer) return;

  // A frame of 0.03 s adds 0.01 of the ring.
  adder += deltaTime / kRingSeconds;
  if (adder > 1) adder = 1;
  if (image_) image_->setFillAmount(adder);
  if (adder >= 1) {
    raceMode::gameMode = raceMode::kGameOver;
    if (auto* g = RaceFlowLink::current) g->gameOverFtn();
    if (auto* parent = transform().parent()) parent->gameObject()->setActive(false);
  }
}
