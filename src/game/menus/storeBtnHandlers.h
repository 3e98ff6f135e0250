// The garage "bikeSelection": bike choice and the harley lock, the colour, shirt, bat and gun
// panels, the step-by-step customisation, the way on to level selection, the back key and
// the way home. The shop (weaponHandler) prices and equips the items and calls back here to
// redress the bike shown.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>

namespace eng {
class AudioClip;
class AudioSource;
class Image;
}  // namespace eng
class weaponHandler;

class storeBtnHandlers : public eng::Component {
 public:
  ENG_COMPONENT(storeBtnHandlers)
  static constexpr int kHarleyPrice = 50000;
  static constexpr float kNoticeSeconds = 2;

  static inline storeBtnHandlers* Instance = nullptr;
  static inline bool levelSelectionActive = false;
  // The price texts of the item looked at last in each tab (written by the shop).
  static inline std::string lastSelectedValue, lastSelectedBike, lastSelectedBat,
      lastSelectedPistol;

  int bike = 0;                  // shown: 0 heavy, 1 harley
  int characteristicNumber = 0;  // step of the step-by-step customisation, 0..5
  int shirtVsBike = 0;           // 1 while the shirt panel is open
  int selectedType = 0;          // panel back restores: < 2 bike, 2 bat, 3 gun
  std::string currentShirt = "shirt1", currentBikeColor = "yellow";
  // The weapons on show: the melee item ("bat", "axe", "yellowBat", ...) and the gun
  // ("pistol", "shotgun", "missile"), shown by the models' "melee" and "gun" groups.
  std::string currentMelee = "bat", currentGun = "pistol";
  std::string bikerTexture, bikeTexture;

  eng::Ref<eng::GameObject> heavyBike, harleyBike, bikeModel;
  // The bike screen's interface: hidden when the garage opens on level selection after a race,
  // shown again when the player goes back from there.
  eng::Ref<eng::GameObject> bikeSelectionUi;
  eng::Ref<eng::GameObject> bikePanel, shirtPanel, batPanel, pistolPanel, heavybikeColorPanel,
      harleybikeColorPanel, levelselection;
  eng::Ref<eng::GameObject> arrowLeft, arrowRight;
  eng::Ref<eng::Image> acceleration, handling, power;
  // Stat-bar fills of each bike (0..1), shown on the three bars.
  float heavyBikeAcceleration = 0.7f, heavyBikeHandling = 0.55f, heavyBikePower = 0.8f;
  float harleyBikeAcceleration = 0.6f, harleyBikeHandling = 0.75f, harleyBikePower = 0.9f;
  eng::Ref<eng::GameObject> rewardBtn, buyBtn, priceObject, unlockBikePannel;
  eng::Ref<eng::GameObject> No_Enough_Cash, warningBox;
  eng::Ref<eng::GameObject> nextItem, previousItem, startButton, bikeSpecs, batSpecs, weaponSpecs;
  weaponHandler* weaponhandler = nullptr;
  eng::Ref<eng::GameObject> bgMusic;
  const eng::AudioClip* clickSound = nullptr;

  storeBtnHandlers();
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void previousBike();
  void nextBike();
  void UnlockBikeWithCoins();
  void UnlockBikeFree();  // reward kind 9
  void CheckBikeLock();
  void showBikeArrow();
  void bikeClicked();
  void shirtClicked();
  void changeStoreOptionsFtn(int counter);
  void nextBtnFtn();
  void backBtn();
  void home();
  void NextPlayerCharacteristic();
  void PreviousPlayerCharacteristic();
  void SwitchCharacteristic();
  void btnClicksound();
  void dressCode();
  // Runs the back-key rules once (as a back press does).
  void backKey();

 private:
  void showLevelSelection();
  void leaveLevelSelection(bool advert);
  void showStats(bool harley);
  eng::GameObject* shownColourPanel() const;
  eng::GameObject* otherColourPanel() const;
  eng::AudioSource* click_ = nullptr;
  int rewardToken_ = 0;
};

// Opens the garage straight on level selection after a race's menu or next-level button.
class BackFromMenu : public eng::Component {
 public:
  ENG_COMPONENT(BackFromMenu)
  eng::Ref<eng::GameObject> bikeSelectionCanvas, bikeSelectionModel, levelSelectionMode;
  void start() override;
};

// A showroom bike: its rider rides the clip `race`, its wheels spin, its engine follows the
// sound setting.
class menuBike2 : public eng::Component {
 public:
  ENG_COMPONENT(menuBike2)
  static constexpr float kWheelSpin = 400;  // degrees per second
  static inline int count = 0;
  eng::Ref<eng::GameObject> childplayer;  // carries the animation
  std::string race = "race";
  eng::Ref<eng::GameObject> wheelFL, wheelRL;

  void start() override;
  void update() override;

 private:
  void soundRule();
};
