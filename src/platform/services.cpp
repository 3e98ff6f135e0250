#include "platform/services.h"

#include <algorithm>
#include <cctype>
#include <string>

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

bool isAllowedUrl(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace platform
