// The garage shop: bike colours, rider shirts, the melee weapons and the guns. It shows which
// items are locked, marks the selected item of each bar, prices the selected item with a
// buy-with-cash and a buy-with-advert button, equips owned items by writing the loadout the
// race reads, and shows damage and range bars for the selected weapon.
//
// Items are buttons whose objects are named after the item; an item's mark is the first child
// image of its button. An item is owned when item + "Purchased" holds "true".
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace eng
class storeBtnHandlers;

class weaponHandler : public eng::Component {
 public:
  ENG_COMPONENT(weaponHandler)
  static constexpr float kNoticeSeconds = 2;
  static inline weaponHandler* instance = nullptr;

  // One weapon of the catalogue: its item name, the price text when it is sold (empty: free,
  // always owned) and its display bars.
  struct Weapon {
    std::string_view item;
    std::string_view price;
    float damage, range;
  };
  static constexpr Weapon kBat{"bat", "", 0.25f, 0.3f};
  static constexpr Weapon kAxe{"axe", "10,000", 0.95f, 0.9f};
  static constexpr Weapon kYellowBat{"yellowBat", "", 0.45f, 0.4f};
  static constexpr Weapon kRedBat{"redBat", "", 0.6f, 0.55f};
  static constexpr Weapon kBlueBat{"blueBat", "", 0.75f, 0.7f};
  static constexpr Weapon kPistol{"pistol", "", 0.4f, 0.3f};
  static constexpr Weapon kShotgun{"shotgun", "50,000", 0.6f, 0.5f};
  static constexpr Weapon kMissile{"missile", "70,000", 0.75f, 0.8f};

  storeBtnHandlers* dressPlayer = nullptr;
  eng::Ref<eng::Text> cash, priceText;
  eng::Ref<eng::GameObject> cart, buyItem, buyItemAd, closePurchase, backBtnImage;
  eng::Ref<eng::GameObject> shirtImage, bikeImage, No_Enough_Cash1;
  eng::Ref<eng::Image> damage, range, batDamage, batrange;
  using Bar = std::vector<eng::Ref<eng::Image>>;
  Bar batBarImage, pistolBarImage, heavybikeBarImage, harleybikeBarImage, bikerBarImage;
  std::vector<eng::Ref<eng::Image>> shirtsLock;
  eng::Ref<eng::Image> axeLock, batYellowLock, batBlueLock, batRedLock, pistolLock, shotgunLock,
      missileLock;
  eng::Ref<eng::Image> greyBikeLock, redBikeLock, blueBikeLock, blackBikeLock, greyHarleyLock,
      redHarleyLock, blueHarleyLock, orangeHarleyLock;
  eng::Color green{0.25f, 0.85f, 0.35f, 1}, white = eng::Color::white();
  const eng::AudioClip* purchaseSound = nullptr;

  std::string selectedObjectName, priceSubstring, price1;
  bool purchasingCostume = false, axePanelPurchasing = false, gunPanelPurchasing = false;

  weaponHandler();
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Item buttons; `item` is "name,price" (the name ends at the first comma, the price starts
  // after the last one).
  void shirt2Clicked(std::string_view item);
  void bikeClicked(std::string_view item);
  void BatClicked(std::string_view item);
  void freeBatClicked();
  void axeClicked();
  void pistolClicked();
  void shotGunClicked();
  void missileClicked();
  void bikeBuyBtn();
  void bikebuyWidAd();  // reward kind 1
  void cancelBikeCostume();
  void cancelaxePanelPurchasing();
  void cancelgunPanelpurchasing();
  void resetDressPanlePrice();
  void resetBikePanlePrice();
  void resetBatPanelPrice();
  void resetPistolPanelPrice();
  void resettingBars();
  void resetTexture();

  // Marks: all white, the item named `item` green.
  void barColor(const Bar& bar, std::string_view item);
  void startbarColor(const Bar& bar);
  void bikerbarColor(const Bar& bar);

 private:
  enum class Tab { Shirt, Bike, Bat, Gun };
  std::string& memory(Tab t);
  // The selection pattern every item button follows.
  void select(Tab tab, std::string_view item, std::string_view price, bool owned);
  void equip(std::string_view item);
  void grant();
  void weaponBars(Tab tab, const Weapon& w);
  void tabRestore(Tab tab);
  void redress();
  eng::AudioSource* audio_ = nullptr;
  int rewardToken_ = 0;
};
