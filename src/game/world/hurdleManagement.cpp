/*
 * Lays out a level's road: awake keeps the one track and hurdle set the level rules name, and
 * start places what stands on them. With a hurdle layout, SetzPosition builds evenly spaced slots,
 * and placeHurdles gives four to the fixed pieces and deals the rest at random to the set's
 * children. Without one, placePickups puts the pieces at fixed places.
 */
#include "game/world/hurdleManagement.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/services.h"
#include "game/levels/levelRules.h"
#include "game/profile/profile.h"

#include <array>
#include <string>

namespace {

// The fixed pieces take these slots (z = 3, 6, 9 and 12 times the spacing).
constexpr int kPieceSlots[4] = {2, 5, 8, 11};

// Keeps entry `keep` of `objects` (switched on) and destroys the rest; returns the kept one.
eng::GameObject* keepOne(std::vector<eng::GameObject*>& objects, int keep) {
  eng::GameObject* kept = nullptr;
  // If keep is out of range or its entry is null, nothing is kept: the whole list is destroyed and
  // null is returned.
  if (keep >= 0 && keep < static_cast<int>(objects.size()) && objects[static_cast<size_t>(keep)]) {
    kept = objects[static_cast<size_t>(keep)];
    // Taken out of the list first, so the loop below does not destroy it.
    objects.erase(objects.begin() + keep);
    kept->setActive(true);
  }
  for (eng::GameObject* o : objects)
    if (o) o->engine().destroy(o);
  objects.clear();
  return kept;
}

}  // namespace

hurdleManagement::hurdleManagement() {
  defineOp("SetzPosition", [this] { SetzPosition(); });
  defineOp("placeHurdles", [this] { placeHurdles(); });
  defineOp("placePickups", [this] { placePickups(); });
}

void hurdleManagement::awake() {
  level = platform::prefs().getInt(profile::key::levels);
  for (eng::GameObject* o : {player, opponent1, opponent2, coins1, coins2})
    if (o) o->setActive(true);
  const levels::LevelRules& rules = levels::rules(level);
  keepOne(tracks, rules.roadVariant);
  currentHurdle = keepOne(TotalHurdles, rules.hurdleSet);
}

void hurdleManagement::start() {
  const levels::LevelRules& rules = levels::rules(level);
  if (!rules.hasHurdleLayout()) {
    // The set keeps the places it was built with; only the fixed pieces move.
    if (rules.level != 0) placePickups();
    return;
  }
  distance = rules.slotSpacing;
  // placeHurdles counts this down as it deals, so it must be set again before another layout.
  totalPosition = rules.slotCount;
  levelHurdles.clear();
  if (currentHurdle)
    for (eng::Transform* ch : currentHurdle->transform().children()) levelHurdles.push_back(ch);
  SetzPosition();
}

void hurdleManagement::SetzPosition() {
  Zpos.clear();
  zPosition = 0;
  // Four slots more than the hurdles need, for the fixed pieces. With spacing 50 and 10 hurdle
  // slots this gives 14 slots, from 50 to 700; the pieces take 150, 300, 450 and 600.
  for (int i = 0; i < totalPosition + 4; ++i) {
    zPosition += distance;
    Zpos.push_back(zPosition);
  }
  placeHurdles();
}

// Hurdles are placed in the set's local space but pieces in world space; adding the set's z lines
// the two up. For a set at -700, slot 150 is world z -550.
float hurdleManagement::slotToWorldZ(float slotZ) const {
  return currentHurdle ? currentHurdle->transform().position().z + slotZ : slotZ;
}

// A null xFrom or yFrom keeps the piece's own x or y. A piece that is not in the list is skipped.
void hurdleManagement::placePiece(int piece, float worldZ, const eng::Vec3* xFrom,
                                  const eng::Vec3* yFrom) {
  if (piece >= static_cast<int>(hurdles.size()) || !hurdles[static_cast<size_t>(piece)]) return;
  eng::Transform* t = hurdles[static_cast<size_t>(piece)];
  eng::Vec3 p = t->position();
  if (xFrom) p.x = xFrom->x;
  if (yFrom) p.y = yFrom->y;
  p.z = worldZ;
  t->setPosition(p);
}

void hurdleManagement::placeHurdles() {
  // The highest piece slot is index 11, so fewer than 12 slots cannot hold the pieces.
  if (Zpos.size() < 12) return;
  // Where the pieces stand before any of them moves: the x and y they lend each other.
  std::array<eng::Vec3, 5> own{};
  for (size_t i = 0; i < own.size() && i < hurdles.size(); ++i)
    if (hurdles[i]) own[i] = hurdles[i]->position();
  auto slotZ = [this](int slot) { return slotToWorldZ(Zpos[static_cast<size_t>(slot)]); };

  if (levels::rules(level).swapFixedPieces) {
    placePiece(2, slotZ(kPieceSlots[0]), &own[0], &own[0]);
    placePiece(1, slotZ(kPieceSlots[1]), nullptr, nullptr);
    placePiece(0, slotZ(kPieceSlots[2]), nullptr, nullptr);
    placePiece(3, slotZ(kPieceSlots[3]), &own[1], nullptr);
  } else {
    placePiece(0, slotZ(kPieceSlots[0]), nullptr, nullptr);
    placePiece(1, slotZ(kPieceSlots[1]), nullptr, nullptr);
    placePiece(2, slotZ(kPieceSlots[2]), &own[0], nullptr);
    placePiece(3, slotZ(kPieceSlots[3]), &own[1], nullptr);
  }
  // Erased from the highest index down; taking out 2 first would shift the others by one.
  // Afterwards totalPosition slots are left.
  for (int s : {11, 8, 5, 2}) Zpos.erase(Zpos.begin() + s);

  // Deal the hurdles in child order, each onto a slot still free.
  for (eng::Transform* h : levelHurdles) {
    if (totalPosition <= 0 || Zpos.empty()) {
      // More hurdles than slots: the ones left over cannot stand anywhere sensible.
      eng::logLine("hurdleManagement: no free slot for " + h->gameObject()->name);
      h->gameObject()->setActive(false);
      continue;
    }
    int index = eng::Random::range(0, totalPosition);
    eng::Vec3 p = h->localPosition();
    p.z = Zpos[static_cast<size_t>(index)];
    h->setLocalPosition(p);
    Zpos.erase(Zpos.begin() + index);
    --totalPosition;
  }
}

// Uses fixed world z values with no slots, and also moves piece 4, which placeHurdles leaves
// alone: it takes its x from piece 1 and its y from piece 3.
void hurdleManagement::placePickups() {
  std::array<eng::Vec3, 5> own{};
  for (size_t i = 0; i < own.size() && i < hurdles.size(); ++i)
    if (hurdles[i]) own[i] = hurdles[i]->position();
  placePiece(2, -600, &own[0], &own[0]);
  placePiece(1, -300, nullptr, nullptr);
  placePiece(0, 0, nullptr, nullptr);
  placePiece(3, 300, &own[1], nullptr);
  placePiece(4, -450, &own[1], &own[3]);
}
