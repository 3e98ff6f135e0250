#include "game/services/gameServices.h"

#include "game/services/events_manager.h"
#include "platform/services.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace gameservices {
namespace {

AchievementCheck& installedCheck() {
  static AchievementCheck check;
  return check;
}
int g_checksRun = 0;

// The rewards of the adverts on screen or just ended, each under the number of its request.
// The advert's callback carries only that number, so it fits in the callback itself and asking
// for an advert allocates nothing; a reward whose advert never reports back keeps its slot.
struct PendingReward {
  uint32_t request = 0;  // 0: a free slot
  std::function<void()> earned;
};
std::array<PendingReward, 8> g_rewards;
uint32_t g_lastRequest = 0;

void showWithReward(platform::AdKind kind, std::function<void()> earned) {
  auto* ads = platform::services().ads;
  if (!ads) return;
  auto slot = std::find_if(g_rewards.begin(), g_rewards.end(),
                           [](const PendingReward& r) { return r.request == 0; });
  if (slot == g_rewards.end()) {  // every slot held: the reward travels with the callback
    ads->show(kind, [earned = std::move(earned)](platform::AdOutcome outcome) {
      if (outcome == platform::AdOutcome::Completed && earned) earned();
    });
    return;
  }
  if (++g_lastRequest == 0) g_lastRequest = 1;
  const uint32_t request = g_lastRequest;
  slot->request = request;
  slot->earned = std::move(earned);
  ads->show(kind, [request](platform::AdOutcome outcome) {
    for (PendingReward& r : g_rewards) {
      if (r.request != request) continue;
      std::function<void()> fn = std::move(r.earned);
      r.earned = nullptr;
      r.request = 0;
      if (outcome == platform::AdOutcome::Completed && fn) fn();
      return;
    }
  });
}

}  // namespace

void requestInterstitial(bool resume) {
  if (auto* ads = platform::services().ads)
    ads->showInterstitial(resume ? platform::AdMoment::Resume : platform::AdMoment::Other);
}

void raceStarted() {
  if (auto* ads = platform::services().ads) ads->raceStarted();
}

void showRewarded(std::function<void()> earned) {
  showWithReward(platform::AdKind::Rewarded, std::move(earned));
}

void showRewardedInterstitial(std::function<void()> earned) {
  showWithReward(platform::AdKind::RewardedInterstitial, std::move(earned));
}

std::string levelCompleteEventName(int level) { return events_manager::levelCompleteName(level); }
std::string levelFailEventName(int level) { return events_manager::levelFailName(level); }

void levelCompleteEvent(int level) { events_manager::level_complete_event(level); }
void levelFailEvent(int level) { events_manager::level_fail_event(level); }
void levelUpEvent(int level) { events_manager::level_up_event(level); }
void scoreHomeEvent() { events_manager::score_home(); }
void scoreNextEvent() { events_manager::score_next(); }

void setAchievementCheck(AchievementCheck check) { installedCheck() = std::move(check); }

void checkAchievements() {
  ++g_checksRun;
  if (auto& check = installedCheck()) check();
}

int achievementChecksRun() { return g_checksRun; }

bool openUrl(const std::string& url) {
  auto* os = platform::services().os;
  return os && os->openUrl(url);
}

void openAppOrStore(const std::string& packageName) {
  if (packageName.empty()) return;
  auto* os = platform::services().os;
  if (os && os->launchApp(packageName)) return;
  openUrl("market://details?id=" + packageName);
}

}  // namespace gameservices
