// Buying supplies with in-game cash: 500 a pack. The name of the button pressed picks what is
// bought ("boost_coin", "helmet_coin", "timer_coin", "shield_coin", "bullet_coin",
// "missile_coin"); in a race the purchase also gets the player going again.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <string>
#include <string_view>

class searchInapp : public eng::Component {
 public:
  ENG_COMPONENT(searchInapp)
  searchInapp();
  ~searchInapp() override;

  static constexpr int kPackPrice = 500;
  static inline searchInapp* instance = nullptr;

  // Units per pack, by the button that buys it.
  int boostPack = 1, helmetPack = 1, timerPack = 3, shieldPack = 1, bulletPack = 10,
      missilePack = 5;

  std::string entry = "boosts";      // what the last recognised button buys
  eng::Ref<eng::GameObject> player;  // the bike (tag "Player"); empty outside a race

  // Buys `amount` of the entry the pressed button names, for 500 cash.
  void purchaseWithCoins(int amount);
  // Buys `amount` of the profile entry `what` for 500 cash; false (and nothing changes)
  // without the cash. Needs no shop in the scene (the helmet panel buys through it too).
  static bool buy(std::string_view what, int amount);
  // What the buy buttons call: the pack size of the pressed button.
  void purchasePack();
  // The pack size a button of this name buys (0 for other names).
  int packFor(std::string_view buttonName) const;

  void awake() override;

 private:
  static bool inRace();
  eng::Routine findPlayer();
};
