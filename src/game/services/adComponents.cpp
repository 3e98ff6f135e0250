/*
 * Joins screen components to the advert service, the audio sources and the saved volumes. The
 * advert classes fetch the service anew at each use and do nothing when it is absent; callbacks
 * that outlast a call hold a `Ref` to their component, not a bare pointer. The volume classes
 * share two preference keys: sliders change the sources at once, saving writes the keys, and
 * `reload` brings sliders and listener back in line with them.
 */
#include "game/services/adComponents.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

#include <string>

namespace {
namespace key = profile::key;
using platform::AdKind;
platform::Advertising* ads() { return platform::services().ads; }
}  // namespace

// ---- RewardIntersitialAdController ----

void RewardIntersitialAdController::start() { requestAd(); }

void RewardIntersitialAdController::requestAd() {
  auto* a = ads();
  // Cleared before the service check, so without a service `holdsAd` reports false.
  held_ = false;
  if (!a) return;
  a->load(AdKind::RewardedInterstitial);
  // A failed load keeps nothing; the next showing asks again.
  held_ = a->isAvailable(AdKind::RewardedInterstitial);
}

void RewardIntersitialAdController::onEnable() {
  // Enabling again restarts the count from the top, and two countdowns never run side by side.
  if (counting_) stopRoutine(routine_);
  counting_ = true;
  routine_ = startRoutine(countdown());
}

void RewardIntersitialAdController::onDisable() {
  if (counting_) stopRoutine(routine_);
  counting_ = false;
}

eng::Routine RewardIntersitialAdController::countdown() {
  // Shows 4, 3, 2, 1, 0 and waits a second after each, so the advert is due 5 s after enabling,
  // not 4.
  for (int n = kCountFrom; n >= 0; --n) {
    if (auto* t = timerchangeTxt.get()) t->text = "Your Ad Begins In " + std::to_string(n);
    co_await eng::waitSeconds{kStep};
  }
  // The routine is about to end; with the flag cleared, a later `onDisable` does not try to stop
  // it.
  counting_ = false;
  showAd();
}

void RewardIntersitialAdController::showAd() {
  if (!held_) return;
  // One load backs one showing: the flag drops before `show`, and the `requestAd` at the end sets
  // it again if another advert is available.
  held_ = false;
  // The outcome may arrive after the screen is gone; `get` is then empty and nothing is paid.
  eng::Ref<RewardIntersitialAdController> self(this);
  auto* a = ads();
  if (!a) return;
  a->show(AdKind::RewardedInterstitial, [self](platform::AdOutcome o) {
    if (o == platform::AdOutcome::FailedToLoad) {
      eng::logLine("Rewarded interstitial ad has failed to present.");
      return;
    }
    eng::logLine("Rewarded interstitial ad has presented.");
    eng::logLine("Rewarded interstitial ad has dismissed presentation.");
    // An advert that was presented but not watched to completion is logged like the others, yet
    // earns nothing.
    if (o != platform::AdOutcome::Completed) return;
    if (auto* c = self.get(); c && c->onEarned) c->onEarned();
  });
  requestAd();
}

// ---- topBanner ----

void topBanner::start() {
  auto* a = ads();
  if (!a) return;
  // Takes down the banner this component already put up before loading another.
  if (bannerView) a->hideBanner();
  a->load(AdKind::Banner);
  a->showBanner(true);
  bannerView = a->bannerVisible();
  if (bannerView) eng::logLine("HandleAdLoaded event received");
}

void topBanner::onDestroy() {
  if (auto* a = ads(); a && bannerView) a->hideBanner();
  bannerView = false;
}

// ---- RewaredAdsEvents ----

RewaredAdsEvents::RewaredAdsEvents() {
  defineOp("ShowRewaredAd", [this] { ShowRewaredAd(); });
  defineOp("subscribe", [this] { subscribe(); });
}

void RewaredAdsEvents::onEnable() { invoke("subscribe", kSubscribeDelay); }

void RewaredAdsEvents::subscribe() {
  auto* a = ads();
  // A `listener_` of 0 means not subscribed. The test keeps a repeated call from adding a second
  // listener, which would report each reward twice.
  if (!a || listener_) return;
  eng::Ref<RewaredAdsEvents> self(this);
  listener_ = a->addRewardListener([self](AdKind kind) {
    if (kind != AdKind::Rewarded) return;
    if (auto* r = self.get()) r->OnRewardedAdsDisplayed();
  });
}

