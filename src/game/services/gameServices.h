// The game's side of the outside services: advert requests, the analytics events of a race and
// the end-of-race achievement check. Every call is safe when a service is not installed.
#pragma once

#include <functional>
#include <string>

namespace gameservices {

// Asks the advertising service for an interstitial; its cap decides whether one shows.
// `resume`: asked when play resumes (the service shows none then).
void requestInterstitial(bool resume = false);
// The race has started: the service's interstitial cap counts its grace from the first one.
void raceStarted();
// Shows a rewarded advert; `earned` runs only when it was watched to the end.
void showRewarded(std::function<void()> earned);
// The revive offer's rewarded interstitial; `earned` as above.
void showRewardedInterstitial(std::function<void()> earned);

// Race analytics. Level events go out only for levels 1 to 20.
void levelCompleteEvent(int level);  // "Level_<n>_completed_succefully"
void levelUpEvent(int level);        // the service's level-up event
void levelFailEvent(int level);      // "Level_<n>_fail_succefully"
void scoreHomeEvent();               // "score_screen_home_btn"
void scoreNextEvent();               // "score_screen_next_btn"
std::string levelCompleteEventName(int level);  // empty outside 1..20
std::string levelFailEventName(int level);

// End-of-race achievement check. The games-service component installs the rules it unlocks;
// with none installed the check only counts.
using AchievementCheck = std::function<void()>;
void setAchievementCheck(AchievementCheck check);
void checkAchievements();
int achievementChecksRun();  // since start-up, for tests and the debug overlay

// Opens an address with the operating system; false when refused or none is installed.
bool openUrl(const std::string& url);
// Starts another app by its package name, or opens its store page when it is not installed.
void openAppOrStore(const std::string& packageName);

}  // namespace gameservices
