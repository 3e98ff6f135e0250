// What the rider needs of the race flow, without depending on it: the race mode that the rider
// reads and switches (a death opens "Revival", time over ends in "GameOver"), and the few
// hand-overs it calls. The race flow controller (endlessmodeGraphics) implements RaceFlowLink
// and is `RaceFlowLink::current` while it lives, so the rider, the revival and the countdown
// ring never include the race flow, and the race flow may include them.
#pragma once

#include <string>
#include <string_view>

namespace raceMode {
inline constexpr const char* kIdle = "Idle";                    // racing
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kRevival = "Revival";              // the revival canvas is open
inline constexpr const char* kGameOver = "GameOver";            // revive offer or failure
inline constexpr const char* kLevelComplete = "LevelComplete";

// The race mode; shared race state, registered by the race flow as "endlessmodeGraphics.gameMode".
inline std::string gameMode = kIdle;

inline bool racing() { return gameMode == kIdle; }
}  // namespace raceMode

class RaceFlowLink {
 public:
  // The live race flow; nullptr outside a race.
  static inline RaceFlowLink* current = nullptr;

  // A death with the mode already "Revival": open the revival canvas.
  virtual void revivePlayer() = 0;
  // The revive offer after time over, an expired ring or a closed helmet panel.
  virtual void gameOverFtn() = 0;
  // Hides the revive offer (a rewarded continue has brought the rider back).
  virtual void hideReviveOffer() = 0;
  // Tells the player the cash is not enough for what was asked.
  virtual void showNotEnoughCash() = 0;
  // Buys `amount` of the profile entry `what` with cash through the race's shop (which also
  // charges the running balance and, for helmets, puts the rider back on the road); false, and
  // nothing changes, when the cash is not enough.
  virtual bool buyWithCash(std::string_view what, int amount) = 0;
  // The finish was reached with the goal met and the mode is "LevelComplete".
  virtual void levelCompleteFtn() = 0;

 protected:
  ~RaceFlowLink() = default;
};
