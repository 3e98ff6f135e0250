/*
 * Keeps at most one count reader per level, so the finish can ask for a goal without knowing the
 * component behind it. set overwrites a level's entry in place, and remaining calls the reader
 * only while its owner is alive.
 */
#include "game/world/missionTargets.h"

#include "engine/component.h"
#include "game/combat/weaponAI.h"
#include "game/levels/levelRules.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
  int level;
  eng::Ref<eng::Component> owner;
  std::function<int()> remaining;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}

Entry* findEntry(int level) {
  for (auto& e : entries())
    if (e.level == level) return &e;
  return nullptr;
}

}  // namespace

namespace missionTargets {

void set(int level, eng::Component* owner, std::function<int()> remaining) {
  if (Entry* e = findEntry(level)) {
    e->owner = owner;
    e->remaining = std::move(remaining);
    return;
  }
  entries().push_back({level, owner, std::move(remaining)});
}

void clear(int level, const eng::Component* owner) {
  auto& all = entries();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].level != level) continue;
    // If B has replaced A's reader for a level, a late clear from A stops here and B's entry
    // survives.
    if (owner && all[i].owner.get() != owner) return;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void clearAll() { entries().clear(); }

bool isMission(int level) { return levels::rules(level).isMission(); }

int remaining(int level) {
  // A dead owner or an empty function falls through to the defaults below instead of being called.
  if (Entry* e = findEntry(level); e && e->owner && e->remaining) return e->remaining();
  // The car hunt keeps its count in the weapons' shared field; it reads 0 until the weapons
  // set it for the race.
  if (levels::rules(level).mission == levels::Mission::carHunt) return weaponAI::noOfCarsHit;
  return 0;
}

}  // namespace missionTargets