void RewaredAdsEvents::onDisable() {
  // If the component is disabled within the first second, the pending call must go too, or it
  // would subscribe while disabled.
  cancelInvoke("subscribe");
  if (auto* a = ads(); a && listener_) a->removeRewardListener(listener_);
  listener_ = 0;
}

void RewaredAdsEvents::ShowRewaredAd() {
  if (auto* a = ads()) a->show(AdKind::Rewarded);
}

void RewaredAdsEvents::OnRewardedAdsDisplayed() {
  if (onRewardedAdsDisplayed) onRewardedAdsDisplayed();
}

// ---- adtester ----

adtester::adtester() {
  defineOp("showInt", [this] { showInt(); });
  defineOp("showRev", [this] { showRev(); });
}

void adtester::showInt() { gameservices::requestInterstitial(); }
void adtester::showRev() {
  if (auto* a = ads()) a->show(AdKind::Rewarded);
}

// ---- AudioManager ----

namespace {
// A volume never saved is full volume: read as 0 it would mute a fresh installation the first
// time the volume panel opens (and every sound that SoundManager sets).
float storedVolume(std::string_view k) {
  auto& p = platform::prefs();
  return p.hasKey(k) ? p.getFloat(k) : 1.f;
}
}  // namespace

AudioManager::AudioManager() {
  defineOp("SoundSlidervolumeChange", [this] { SoundSlidervolumeChange(); });
  defineOp("musiceSlidervolumeChange", [this] { musiceSlidervolumeChange(); });
  defineOp("SaveVolumn", [this] { SaveVolumn(); });
  defineOp("start", [this] { startVolumes(); });
}

void AudioManager::onEnable() {
  // The first live copy stays; a later one destroys its whole game object, not just this
  // component.
  if (Instance && Instance != this) {
    gameObject()->engine().destroy(gameObject());
    return;
  }
  Instance = this;
}

void AudioManager::onDestroy() {
  // A duplicate being destroyed must not clear the pointer to the copy that stays.
  if (Instance == this) Instance = nullptr;
}

void AudioManager::SoundSlidervolumeChange() {
  if (auto* s = audioSource.get(); s && soundslider) s->volume = soundslider->value();
}

void AudioManager::musiceSlidervolumeChange() {
  // The music slider drives the `ButtonClick` source; as with the other slider, nothing is stored
  // until `SaveVolumn`.
  if (auto* s = ButtonClick.get(); s && MusiceSlider) s->volume = MusiceSlider->value();
}

void AudioManager::SaveVolumn() {
  auto& p = platform::prefs();
  if (soundslider) p.setFloat(key::volumeValue, soundslider->value());
  if (MusiceSlider) p.setFloat(key::musicValue, MusiceSlider->value());
  // Must follow the writes: `reload` reads the preferences, so running it earlier would put the
  // sliders back to the old values.
  reload();
}

void AudioManager::reload() {
  const float sound = storedVolume(key::volumeValue), music = storedVolume(key::musicValue);
  // Set without notifying, so that loading a stored value does not count as the user moving the
  // slider.
  if (soundslider) soundslider->setValueWithoutNotify(sound);
  if (MusiceSlider) MusiceSlider->setValueWithoutNotify(music);
  eng::AudioListener::setVolume(sound);
}

void AudioManager::startVolumes() {
  auto& p = platform::prefs();
  // With `once` set, this only fills in missing keys: an absent volume is stored as 1 and a saved
  // 0.4 is written back as 0.4. Otherwise the stored values go to the two sources.
  if (once) {
    p.setFloat(key::volumeValue, storedVolume(key::volumeValue));
    p.setFloat(key::musicValue, storedVolume(key::musicValue));
  } else {
    if (auto* s = audioSource.get()) s->volume = storedVolume(key::volumeValue);
    if (auto* s = ButtonClick.get()) s->volume = storedVolume(key::musicValue);
  }
  reload();
}

// ---- SoundManager ----

void SoundManager::start() {
  if (auto* s = sound.get()) s->volume = storedVolume(key::volumeValue);
}

// ---- FbLink ----

void FbLink::start() { gameservices::openAppOrStore(package_name); }
