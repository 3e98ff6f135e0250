#include "game/world/rampManagment.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "game/levels/levelRules.h"
#include "platform/services.h"
#include "game/profile/profile.h"

#include <algorithm>

namespace {
constexpr int kLongSteps = 16;   // slots 0..15, 300 apart
constexpr int kShortSteps = 9;   // slots 16..24, 250 apart
constexpr float kLongStep = 300;
constexpr float kShortStep = 250;
constexpr int kFirstFixedSlot = 12;   // z 3900
constexpr int kSecondFixedSlot = 16;  // z 5050
}  // namespace

rampManagment::rampManagment() {
  defineOp("SetzPosition", [this] { SetzPosition(); });
  defineOp("placeHurdles", [this] { placeHurdles(); });
}

void rampManagment::start() {
  if (hurdlesParent) hurdlesParent->setActive(true);
  totalPosition = 23;
  if (const levels::LevelRules& r = levels::rules(platform::prefs().getInt(profile::key::levels)); r.level != 0)
    finishZ = r.finishZ;
  SetzPosition();
}

void rampManagment::onDestroy() {
  eng::GameObject* p = hurdlesParent.get();
  if (p && !p->transform().isChildOf(&transform()) && !p->destroyPending()) p->engine().destroy(p);
}

void rampManagment::SetzPosition() {
  Zpos.clear();
  zPosition = 0;
  for (int k = 0; k < kLongSteps + kShortSteps; ++k) {
    zPosition += k < kLongSteps ? kLongStep : kShortStep;
    Zpos.push_back(zPosition);
  }
  placeHurdles();
}

void rampManagment::placeHurdles() {
  auto put = [](eng::Transform* t, float z) {
    eng::Vec3 p = t->localPosition();
    t->setLocalPosition({p.x, 0, z});
  };
  if (Zpos.size() <= static_cast<size_t>(kSecondFixedSlot)) return;
  // Slots in local z: the last one a ramp may take still leaves the run-out before the finish.
  eng::GameObject* parent = hurdlesParent.get();
  const float originZ = parent ? parent->transform().position().z : transform().position().z;
  const float lastZ = finishZ - kRunOut - originZ;
  const float fixedZ[2] = {Zpos[kFirstFixedSlot], Zpos[kSecondFixedSlot]};
  Zpos.erase(Zpos.begin() + kSecondFixedSlot);
  Zpos.erase(Zpos.begin() + kFirstFixedSlot);
  Zpos.erase(std::remove_if(Zpos.begin(), Zpos.end(), [&](float z) { return z > lastZ; }), Zpos.end());
  totalPosition = std::min(totalPosition, static_cast<int>(Zpos.size()));

  // The first two take their own slots when those lie before the finish; else they are dealt.
  std::vector<eng::Transform*> toDeal;
  for (size_t i = 0; i < hurdles.size(); ++i) {
    eng::Transform* t = hurdles[i];
    if (!t) continue;
    if (i < 2 && fixedZ[i] <= lastZ) put(t, fixedZ[i]);
    else toDeal.push_back(t);
  }
  for (eng::Transform* t : toDeal) {
    if (totalPosition <= 0 || Zpos.empty()) {
      // No slot left before the finish: this road has fewer ramps on a short level.
      t->gameObject()->setActive(false);
      continue;
    }
    int index = eng::Random::range(0, totalPosition);
    put(t, Zpos[static_cast<size_t>(index)]);
    Zpos.erase(Zpos.begin() + index);
    --totalPosition;
  }
}
