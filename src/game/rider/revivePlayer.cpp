/*
 * Brings a dead rider back into a running race. revival() spends a helmet and restarts, or, with
 * none left, opens the helmet panel; closing that panel leads to the game-over flow instead. Both
 * restart entries end in restart(), which resets mode, time, camera, bike and rivals in one go and
 * leaves the rivals' return to a delayed startFollow(). The race mode, the ring's stop flag and
 * the dead flag are shared statics, so a path that sets one of them relies on a later one to put
 * it back.
 */
#include "game/services/RewardManager.h"
#include "game/rider/revivePlayer.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/rider/cameraLink.h"
#include "game/rider/peerLinks.h"
#include "game/profile/profile.h"
#include "game/rider/raceLink.h"
#include "game/rider/fillingSprite.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/services/gameServices.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/sceneObjects.h"

#include <string_view>
#include <utility>

namespace {
eng::InspectorFields fields{
    {"revivePlayer.stopTimer", &revivePlayer::stopTimer},
};

namespace key = profile::key;

// 0.02 s a step is 50 physics steps per second at time scale 1.
constexpr float kNormalStep = 0.02f;
constexpr float kHideOfferAfter = 3;  // s after the rewarded continue

using game::show;

// Components of later steps (rival followers, level attackers, weapons) are reached through
// named operations, so a revival re-arms whatever the scene holds.
bool callNamed(eng::Component* c, std::string_view op) { return c && c->hasOp(op) && c->callOp(op); }

// Stops at the first component that defines the operation, even if a later one has it too; false
// for a null object or when none defines it.
bool callOnObject(eng::GameObject* obj, std::string_view op) {
  if (!obj) return false;
  for (const auto& c : obj->components())
    if (c->hasOp(op)) return c->callOp(op);
  return false;
}

// A rival's follow controller sits on the rider or on its root.
void tellRival(const eng::Ref<eng::GameObject>& rider, std::string_view op) {
  auto* r = rider.get();
  if (!r) return;
  // The root is tried only when the call on the rider itself did not succeed.
  if (!callOnObject(r, op)) callOnObject(r->transform().root()->gameObject(), op);
}

}  // namespace

revivePlayer::revivePlayer() {
  defineOp("revival", [this] { revival(); });
  defineOp("reStartPlayer", [this] { reStartPlayer(); });
  defineOp("RevivePlayerNow", [this] { RevivePlayerNow(); });
  defineOp("closeBundleFtn", [this] { closeBundleFtn(); });
  defineOp("revivead", [this] { revivead(); });
  defineOp("reviveads", [this] { reviveads(); });
  defineOp("startFollow", [this] { startFollow(); });
  defineOp("buyHelmetsWithCash", [this] { buyHelmetsWithCash(); });
  defineOp("helmetAd", [this] { helmetAd(); });
}

// Only the current instance clears the pointer, so an old copy that goes after a new one has woken
// leaves the new one registered.
revivePlayer::~revivePlayer() {
  if (instance == this) instance = nullptr;
}

void revivePlayer::awake() {
  instance = this;
  // Pays for the advert that helmetAd() starts; both use the same reward kind.
  rewards_.add(RewardManager::kHelmet, [this] { revivead(); });
}

void revivePlayer::onDestroy() {
  if (instance == this) instance = nullptr;
}

void revivePlayer::start() {
  // The flag is static, so a freeze left by an earlier race would otherwise carry over into this
  // one.
  stopTimer = false;
  bike_ = getComponent<heavyBikeTurns>();
  // The bike's rider wins over the one wired in the scene, which stays only when the bike names
  // none.
  if (bike_ && bike_->player) player = bike_->player;
  if (!weaponAIScript) weaponAIScript = getComponent<RiderWeapons>();
}

eng::GameObject* revivePlayer::ringPanel() const {
  auto* img = imageRefill.get();
  if (!img) return nullptr;
  auto* parent = img->transform().parent();
  return parent ? parent->gameObject() : nullptr;
}

fillingSprite* revivePlayer::ring() const {
  auto* img = imageRefill.get();
  return img ? img->getComponent<fillingSprite>() : nullptr;
}

eng::Transform* revivePlayer::rivalRoot(const eng::Ref<eng::GameObject>& rider) const {
  auto* r = rider.get();
  return r ? r->transform().root() : nullptr;
}

void revivePlayer::revival() {
  // A restart sets the mode to Idle, so a second press after it ends here and spends no second
  // helmet.
  if (raceMode::gameMode != raceMode::kRevival) return;
  auto& p = platform::prefs();
  if (p.getInt(key::helmets) > 0) {
    profile::addInt(key::helmetUsed, 1);
    profile::addInt(key::helmets, -1);
    reStartPlayer();
    return;
  }
  // No helmet left: the ring stays frozen and the sound paused until closeBundleFtn() or restart()
  // undoes both.
  stopTimer = true;
  eng::AudioListener::setPaused(true);
  if (auto* panel = ringPanel()) panel->setActive(false);
  show(bundlePanel, true);
}

