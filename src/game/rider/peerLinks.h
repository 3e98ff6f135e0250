// What the rider asks of a rival biker, of a score popup and of its own weapons, without depending
// on them: a blow that lands, the hits forgotten when the rivals are placed again, the rubber band
// on or off, a popup's text, and whether a weapon attack is under way. Each interface is implemented by the component that
// owns the state (the rival's hit handler, its follow controller, the player's weapons) and found
// with getComponent<> on the object that carries it, so no rider file includes a rival or combat
// header, and those may read the rider's state.
#pragma once

#include "engine/math.h"

#include <string_view>

namespace eng {
struct Texture;
}  // namespace eng

// A rival's hit handler (on the rival's root).
class RivalHits {
 public:
  // The player's blow landed: "punch" or "kick".
  virtual void takeBlow(std::string_view weapon) = 0;
  // Hits taken back to none, its health bar showing `face` (its own full face when null).
  virtual void forgetHits(eng::Texture* face) = 0;

 protected:
  ~RivalHits() = default;
};

// A rival's follow controller (on the rival's root).
class RivalFollower {
 public:
  // Rubber band on: the rival keeps up with the player; off: it mirrors the player's lane.
  virtual void followPlayer(bool on) = 0;

 protected:
  ~RivalFollower() = default;
};

// The text of a score popup (in the popup's prefab).
class PopupLabel {
 public:
  virtual void showLabel(std::string_view text, eng::Color color) = 0;
  // When done it is switched off, to be shown again, rather than destroyed.
  virtual void putAwayWhenDone() = 0;

 protected:
  ~PopupLabel() = default;
};

// The player's weapons (on the bike's root).
class RiderWeapons {
 public:
  // A weapon attack is under way: the rider's own blows wait.
  virtual bool attacking() const = 0;
  // Re-armed after a revival.
  virtual void revive() = 0;

 protected:
  ~RiderWeapons() = default;
};
