/*
 * Connects a finished advert to the code that pays for it. Screens register callbacks in a
 * process-wide table indexed by kind, `idSetter` writes the shared `_ID`, and the end of the
 * advert looks up that kind and runs its callback. Cash needs no callback and goes straight to the
 * profile.
 */
#include "game/services/RewardManager.h"

#include "engine/inspector.h"
#include "engine/log.h"
#include "game/profile/profile.h"
#include "game/services/events_manager.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

#include <array>
#include <string>
#include <utility>

namespace {

struct Slot {
  RewardManager::Handler fn;
  int token = 0;
};
// A local static is built on first use, so the table is ready even for a caller that runs during
// static initialisation.
std::array<Slot, RewardManager::kKinds>& slots() {
  static std::array<Slot, RewardManager::kKinds> s;
  return s;
}
int g_nextToken = 1;

bool validKind(int kind) { return kind >= 0 && kind < RewardManager::kKinds; }

// The last offer pressed decides, across scenes and races.
eng::InspectorFields fields{eng::Keep::process, {{"RewardManager._ID", &RewardManager::_ID}}};

}  // namespace

int RewardManager::setHandler(int kind, Handler h) {
  if (!validKind(kind)) return 0;
  Slot& s = slots()[static_cast<size_t>(kind)];
  s.fn = std::move(h);
  // Tokens start at 1, which leaves 0 to mean a refused kind. If A gets token 1 and B then
  // installs with token 2, A's late `clearHandler` finds 2 in the slot and leaves B's handler in
  // place.
  s.token = g_nextToken++;
  return s.token;
}

void RewardManager::clearHandler(int kind, int token) {
  if (!validKind(kind)) return;
  Slot& s = slots()[static_cast<size_t>(kind)];
  if (s.token == token) s = {};
}

bool RewardManager::hasHandler(int kind) {
  return validKind(kind) && static_cast<bool>(slots()[static_cast<size_t>(kind)].fn);
}

bool RewardManager::OnEndRewardedAds() {
  const int kind = _ID;
  if (!validKind(kind) || kind == kNothing) return false;
  if (kind == kCash) {
    profile::addInt(profile::key::cash, kCashReward);
    platform::prefs().save();
  } else if (hasHandler(kind)) {
    // Copied first: a handler may load a scene whose screens replace it.
    Handler fn = slots()[static_cast<size_t>(kind)].fn;
    fn();
  } else {
    eng::logLine("no screen pays reward kind " + std::to_string(kind) + " here");
    return false;
  }
  events_manager::reward_Complete();
  return true;
}

void RewardManager::showRewardedFor(int kind) {
  idSetter::SetMyId(kind);
  // The callback captures no kind: it reads `_ID` when it runs, so the line above must come first.
  gameservices::showRewarded([] { OnEndRewardedAds(); });
}

// ---- RewardHandlers ----

RewardHandlers::~RewardHandlers() {
  for (const Entry& e : entries_) RewardManager::clearHandler(e.kind, e.token);
}

void RewardHandlers::add(int kind, RewardManager::Handler h) {
  // A refused kind returns 0 and is not recorded, so the destructor clears only slots that were
  // really filled.
  if (const int token = RewardManager::setHandler(kind, std::move(h))) entries_.push_back({kind, token});
}

// ---- idSetter ----

idSetter::idSetter() {
  defineOp("SetMyId", [this] { SetMyId(rewardId); });
  defineOp("watchAd", [this] { watchAd(); });
}

void idSetter::SetMyId(int id) { RewardManager::_ID = id; }
