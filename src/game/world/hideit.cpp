/*
 * Switches off roadside objects the rider has left behind. Each hideit adds itself to the engine's
 * hideitManager at start; the manager sorts them by z and moves two cursors forward with the
 * rider, so each frame checks just the items between them. An object's z is stored when it joins,
 * so the sorting expects it to stay in place.
 */
#include "game/world/hideit.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/trackBodies.h"

#include <algorithm>

namespace {
constexpr float kNear = -5;   // dz at which the window opens
constexpr float kFar = -10;   // and closes: a rider already this far beyond leaves it standing
}  // namespace

hideit::hideit() {
  defineOp("hide", [this] { hide(); });
}

void hideit::start() {
  if (eng::GameObject* rider = track::riderModel(gameObject()->engine().findWithTag("Player")))
    player = &rider->transform();
  hideitManager::of(gameObject()->engine()).add(this);
}

void hideit::check(float riderZ) {
  // An object at z 100 is caught while the rider is from 105 up to just short of 110; scoreOnce
  // keeps later frames from scheduling again.
  const float dz = transform().position().z - riderZ;
  if (dz > kFar && dz <= kNear && scoreOnce) {
    scoreOnce = false;
    invoke("hide", 1);
  }
}

void hideit::hide() { gameObject()->setActive(false); }

hideitManager& hideitManager::of(eng::Engine& e) {
  // A manager belonging to another engine is not reused; a new one is made and replaces it.
  if (hideitManager* m = instance.get(); m && &m->gameObject()->engine() == &e) return *m;
  hideitManager* m = e.createObject("hideitManager")->addComponent<hideitManager>();
  instance = eng::Ref<hideitManager>(m);
  return *m;
}

void hideitManager::add(hideit* h) {
  items_.push_back({h->transform().position().z, eng::Ref<hideit>(h)});
  sorted_ = false;
}

void hideitManager::update() {
  if (heavyBikeTurnControls::levelClear || turnLevelcontrols::levelClear) return;
  if (!sorted_) {  // in place: objects that join mid-race cost no allocation
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return !i.h; }),
                 items_.end());
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    // New items may sort in before the cursors, so both start over and run forward to the rider
    // again below.
    first_ = next_ = 0;
    sorted_ = true;
  }
  // Looked up again each frame until a rider model exists.
  if (!rider_) {
    eng::GameObject* rider = track::riderModel(gameObject()->engine().findWithTag("Player"));
    if (!rider) return;
    rider_ = eng::Ref<eng::GameObject>(rider);
  }
  const float riderZ = rider_->transform().position().z;
  while (next_ < items_.size() && items_[next_].z - riderZ <= kNear) ++next_;
  while (first_ < next_ && items_[first_].z - riderZ <= kFar) ++first_;
  for (size_t i = first_; i < next_; ++i)
    if (hideit* h = items_[i].h.get(); h && h->isActiveAndEnabled() && h->player) h->check(riderZ);
}
