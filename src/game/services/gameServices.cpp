#include "game/services/gameServices.h"

#include "game/services/events_manager.h"
#include "platform/services.h"

#include <utility>

namespace gameservices {
namespace {

AchievementCheck& installedCheck() {
  static AchievementCheck check;
  return check;
}
int g_checksRun = 0;

void showWithReward(platform::AdKind kind, std::function<void()> earned) {
  auto* ads = platform::services().ads;
  if (!ads) return;
  ads->show(kind, [earned = std::move(earned)](platform::AdOutcome outcome) {
    if (outcome == platform::AdOutcome::Completed && earned) earned();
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
