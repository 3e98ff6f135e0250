/*
 * Steps a jeep enemy through a race: update() pulls it away while the player is down, closes in
 * while towardPlayer is set, then holds it ahead of the bike with a sideways drift. setUp() runs
 * from both awake() and start(), and switches the object off on levels whose rules have no jeep.
 * The drift rate comes from rand(), which update() schedules and which sets check again. Shots
 * enter through onFire(), which lowers health and hands over to explode(). RocketDestroy::hit is
 * shared with the rockets: they set it and update() clears it.
 */
#include "game/combat/jeepControl.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/enemyRider.h"
#include "game/combat/jeepRockets.h"
#include "game/levels/levelRules.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "game/world/missionTargets.h"
#include "platform/services.h"

namespace {
eng::InspectorFields fields{
    {"jeepControl.towardPlayer", &jeepControl::towardPlayer},
};

constexpr eng::Vec3 kFinishAt{2.85f, -0.075f, 10};  // x, y and z behind the wreck
constexpr float kFlashFor = 0.25f;

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
}  // namespace

jeepControl::jeepControl() {
  defineOp("rand", [this] { rand(); });
  defineOp("offEffect", [this] { offEffect(); });
}

// The callback given to missionTargets holds a raw this, so it is withdrawn both here and in
// onDestroy().
jeepControl::~jeepControl() { missionTargets::clear(levelNumber, this); }

void jeepControl::onDestroy() { missionTargets::clear(levelNumber, this); }

void jeepControl::setUp() {
  levelNumber = platform::prefs().getInt("levels");
  health = kHealth;
  if (!playerBike) playerBike = combat::playerBike();
  eng::GameObject* car = enemyCar.get();
  eng::GameObject* bike = playerBike.get();
  if (car && bike) {
    const eng::Vec3 b = bike->transform().position();
    // An absolute position, so running setUp() twice does not add the lead twice: with the bike at
    // z 10 the car goes to 215 both times.
    car->transform().setPosition({b.x, b.y, b.z + kStartAhead});
  }
  towardPlayer = true;
  const levels::LevelRules& rules = levels::rules(levelNumber);
  if (!rules.enemies.jeep) {
    show(shieldPickup, false);
    show(healthBar, false);
    gameObject()->setActive(false);
    return;
  }
  show(shieldPickup, true);
  show(healthBar, true);
  showBar();
  if (rules.mission == levels::Mission::destroyJeep) missionTargets::set(levelNumber, this, [this] { return health; });
  bike_ = bike ? bike->getComponent<heavyBikeTurns>() : nullptr;
  levelID = combat::enemyLevelID(bike_);
}

void jeepControl::awake() { setUp(); }

void jeepControl::start() {
  setUp();
  check = true;
  eng::Time::setTimeScale(1);
}

void jeepControl::update() {
  if (!combat::raceRunning()) return;
  eng::GameObject* car = enemyCar.get();
  eng::GameObject* bike = playerBike.get();
  if (!car || !bike) return;
  const combat::RiderState s = combat::riderState(bike_, levelID);
  playerCrashed = s.crashed;
  playerDead = s.dead;
  eng::Transform& self = transform();
  const float dt = eng::Time::deltaTime();
  if (s.down()) {
    self.setPosition(self.position() + eng::Vec3{0, 0, kAwaySpeed * dt});
    return;
  }
  const float bikeZ = bike->transform().position().z;
  if (towardPlayer) {
    self.setPosition(self.position() - eng::Vec3{0, 0, kApproachSpeed * eng::Time::fixedDeltaTime()});
    if (car->transform().position().z - bikeZ <= kRideAhead) towardPlayer = false;
    return;
  }
  if (check) invoke("rand", 1);
  eng::Vec3 p = car->transform().position();
  p.z = bikeZ + kRideAhead;
  // check stays false until rand() runs a second later, so only one change of drift is pending at
  // a time.
  check = false;
  if (RocketDestroy::hit) {  // a rocket has just hit the player: no drift this frame
    // RocketDestroy::update() moves no rocket while this is set, so clearing it lets the others
    // fly on.
    RocketDestroy::hit = false;
    car->transform().setPosition(p);
    return;
  }
  if (p.x <= 1.25f || p.x >= 4.25f) {
    if (p.x <= 1.2f) p.x = 1.25f;
    if (p.x >= 4.25f) p.x = 4.1f;
  }
  p.x += val * dt * kWeave;
  car->transform().setPosition(p);
}

void jeepControl::rand() {
  // Picks from the other side of zero than the current rate, which makes the weave. The initial 0
  // counts as positive, so the first pick comes from the negative range.
  val = val < 0 ? eng::Random::range(0.02f, 0.1f) : eng::Random::range(-0.1f, 0.0f);
  check = true;
}

void jeepControl::onFire() {
  if (health > 0) {
    playOnBike(hitSound);
    const std::string& gun = jeepTarget::gunName;
    // A name not listed here costs no health but still gets the sound and the flash.
    if (gun == "pistol") health -= 1;
    else if (gun == "shotgun") health -= 2;
    else if (gun == "missile") health -= 3;
    showBar();
    show(impactGameobject, true);
    // Restarts the flash time, so a second hit 0.2 s after the first keeps the flash on until 0.45
    // s.
    cancelInvoke("offEffect");
    invoke("offEffect", kFlashFor);
  }
  if (health <= 0) explode();
}

eng::Material* jeepControl::barFor(int hp) const {
  if (hp >= 8) return new13;
  if (hp >= 6) return new9;
  if (hp >= 3) return new1;
  return new0;
}

void jeepControl::showBar() {
  if (auto* bar = healthBar.get())
    if (auto* r = bar->getComponent<eng::MeshRenderer>()) r->material = barFor(health);
}

void jeepControl::offEffect() { show(impactGameobject, false); }

void jeepControl::explode() {
  if (!gameObject()->activeSelf()) return;
  playOnBike(exploisionSound);
  eng::GameObject* car = enemyCar.get();
  const float z = car ? car->transform().position().z : transform().position().z;
  if (auto* wreck = explodedJeep.get()) {
    // Detached first, because switching off this object below would hide a wreck still parented
    // under it.
    wreck->transform().setParent(nullptr);
    wreck->setActive(true);
  }
  if (playerHealthBar::Remainingdistance >= kAchievementDistance)
    platform::prefs().setString("fireStormDestroyed", "true");
  if (auto* finish = levelClear.get())
    finish->transform().setPosition({kFinishAt.x, kFinishAt.y, z + kFinishAt.z});
  eng::logLine("jeep destroyed");
  gameObject()->setActive(false);
}

void jeepControl::playOnBike(const eng::AudioClip* clip) {
  if (!clip || combat::soundOff()) return;
  if (auto* bike = playerBike.get())
    if (auto* a = bike->getComponent<eng::AudioSource>()) a->playOneShot(clip);
}
