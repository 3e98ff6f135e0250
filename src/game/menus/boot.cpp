/*
 * Timed and event-driven menu screens, each a component that begins in start() or onEnable() and
 * carries on from a delayed op, a routine, a per-frame update or a platform callback. Accepting
 * the privacy notice stores the consent and swaps the notice for a loading panel. Loading screens
 * wait, then load a scene, and report one progress figure across both phases. The app-open advert
 * is fetched ahead of time and shown on a return to the foreground.
 */
#include "game/menus/boot.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/menus/menuKit.h"
#include "game/profile/profile.h"
#include "platform/services.h"

#include <algorithm>

namespace {
eng::InspectorFields fields{
    {"changeQuitIcon.deltaTime", &changeQuitIcon::deltaTime},
    {"changeQuitIcon._lastframetime", &changeQuitIcon::_lastframetime},
};
}  // namespace

// ---- splash ----

splash::splash() {
  defineOp("agreee", [] {});
  defineOp("openMenu", [this] { gameObject()->engine().scenes().load("mainMenuScreen"); });
}

// The op is found by its text, so this name must match the one the constructor defines.
void splash::start() { invoke("openMenu", kSeconds); }

// ---- privacy ----

privacy::privacy() {
  defineOp("loading", [this] { loading(); });
  defineOp("starloading", [this] { starloading(); });
  defineOp("gdpr_btn_yes_no", [this] { gdpr_btn_yes_no(2); });
}

void privacy::onEnable() {
  if (platform::prefs().getInt(profile::key::privacy) == 1) {
    menus::show(privacypanel, false);
    starloading();
  }
}

void privacy::gdpr_btn_yes_no(int n) {
  if (n != 2) return;
  // 2 is only a passing value: loading() overwrites it at once with 1, the one value onEnable()
  // takes as consent.
  platform::prefs().setInt(profile::key::privacy, 2);
  loading();
}

void privacy::loading() {
  auto& p = platform::prefs();
  p.setInt(profile::key::privacy, 1);
  p.save();  // consent is kept even if the game is closed on the loading screen
  menus::show(privacypanel, false);
  starloading();
}

void privacy::starloading() { menus::show(Loadingpanel, true); }

// ---- Loading ----

Loading::Loading() { defineOp("agreee", [] {}); }

void Loading::start() {
  startedAt_ = eng::Time::timeAsDouble();
  startRoutine(wait());
}

eng::Routine Loading::wait() {
  co_await eng::waitSeconds{kSeconds};
  // Asked after the wait, so a subclass's override or a late change to nextScene still decides
  // what opens.
  const std::string scene = sceneToOpen();
  load_ = gameObject()->engine().scenes().loadAsync(scene, kLoadFrames);
  // load_ stays empty in this case, so progress() stops at 0.9.
  if (!load_) eng::logLine("the loading screen has no scene \"" + scene + "\" to open");
}

float Loading::progress() const {
  if (startedAt_ < 0) return 0;
  // Nine tenths for the wait, the last tenth for building the scene.
  const float waited =
      std::clamp(static_cast<float>((eng::Time::timeAsDouble() - startedAt_) / kSeconds), 0.0f, 1.0f);
  const float built = load_ ? load_->progress : 0.0f;
  // Halfway through the wait this gives 0.45, shown as 45%; with the wait over and the scene half
  // built it gives 0.95.
  return 0.9f * waited + 0.1f * built;
}

void Loading::update() {
  const float p = progress();
  if (auto* b = bar.get()) b->setFillAmount(p);
  menus::setText(percent, "Loading... " + std::to_string(static_cast<int>(p * 100)) + "%");
}

// ---- displayOpenAD ----

void displayOpenAD::start() {
  if (auto* ads = platform::services().ads) ads->load(platform::AdKind::AppOpen);
  listener_ = platform::addAppStateListener([this](bool foreground) {
    if (foreground) onForeground();
  });
}

void displayOpenAD::onDestroy() {
  // The listener captured this component, so it must not outlive it; an id of 0 means nothing is
  // registered.
  if (listener_) platform::removeAppStateListener(listener_);
  listener_ = 0;
}

void displayOpenAD::onForeground() {
  auto* ads = platform::services().ads;
  if (!ads || !ads->isAvailable(platform::AdKind::AppOpen)) return;
  // Counted before the advert runs, so the total includes showings whatever their outcome.
  ++shown_;
  ads->show(platform::AdKind::AppOpen, [](platform::AdOutcome) {
    // The next return to the game shows a fresh one.
    if (auto* a = platform::services().ads) a->load(platform::AdKind::AppOpen);
  });
}

// ---- changeQuitIcon ----

void changeQuitIcon::start() { _lastframetime = eng::Time::realtimeSinceStartup(); }

void changeQuitIcon::update() {
  const float now = eng::Time::realtimeSinceStartup();
  deltaTime = now - _lastframetime;
  _lastframetime = now;
  imageTimer += deltaTime;
  if (imageTimer > kPeriod) {
    if (auto* img = PPHicon.get()) img->sprite = resetImage ? icon1 : icon2;
    resetImage = !resetImage;
    // Restarts from zero and drops any excess: with 0.2 s frames the icon swaps every 0.6 s.
    imageTimer = 0;
  }
}
