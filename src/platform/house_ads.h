// Advertising on the desktop: the game's own "house" adverts in an overlay with a countdown and
// a close button. A full-screen advert takes the game over as it would on a phone: the engine is
// suspended under it (no game time, real time or input for the game) and it counts down on the
// app's own clock.
// Closing before the countdown ends skips it; for the rewarded kinds the reward is earned only
// when it runs to the end (reward listeners first, then `done` with Completed on close).
// Adverts are local, so load() always succeeds; a shown advert has to be loaded again.
#pragma once

#include <array>
#include <functional>

#include "engine/game_object.h"
#include "platform/services.h"

namespace platform {

class HouseAdOverlay;

class HouseAds : public Advertising {
 public:
  HouseAds();
  ~HouseAds() override;

  void load(AdKind kind) override;
  bool isAvailable(AdKind kind) override;
  void show(AdKind kind, std::function<void(AdOutcome)> done = {}) override;
  void showBanner(bool top) override;
  void hideBanner() override;
  bool bannerVisible() override;
  bool showing() override;

  // Countdown length of a kind, seconds of real time.
  static float duration(AdKind kind);
  // The overlay on screen, for the desktop's tests and tools (nullptr when none).
  HouseAdOverlay* overlay() const;
  // Closes the advert on screen as its close button does.
  void close();

 private:
  friend class HouseAdOverlay;
  void finished(AdOutcome outcome);
  std::array<bool, 5> loaded_{};
  std::function<void(AdOutcome)> done_;
  eng::Ref<HouseAdOverlay> overlay_;
  eng::Ref<eng::GameObject> banner_;
  bool pausedAudio_ = false;
};

}  // namespace platform
