#include "platform/services.h"

#include <algorithm>

namespace platform {

Services& services() {
  static Services s;
  return s;
}

void appWillEnterBackground() {
  if (auto* p = services().prefs) p->save();
}

int Advertising::addRewardListener(std::function<void(AdKind)> fn) {
  const int id = nextListenerId_++;
  rewardListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Advertising::removeRewardListener(int id) {
  std::erase_if(rewardListeners_, [id](const auto& l) { return l.first == id; });
}

void Advertising::earnReward(AdKind kind) {
  // A listener may remove itself (or others) while being told: work on a copy.
  const auto listeners = rewardListeners_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn(kind);
}

}  // namespace platform