void revivePlayer::closeBundleFtn() {
  eng::AudioListener::setPaused(false);
  if (auto* panel = ringPanel()) panel->setActive(false);
  show(bundlePanel, false);
  stopTimer = false;
  // Set before the call, so the mode already reads GameOver while gameOverFtn() runs.
  raceMode::gameMode = raceMode::kGameOver;
  if (auto* g = RaceFlowLink::current) g->gameOverFtn();
}

// Adds to the stock and shows the notice, but does not restart the rider; the helmet is spent when
// revival() runs.
void revivePlayer::revivead() {
  profile::addInt(key::helmets, 1);
  show(helmetBundel, true);
}

void revivePlayer::reviveads() {
  profile::addInt(key::helmets, 1);
  show(Continue, true);
}

void revivePlayer::helmetAd() { RewardManager::showRewardedFor(RewardManager::kHelmet); }

void revivePlayer::buyHelmetsWithCash() {
  RaceFlowLink* flow = RaceFlowLink::current;
  if (!flow) {
    eng::logLine("revivePlayer: no race flow to buy helmets through");
    return;
  }
  // The cash shop takes the price (from the race's running balance too) and, in a race,
  // puts the rider back on the road.
  if (!flow->buyWithCash(key::helmets, helmetPackSize)) flow->showNotEnoughCash();
}

void revivePlayer::reStartPlayer() { restart(false); }

void revivePlayer::RevivePlayerNow() { restart(true); }

// Takes no helmet in either case, as revival() has already counted it off. `fromContinue` only
// adds the delayed hiding of the revive offer.
void revivePlayer::restart(bool fromContinue) {
  const int level = platform::prefs().getInt(key::levels);

  eng::AudioListener::setPaused(false);
  const levels::Enemies& enemies = levels::rules(level).enemies;
  // Attackers are re-armed only where the level's rules list them; an unwired reference is passed
  // over by callNamed().
  if (enemies.helicopter) callNamed(heliMissileScript.get(), "revive");
  if (enemies.jeep) callNamed(jeepControls.get(), "revive");

  if (auto* panel = ringPanel()) panel->setActive(false);
  show(bundlePanel, false);
  show(helmetBundel, false);
  show(Continue, false);
  eng::Transform& bike = transform();
  eng::Vec3 pos = bike.position();
  // Only z changes: a bike lying at z 500 comes back at 520, with the same x and height.
  pos.z += kReviveAhead;
  bike.setPosition(pos);

  // tiltControl steers only in this mode and with a time scale above zero, so both have to be
  // restored here.
  raceMode::gameMode = raceMode::kIdle;
  if (auto* img = imageRefill.get()) img->setFillAmount(0);
  if (auto* f = ring()) {
    f->adder = 0;
    f->revivalStart();
  }

  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);

  if (RaceCameraLink* cam = RaceCameraLink::current) cam->follow(cameraview.get());

  // The rivals stop following before they are revived, so they hold off until startFollow() runs.
  for (const auto* rider : {&leftBike, &rightBike}) {
    tellRival(*rider, "stopFollowing");
    tellRival(*rider, "revive");
  }
  // Static, so it is cleared even when this object has no heavyBikeTurns.
  heavyBikeTurns::isdead = false;
  if (bike_) {
    bike_->counter = 0;
    bike_->revivalStart();
  }

  // Must come after the bike has moved, since the distance is taken from its new z: a bike at 520
  // puts the rivals at 320. When the delay ends they are placed again, 100 behind wherever the
  // bike is by then.
  placeRivals(kRivalsBackFirst);
  invoke("startFollow", kStartFollowDelay);

  if (auto* rider = player.get()) {
    // The name decides which controls the rider has: this one is restarted through a named
    // operation, the others by a direct call.
    if (rider->name.find("Fatguy") != std::string::npos) {
      if (auto* h = rider->getComponent<turnLevelcontrols>()) callNamed(h, "revivalStart");
    } else if (auto* h = rider->getComponent<heavyBikeTurnControls>()) {
      h->RevivalStart();
    }
  }

  if (weaponAIScript) weaponAIScript->revive();
  // Lifts the freeze that revival() set if the helmet panel was open.
  stopTimer = false;

  if (fromContinue) startRoutine(hideOfferLater());
}

eng::Routine revivePlayer::hideOfferLater() {
  co_await eng::waitSeconds{kHideOfferAfter};
  // Read after the wait, because the race flow may have ended meanwhile and a pointer taken
  // earlier could dangle.
  if (auto* g = RaceFlowLink::current)
    g->hideReviveOffer();
}

// Both rivals to their edges of the road, `behind` units behind the bike, keeping their height.
void revivePlayer::placeRivals(float behind) {
  const float z = transform().position().z - behind;
  for (auto [rider, x] : {std::pair{&leftBike, kLeftRivalX}, {&rightBike, kRightRivalX}})
    if (auto* root = rivalRoot(*rider)) root->setPosition({x, root->position().y, z});
}

void revivePlayer::startFollow() {
  // Moved before they are told to follow, so the chase starts from a known gap.
  placeRivals(kRivalsBack);
  tellRival(leftBike, "startFollowing");
  tellRival(rightBike, "startFollowing");
}
