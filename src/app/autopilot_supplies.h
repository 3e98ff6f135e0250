// The autopilot's quartermaster: it keeps the race stocked as a player would through the weapon
// HUD's supply panels. It opens a panel before the stock is needed (the fire button with no
// rounds or missiles left on a level with something to shoot, the shield button with none in
// stock on a level with enemy fire, the boost button with none in a car hunt), answers an open
// panel (the advert first, then a pack for cash when the stored cash pays for one, else
// Close), and banks the race's running
// balance into the stored cash by pausing a moment when a pack is wanted and only the race's
// balance would pay for it (the panels charge the stored cash, which the race updates only on
// pause and at its end).
//
// Everything it does is a tap on an on-screen button, so a recording replays it exactly.
#pragma once

#include "engine/object.h"
#include "engine/ui/ui.h"

namespace eng {
class Engine;
}  // namespace eng

namespace app {

// Whether an advert covers the game now, and whether a rewarded one can be shown.
bool advertOnScreen();
bool rewardedAdvertReady();

class Supplies {
 public:
  // Binds to the race of `e` (after each scene load).
  void scan(eng::Engine& e);
  bool active() const { return needsRounds_ || needsShields_ || needsBoosts_; }
  // Without adverts it neither watches one nor pauses to bank (a pause may show one).
  void setTakesAdverts(bool on) { takesAdverts_ = on; }

  // What the rider can do this frame, as the autopilot sees it.
  struct Situation {
    bool racing = false;     // the race runs (steering live, time running, mode "Idle")
    bool airborne = false;   // a ramp flight: the HUD buttons do nothing
    bool shieldOn = false;
    bool targetLeft = false;  // something is still to be shot (the jeep, a car, a gangster)
    bool threatNear = false;  // enemy fire is on its way: not the moment for a panel
    bool boosting = false;
  };
  // What to do this frame to keep the race supplied: a button to tap, or the back key (which
  // closes the supply panels: the boost advert hides its panel but leaves it counted open).
  struct Action {
    eng::Button* tap = nullptr;
    bool back = false;
  };
  Action next(const Situation& s);

  // Counts for tests and the measuring script.
  int advertsTaken() const { return adverts_; }
  int packsBought() const { return packs_; }
  int banked() const { return banks_; }

 private:
  enum class Panel { None, Ammo, Missile, Shield, Boost };
  Panel openPanel() const;
  Action answer(Panel p);
  eng::Button* live(const eng::Ref<eng::Button>& b) const;
  int storedCash() const;
  int raceBalance() const;

  bool needsRounds_ = false;   // a level with something to shoot
  bool needsShields_ = false;  // a level with enemy fire
  // A car hunt: a boost leaves the rivals behind, who shut the bike out of the cars' lanes.
  bool needsBoosts_ = false;
  bool missionGun_ = false;    // the mission itself is won with the gun: rounds before shields
  eng::Ref<eng::Button> fire_, shield_, boost_, pause_, resume_;
  eng::Ref<eng::Button> adRounds_, adBoost_, buyRounds_, buyMissiles_, buyShields_;
  eng::Ref<eng::Button> close_[4];  // close buttons of the ammo, missile, shield, boost panels
  Panel answering_ = Panel::None;  // the panel being answered
  int adWait_ = 0;     // frames left to wait for the advert just asked for
  bool adAsked_ = false;  // this opening of the panel asked for its advert already
  bool banking_ = false;  // paused to bank the balance: resume next
  bool takesAdverts_ = true;
  int cooldown_ = 0;   // frames before the next panel opening
  int adverts_ = 0, packs_ = 0, banks_ = 0;
};

}  // namespace app
