#include "game/world/rampManagment.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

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
  if (hurdles.size() > 0 && hurdles[0]) put(hurdles[0], Zpos[kFirstFixedSlot]);
  if (hurdles.size() > 1 && hurdles[1]) put(hurdles[1], Zpos[kSecondFixedSlot]);
  Zpos.erase(Zpos.begin() + kSecondFixedSlot);
  Zpos.erase(Zpos.begin() + kFirstFixedSlot);

  for (size_t i = 2; i < hurdles.size(); ++i) {
    eng::Transform* t = hurdles[i];
    if (!t) continue;
    if (totalPosition <= 0 || Zpos.empty()) {
      eng::logLine("rampManagment: no free slot for " + t->gameObject()->name);
      t->gameObject()->setActive(false);
      continue;
    }
    int index = eng::Random::range(0, totalPosition);
    put(t, Zpos[static_cast<size_t>(index)]);
    Zpos.erase(Zpos.begin() + index);
    --totalPosition;
  }
}
