/*
 * Drives the rider's HUD from the bike's state. start finds the bike script, switches target from
 * the bike root to the rider and moves the finish marker to the level's z. update then copies the
 * hits, flight flags and race mode each frame and works out health, distance and speed, while
 * UpdateDistance writes the last two as text on its own slower timer.
 */
#include "game/rider/playerHealthBar.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "game/rider/cameraLink.h"
#include "game/rider/raceLink.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/sceneObjects.h"

#include <charconv>
#include <iterator>
#include <string_view>

namespace {
eng::InspectorFields fields{
    {"playerHealthBar.Remainingdistance", &playerHealthBar::Remainingdistance},
};

constexpr eng::Vec3 kFinishMarker{2.85f, -0.075f, 0};
constexpr float kSpeedFactor = 7.5f;

using game::contains;

template <size_t N>
void writeNumber(std::string& out, int v, const char (&suffix)[N]) {
  // The number may take 16 characters, more than an int needs, which leaves 16 for the suffix. N
  // counts the suffix's closing null, so " m" has N 3 and two characters are copied.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + 16, v);
  (void)ec;
  for (size_t i = 0; i + 1 < N; ++i) *end++ = suffix[i];
  out.assign(buf, end);
}
}  // namespace

float playerHealthBar::finishZ(int level) { return levels::rules(level).finishZ; }

int playerHealthBar::healthFor(int c) {
  if (c <= 0) return 3;
  if (c == 1) return 2;
  if (c == 2) return 1;
  return 0;
}

playerHealthBar::playerHealthBar() {
  defineOp("UpdateDistance", [this] { UpdateDistance(); });
}

void playerHealthBar::start() {
  auto& e = gameObject()->engine();
  if (!heavyBikeTurnsScript) {
    if (auto* t = target.get()) heavyBikeTurnsScript = t->getComponent<heavyBikeTurns>();
    if (!heavyBikeTurnsScript) heavyBikeTurnsScript = e.findObjectOfType<heavyBikeTurns>();
  }
  if (heavyBikeTurnsScript) {
    body_ = heavyBikeTurnsScript->getComponent<eng::RigidBody>();
    if (auto* rider = heavyBikeTurnsScript->player.get()) target = rider;
  }
  // Taken after target was switched to the rider, so distance is measured from the rider; the name
  // test for bikeNo below relies on the same order.
  rider_ = target ? &target->transform() : nullptr;
  // Outside the 0 to 3 range, so the first update that gets as far as the slider is sure to write
  // it.
  tempHealth = 4;
  levelClearLoc = finishZ(platform::prefs().getInt(profile::key::levels));
  if (!levelClearTransform) levelClearTransform = e.findWithTag("Finish");
  if (auto* finish = levelClearTransform.get())
    finish->transform().setPosition({kFinishMarker.x, kFinishMarker.y, levelClearLoc});
  if (auto* t = target.get()) {
    if (contains(t->name, "Fat")) bikeNo = 0;
    else if (contains(t->name, "Player")) bikeNo = 1;
  }
  invokeRepeating("UpdateDistance", 1, 0.1f);
}

void playerHealthBar::update() {
  if (heavyBikeTurnsScript) {
    counter = heavyBikeTurnsScript->counter;
    ramp = heavyBikeTurnsScript->flyoverStart;
    jump = heavyBikeTurnsScript->isJumping;
  }
  levelClear = bikeNo == 1 ? heavyBikeTurnControls::levelClear : turnLevelcontrols::levelClear;
  playerDeath = bikeNo == 1 ? heavyBikeTurnControls::isdead : turnLevelcontrols::isdead;
  if (gameOver != raceMode::gameMode) gameOver = raceMode::gameMode;

  if (levelClear) {
    gameObject()->setActive(false);
    return;
  }

  // Death forces 0 even when counter is below 3, as with a fatal first contact.
  const float health = playerDeath ? 0.0f : static_cast<float>(healthFor(counter));
  auto* slider = healthSlider.get();
  if (slider && health != tempHealth) {
    tempHealth = health;
    slider->setValue(health);
  }
  if (slider) {
    const bool gameOverMode = gameOver == raceMode::kGameOver;
    // Game over, a jump or a ramp switches the slider off, and only idle mode switches it on
    // again; in other modes it stays as it was.
    if (gameOverMode || jump || ramp) slider->setEnabled(false);
    else if (gameOver == raceMode::kIdle) slider->setEnabled(true);
  }

  // With the finish at 1000 and the rider at 250.4 this gives 750; past the finish it turns
  // negative.
  if (rider_) distance = static_cast<float>(eng::roundToInt(levelClearLoc - rider_->position().z));
  Remainingdistance = distance;
  const float bodySpeed = body_ ? body_->speed() : heavyBikeTurns::speed_now;
  // A body speed of 20 is shown as 150.
  speed = static_cast<float>(eng::roundToInt(bodySpeed * kSpeedFactor));

  if (auto* bar = healthBarObject.get()) {
    const RaceCameraLink* cam = RaceCameraLink::current;
    const bool camView = cam && cam->closeUpShown();
    const bool on = !ramp && counter != 3 && !camView;
    if (bar->activeSelf() != on) bar->setActive(on);
  }
}

void playerHealthBar::UpdateDistance() {
  if (auto* t = distanceText.get()) writeNumber(t->text, static_cast<int>(distance), " m");
  if (auto* t = speedText.get()) writeNumber(t->text, static_cast<int>(speed), "Km/h");
}
