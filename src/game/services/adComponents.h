// The advert-side components of the screens:
//   RewardIntersitialAdController  the revive offer: "Your Ad Begins In 4" … 0, then the advert
//   topBanner                      the adaptive banner at the top of the screen
//   RewaredAdsEvents               a button that asks for a rewarded advert, and the editor's
//                                  listeners of the reward-earned notification
//   adtester                       the test panel's interstitial and rewarded buttons
//   AudioManager, SoundManager     the volume panel's two sliders and the sources they set
//   FbLink                         opens another app of ours (its store page when not installed)
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <functional>
#include <string>

namespace eng {
class AudioSource;
class Slider;
class Text;
}  // namespace eng

class RewardIntersitialAdController : public eng::Component {
 public:
  ENG_COMPONENT(RewardIntersitialAdController)
  static constexpr int kCountFrom = 4;  // the first number shown
  static constexpr float kStep = 1;     // s per number

  eng::Ref<eng::Text> timerchangeTxt;
  // Advert units (configuration): the live one is the one asked for.
  std::string testId = "house-rewarded-interstitial-test";
  std::string liveId = "house-rewarded-interstitial";
  // What an earned advert pays (the revival's continue); set by the scene.
  std::function<void()> onEarned;

  void start() override;
  void onEnable() override;
  void onDisable() override;

  bool holdsAd() const { return held_; }
  void requestAd();

 private:
  eng::Routine countdown();
  void showAd();
  bool held_ = false;
  bool counting_ = false;
  eng::RoutineId routine_{};
};

class topBanner : public eng::Component {
 public:
  ENG_COMPONENT(topBanner)
  bool bannerView = false;  // a banner is up
  void start() override;
  void onDestroy() override;
};

class RewaredAdsEvents : public eng::Component {
 public:
  ENG_COMPONENT(RewaredAdsEvents)
  static constexpr float kSubscribeDelay = 1;  // s after enabling
  std::function<void()> onRewardedAdsDisplayed;  // the editor's listeners

  RewaredAdsEvents();
  void onEnable() override;
  void onDisable() override;
  void ShowRewaredAd();
  void OnRewardedAdsDisplayed();
  bool subscribed() const { return listener_ != 0; }

 private:
  void subscribe();
  int listener_ = 0;
};

class adtester : public eng::Component {
 public:
  ENG_COMPONENT(adtester)
  adtester();
  void showInt();
  void showRev();
};

class AudioManager : public eng::Component {
 public:
  ENG_COMPONENT(AudioManager)
  static inline AudioManager* Instance = nullptr;
  eng::Ref<eng::AudioSource> audioSource, ButtonClick;
  eng::Ref<eng::Slider> soundslider, MusiceSlider;
  bool once = false;

  AudioManager();
  void onEnable() override;
  void onDestroy() override;
  void SoundSlidervolumeChange();
  void musiceSlidervolumeChange();
  void SaveVolumn();
  void startVolumes();  // the panel's `start` operation
  void reload();
};

class SoundManager : public eng::Component {
 public:
  ENG_COMPONENT(SoundManager)
  eng::Ref<eng::AudioSource> sound;
  void start() override;
};

class FbLink : public eng::Component {
 public:
  ENG_COMPONENT(FbLink)
  std::string package_name;
  void start() override;
};
