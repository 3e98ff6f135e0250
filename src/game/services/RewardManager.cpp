#include "game/services/RewardManager.h"

#include "engine/inspector.h"
#include "engine/log.h"
#include "game/services/gameServices.h"

#include <array>
#include <string>
#include <utility>

namespace {

struct Slot {
  RewardManager::Handler fn;
  int token = 0;
};
std::array<Slot, 10>& slots() {
  static std::array<Slot, 10> s;
  return s;
}
int g_nextToken = 1;

bool validKind(int kind) { return kind >= 0 && kind < static_cast<int>(slots().size()); }

eng::InspectorFields fields{{"RewardManager._ID", &RewardManager::_ID}};

}  // namespace

int RewardManager::setHandler(int kind, Handler h) {
  if (!validKind(kind)) return 0;
  Slot& s = slots()[static_cast<size_t>(kind)];
  s.fn = std::move(h);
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

bool RewardManager::rewardEarned() {
  if (!hasHandler(_ID)) {
    eng::logLine("no reward is waiting for kind " + std::to_string(_ID));
    return false;
  }
  // Copied first: a handler may load a scene whose screens replace it.
  Handler fn = slots()[static_cast<size_t>(_ID)].fn;
  fn();
  return true;
}

void RewardManager::showRewardedFor(int kind) {
  _ID = kind;
  gameservices::showRewarded([kind] {
    // The kind asked for is the kind paid, even if another offer was pressed meanwhile.
    _ID = kind;
    rewardEarned();
  });
}
