#include "game/services/gameServices.h"

#include "platform/services.h"

#include <utility>

namespace gameservices {
namespace {

AchievementCheck& installedCheck() {
  static AchievementCheck check;
  return check;
}
int g_checksRun = 0;

bool reportableLevel(int level) { return level >= 1 && level <= 20; }

void send(const std::string& name) {
  if (name.empty()) return;
  if (auto* a = platform::services().analytics) a->event(name);
}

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

std::string levelCompleteEventName(int level) {
  return reportableLevel(level) ? "Level_" + std::to_string(level) + "_completed_succefully" : "";
}

std::string levelFailEventName(int level) {
  return reportableLevel(level) ? "Level_" + std::to_string(level) + "_fail_succefully" : "";
}

void levelCompleteEvent(int level) { send(levelCompleteEventName(level)); }
void levelFailEvent(int level) { send(levelFailEventName(level)); }

void levelUpEvent(int level) {
  if (auto* a = platform::services().analytics) a->levelUp(level);
}

void scoreHomeEvent() { send("score_screen_home_btn"); }
void scoreNextEvent() { send("score_screen_next_btn"); }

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

}  // namespace gameservices
