/*
 * Draws the game's own adverts: a full-screen card with a countdown, and a banner strip. show()
 * builds the overlay, pauses the audio and covers the game; the overlay's update() then counts
 * down and, at zero, earns the reward for the rewarded kinds. Its close() picks the outcome and
 * hands it to finished(), which takes the advert down and posts the caller's callback. The overlay
 * and its HouseAds point at each other, so both teardown paths clear the overlay's owner before
 * destroying it.
 */
#include "platform/house_ads.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/main_thread.h"
#include "platform/overlay.h"

namespace platform {

namespace {

bool rewarded(AdKind k) { return k == AdKind::Rewarded || k == AdKind::RewardedInterstitial; }

// What the house adverts promote: the game's own features.
const char* pitch(AdKind k) {
  switch (k) {
    case AdKind::Rewarded: return "Watch to the end to earn your reward";
    case AdKind::RewardedInterstitial: return "Watch to the end to ride on";
    case AdKind::AppOpen: return "Sixteen levels of desert road await";
    default: return "Unlock the harley in the garage";
  }
}

}  // namespace

// The full-screen advert: counts down on real time and ends through its close button.
class HouseAdOverlay : public eng::Component {
 public:
  ENG_COMPONENT(HouseAdOverlay)
  HouseAds* owner = nullptr;
  AdKind kind = AdKind::Interstitial;
  double endsAt = 0;
  eng::Text* countdown = nullptr;
  eng::Text* closeCaption = nullptr;
  // Set once when the countdown runs out. It stops further updates, so the reward is earned once,
  // and makes close() report Completed.
  bool ran = false;
  // No countdown shows -1, so the first number is always written.
  int shownSeconds = -1;

  void update() override {
    if (ran) return;
    const double left = endsAt - eng::Time::appTimeAsDouble();
    if (left <= 0) {
      ran = true;
      countdown->text = rewarded(kind) ? "Reward earned" : "Thanks for watching";
      closeCaption->text = "Close";
      if (rewarded(kind)) owner->earnReward(kind);
      return;
    }
    // Rounded up, so 4.2 seconds left shows 5 and the number never reads 0 before the end.
    const int secs = static_cast<int>(std::ceil(left));
    if (secs != shownSeconds) {  // rebuild the text only when the number changes
      shownSeconds = secs;
      countdown->text = std::to_string(secs);
    }
  }
  // Does nothing once the owner is cleared, so a second press before the object is gone reports
  // nothing.
  void close() {
    if (owner) owner->finished(ran ? AdOutcome::Completed : AdOutcome::Skipped);
  }
};

HouseAds::HouseAds() = default;

// Clears the overlay's owner first so that it cannot call back into a destroyed HouseAds. The
// engine may already be gone, and then no object is destroyed here. A waiting done callback is not
// run.
HouseAds::~HouseAds() {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (HouseAdOverlay* o = overlay_.get()) {
    o->owner = nullptr;
    if (e) e->destroy(o->gameObject());
  }
  if (eng::GameObject* b = banner_.get(); b && e) e->destroy(b);
  if (pausedAudio_) eng::AudioListener::setPaused(false);
}

float HouseAds::duration(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
    case AdKind::RewardedInterstitial: return 10;
    case AdKind::AppOpen: return 3;
    default: return 5;
  }
}

void HouseAds::load(AdKind kind) { loaded_[static_cast<size_t>(kind)] = true; }

bool HouseAds::isAvailable(AdKind kind) {
  return kind == AdKind::Banner || loaded_[static_cast<size_t>(kind)];
}

HouseAdOverlay* HouseAds::overlay() const { return overlay_.get(); }

bool HouseAds::showing() { return overlay_.get() != nullptr; }

