// Shots of the player's guns: what a shot reaches, the hunted cars' damage and the warning when
// the target is out of range.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/log.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/camShake.h"
#include "game/combat/combatTargets.h"
#include "game/combat/huntedCars.h"
#include "game/combat/weaponAI.h"
#include "game/combat/weaponLevels.h"
#include "game/rivals/newLevelCrashed.h"

#include <limits>
#include <vector>

namespace {
float apart(const eng::GameObject* a, const eng::GameObject* b) {
  return eng::distance(a->transform().position(), b->transform().position());
}
}  // namespace

// Boundaries are inclusive on both sides except at lane3, so an x exactly on lane1 or lane2
// belongs to both neighbouring lanes. With the default boundaries, 3.0 and 3.5 share a lane, and a
// target at 2.87 matches players in either middle lane.
bool weaponAI::sameLane(float t, float p) const {
  return (t >= lane1 && p >= lane1) || (t >= lane2 && t <= lane1 && p >= lane2 && p <= lane1) ||
         (t >= lane3 && t <= lane2 && p >= lane3 && p <= lane2) || (t < lane3 && p < lane3);
}

// Resolves one shot in two independent passes, so the same shot can strike the level's target and
// also a rival on each side. Without a player root nothing happens.
void weaponAI::pistolDamage(std::string_view weaponName, float range) {
  eng::GameObject* me = playerRoot();
  if (!me) return;
  const float px = me->transform().position().x;
  const float pz = me->transform().position().z;

  // The level's own target first, when it is in range and in the player's lane.
  auto inReach = [&](eng::GameObject* target, eng::GameObject* measured) {
    const float d = apart(measured, me);
    dist = d;
    // Only excess distance raises the warning. A target within 1 unit or in another lane is missed
    // silently, though dist is still updated.
    if (d > range) warnOutOfRange();
    return d > 1 && d <= range && sameLane(target->transform().position().x, px);
  };
  switch (combat::weaponLevel(levelID).target) {
    case combat::GunTarget::Gangster:
      // Looked up afresh for each shot. With nobody ahead this becomes null, and the shot gives no
      // warning and leaves dist as it was.
      target_obj = GetGangster();
      if (eng::GameObject* t = target_obj.get()) {
        eng::Transform* parent = t->transform().parent();
        // Distance is measured from the parent when there is one, but the lane still comes from
        // the target's own x.
        if (inReach(t, parent ? parent->gameObject() : t)) {
          if (auto* g = combat::findTarget<gangsterTarget>(t)) g->gangsterDeath();
          if (mainCamera && mainCamera->hasOp("oppoCrashCam")) mainCamera->callOp("oppoCrashCam");
        }
      }
      break;
    case combat::GunTarget::Jeep:
      // Unlike the other cases, this one uses the target_obj already held and does no search.
      if (eng::GameObject* t = target_obj.get(); t && inReach(t, t))
        if (auto* j = combat::findTarget<jeepTarget>(t)) j->onFire();
      break;
    case combat::GunTarget::Cars:
      target_obj = GetCars();
      if (eng::GameObject* t = target_obj.get()) {
        if (inReach(t, t)) explodeCar(t, weaponName);
      }
      break;
    case combat::GunTarget::Rivals:
      break;
  }

  // Then the rivals, ahead in a window of [5, range + 10].
  auto ahead = [&](eng::GameObject* r) {
    // Only z counts here: a range of 40 reaches rivals from 5 to 50 units ahead, and a miss gives
    // no warning.
    const float dz = r->transform().position().z - pz;
    return dz >= 5 && dz <= range + 10;
  };
  if (eng::GameObject* l = leftBike.get(); l && ahead(l)) {
    const float x = l->transform().position().x;
    // Looser than sameLane: being on the same side of one boundary is enough. A rival at 3.8 is
    // hit from 2.0, since both are above lane3 (1.94).
    if ((x >= lane1 && px >= lane1) || (x >= lane2 && px >= lane2) || (x >= lane3 && px >= lane3) ||
        (x < lane3 && px < lane3))
      hitRival(l, weaponName);
  }
  if (eng::GameObject* r = rightBike.get(); r && ahead(r)) {
    const float x = r->transform().position().x;
    // Mirror of the left test: a rival at 2.0 is hit from 3.5, since both are below lane1 (3.71).
    if ((x <= lane3 && px <= lane3) || (x <= lane2 && px <= lane2) || (x <= lane1 && px <= lane1) ||
        (x > lane1 && px > lane1))
      hitRival(r, weaponName);
  }
}

