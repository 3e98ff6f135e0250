// Puts a fallen rider back into the race: with a helmet from the revival canvas, after a
// helmet bought in the helmet panel, or for free after the rewarded continue of the revive
// offer. On the bike root.
#pragma once

#include "game/services/RewardManager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace eng {
class Image;
}
class fillingSprite;
class heavyBikeTurns;
class RiderWeapons;

class revivePlayer : public eng::Component {
 public:
  ENG_COMPONENT(revivePlayer)
  revivePlayer();
  ~revivePlayer() override;

  static constexpr float kReviveAhead = 20;       // units the bike moves forward
  static constexpr float kRivalsBackFirst = 200;  // rivals behind the bike right after
  static constexpr float kRivalsBack = 100;       // and when they follow again
  static constexpr float kStartFollowDelay = 2.5f;
  static constexpr float kLeftRivalX = 0.95f;
  static constexpr float kRightRivalX = 4.7f;

  static inline revivePlayer* instance = nullptr;
  static inline bool stopTimer = false;  // freezes the countdown ring (helmet panel open)

  // Scene wiring.
  eng::Ref<eng::GameObject> player;        // the active rider (from heavyBikeTurns.player)
  eng::Ref<eng::Image> imageRefill;        // the countdown ring; its parent is the ring panel
  eng::Ref<eng::GameObject> bundlePanel;   // helmet panel
  eng::Ref<eng::GameObject> helmetBundel, Continue;  // shown after an advert earned a helmet
  eng::Ref<eng::GameObject> leftBike, rightBike;     // the rival riders
  eng::Ref<eng::GameObject> cameraview;   // what the race camera follows again after a revival
  RiderWeapons* weaponAIScript = nullptr;  // the player's weapons (default: on this object)
  // Level attackers re-armed by a revival: any component with a "revive" operation.
  eng::Ref<eng::Component> heliMissileScript, jeepControls;
  int helmetPackSize = 1;      // helmets bought with cash in the helmet panel

  // The helmet button of the revival canvas (also the race flow when no helmet is left).
  void revival();
  // Restarts the rider 20 units ahead (also after a helmet pack is bought with cash).
  void reStartPlayer();
  // The revive offer's continue: revives without spending a helmet.
  void RevivePlayerNow();
  void closeBundleFtn();   // close button of the helmet panel
  void revivead();         // a rewarded advert earned a helmet (reward kind 3)
  void reviveads();        // the revive offer's rewarded advert earned a helmet
  void startFollow();      // scheduled: the rivals close up and follow again
  // Helmet panel buttons: a pack for cash, or a helmet for a rewarded advert.
  void buyHelmetsWithCash();
  void helmetAd();

  void awake() override;
  void start() override;
  void onDestroy() override;
  RewardHandlers rewards_;  // the advert rewards this component pays while it is alive

 private:
  void restart(bool fromContinue);
  eng::Routine hideOfferLater();
  eng::GameObject* ringPanel() const;
  fillingSprite* ring() const;
  eng::Transform* rivalRoot(const eng::Ref<eng::GameObject>& rider) const;
  void placeRivals(float behind);

  heavyBikeTurns* bike_ = nullptr;
};