// A banner completes at once. Without an engine, or with an advert already up, the call reports
// FailedToLoad and leaves the current advert and its callback alone.
void HouseAds::show(AdKind kind, std::function<void(AdOutcome)> done) {
  if (kind == AdKind::Banner) {
    showBanner(true);
    if (done) post([done] { done(AdOutcome::Completed); });
    return;
  }
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e || showing()) {
    // Nowhere to show it, or one advert already covers the screen.
    if (done) post([done] { done(AdOutcome::FailedToLoad); });
    return;
  }
  loaded_[static_cast<size_t>(kind)] = false;  // shown adverts are used up
  done_ = std::move(done);

  eng::Engine::BuildScope build(*e);
  eng::GameObject* root = overlay::makeCanvas(*e, "HouseAdvert");
  root->runsWhileSuspended = true;  // the game stands still under it; the advert counts down
  overlay::fill(root, "Backdrop", eng::Color{0.05f, 0.05f, 0.08f, 0.96f});  // blocks touches
  eng::Image* card = overlay::box(root, "Card", eng::Color{0.85f, 0.45f, 0.1f, 1}, {0.5f, 0.5f},
                                  {0, 20}, {560, 340});
  overlay::label(card->gameObject(), "Title", "MOTO MELEE", 44, {0.5f, 1}, {0, -30}, {520, 60})->bold = true;
  overlay::label(card->gameObject(), "Pitch", pitch(kind), 22, {0.5f, 0.5f}, {0, 10}, {520, 80});
  auto* o = root->addComponent<HouseAdOverlay>();
  o->owner = this;
  o->kind = kind;
  o->endsAt = eng::Time::appTimeAsDouble() + duration(kind);
  // Under the card, centred like everything else on it.
  o->countdown = overlay::label(root, "Countdown", "", 28, {0.5f, 0.5f}, {0, -190}, {520, 40});
  eng::Button* closeBtn = overlay::button(root, "Close", "Skip", {1, 1}, {-20, -20}, {120, 44});
  o->closeCaption = closeBtn->gameObject()->child(0)->getComponent<eng::Text>();
  closeBtn->onClick([this] { close(); });
  closeBtn->backButton = true;  // the back key closes it too
  overlay_ = o;
  o->update();  // the first number shows at once

  // Sound that was already paused is left alone, and finished() then does not resume it.
  if (!eng::AudioListener::paused()) {
    eng::AudioListener::setPaused(true);
    pausedAudio_ = true;
  }
  coverGame(true);
}

void HouseAds::close() {
  if (HouseAdOverlay* o = overlay_.get()) o->close();
}

void HouseAds::finished(AdOutcome outcome) {
  if (HouseAdOverlay* o = overlay_.get()) {
    o->owner = nullptr;
    o->gameObject()->engine().destroy(o->gameObject());
  }
  // showing() turns false at once, without waiting for the object to go.
  overlay_.reset();
  coverGame(false);
  if (pausedAudio_) {
    eng::AudioListener::setPaused(false);
    pausedAudio_ = false;
  }
  if (auto done = std::move(done_)) {
    // Moving from a std::function leaves it in an unspecified state, so it is emptied explicitly.
    done_ = nullptr;
    post([done, outcome] { done(outcome); });
  }
}

void HouseAds::showBanner(bool top) {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return;
  if (eng::GameObject* old = banner_.get()) e->destroy(old);
  eng::Engine::BuildScope build(*e);
  eng::GameObject* root = overlay::makeCanvas(*e, "HouseBanner", overlay::kSortOrder - 1);
  // An adaptive banner: as wide as the screen, 50 units high.
  eng::GameObject* strip = e->createObject("Strip", &root->transform());
  auto* rt = strip->addComponent<eng::RectTransform>();
  // For the top, anchors and pivot are at y = 1 and the strip hangs down from the edge; for the
  // bottom they are at 0 and it stands up from it.
  rt->setAnchors({0, top ? 1.f : 0.f}, {1, top ? 1.f : 0.f});
  rt->pivot = {0.5f, top ? 1.f : 0.f};
  rt->sizeDelta = {0, 50};
  strip->addComponent<eng::Image>()->color = eng::Color{0.85f, 0.45f, 0.1f, 1};
  overlay::label(strip, "Text", "MOTO MELEE  -  new bikes in the garage", 20, {0.5f, 0.5f}, {0, 0},
                 {700, 44});
  banner_ = root;
}

void HouseAds::hideBanner() {
  if (eng::GameObject* b = banner_.get()) b->engine().destroy(b);
  banner_.reset();
}

bool HouseAds::bannerVisible() {
  eng::GameObject* b = banner_.get();
  // Destruction can be pending while the reference still resolves; such a banner counts as hidden.
  return b && !b->destroyPending();
}

}  // namespace platform