// The hit is recorded on the root object and counted even when that root has no newLevelCrashed to
// react to it.
void weaponAI::hitRival(eng::GameObject* rival, std::string_view weaponName) {
  eng::GameObject* root = rival->transform().root()->gameObject();
  lastRivalHit = root;
  lastRivalWeapon = weaponName;
  ++rivalHits;
  if (auto* h = root->getComponent<newLevelCrashed>()) h->opponentAttacked(std::string(weaponName));
}

eng::GameObject* weaponAI::nearestTagged(std::string_view tag) const {
  eng::GameObject* me = playerRoot();
  if (!me) return nullptr;
  static std::vector<eng::GameObject*> found;  // reused: a shot allocates nothing when steady
  found.clear();
  eng::Engine::current().findAllWithTag(tag, found);
  const eng::Vec3 p = me->transform().position();
  eng::GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (eng::GameObject* o : found) {
    const eng::Vec3 q = o->transform().position();
    // Objects level with the player or behind are skipped, so the result is null when nothing lies
    // ahead.
    if (q.z <= p.z) continue;
    const eng::Vec3 d = q - p;
    // Squared distance gives the same ordering without a square root.
    const float d2 = eng::sqrMagnitude(d);
    if (d2 < bestD) {
      bestD = d2;
      best = o;
    }
  }
  return best;
}

eng::GameObject* weaponAI::GetGangster() const { return nearestTagged("Gangster"); }
eng::GameObject* weaponAI::GetCars() const { return nearestTagged("newLevelHurdle"); }

// Damage adds up on the car itself, across weapons. From a count of 0, a car is wrecked by three
// pistol shots, two shotgun shots (2, then 4) or one of each; a missile skips the count.
void weaponAI::explodeCar(eng::GameObject* col, std::string_view weaponName) {
  huntedCar* mover = combat::huntedCarOf(col);
  if (!mover) {
    if (col) eng::logLine("weaponAI: " + col->name + " is not a hunted car");
    return;
  }
  const bool missileShot = weaponName.find("missile") != std::string_view::npos;
  if (weaponName.find("pistol") != std::string_view::npos) mover->hitCounter += 1;
  else if (weaponName.find("shotgun") != std::string_view::npos) mover->hitCounter += 2;
  if (!missileShot && mover->hitCounter < 3) {
    playSound(carHitSound);
    return;
  }
  // A refused wreck ends here, without explosion sound or camera shake.
  if (!combat::wreckHuntedCar(col)) return;
  playSound(explosionSound);
  if (cameraShakeScript) cameraShakeScript->shake(shakeAmount, shakeDuration);
}

// ---- Out of range ---------------------------------------------------------------------------

void weaponAI::warnOutOfRange() {
  // The earlier countdown must be stopped first, or it would clear the flag early: a second miss
  // at 0.6 s keeps the label up until 1.6 s.
  stopRoutine(warning_);
  warning_ = startRoutine(outOfRangeWarning());
}

eng::Routine weaponAI::outOfRangeWarning() {
  outOfRange = true;
  co_await eng::waitSeconds{1};
  outOfRange = false;
}

void weaponAI::onGui() {
  if (!outOfRange || !raceRunning()) return;
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  eng::Gui::label({0.4f * w, 0.3f * h, 0.3f * w, 0.5f * w}, "Out Of Range!!", labelFontSize,
                  {1, 0.2f, 0.1f, 1}, eng::GuiAlign::UpperLeft);
}
