/*
 * Drives the garage screen: it decides which bike, panel and arrows are visible, sells or gives
 * away the harley, and leads on to level selection or back to the main menu. Presses arrive
 * through the named ops set up in the constructor, and the index of the shown bike picks the
 * colour panel, stat bars, model and texture names. The shop is told when a tab opens or the bike
 * changes, and in turn fills in the outfit fields here and runs dressCode().
 * bikeSelection::bikeCount mirrors the index as 1 or 2 and must be updated before the shop is
 * called, because the shop reads it. Two small components at the end open level selection directly
 * and animate a showroom bike.
 */
#include "game/services/events_manager.h"
#include "game/menus/storeBtnHandlers.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/cameras/cameraMove.h"
#include "game/menus/bikeSelection.h"
#include "game/menus/levelScript.h"
#include "game/menus/menuKit.h"
#include "game/menus/weaponHandler.h"
#include "game/profile/profile.h"
#include "game/services/RewardManager.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

namespace {
using menus::show;
using menus::showing;
namespace key = profile::key;

// The listed members are all static, so their addresses stay valid while garage components come
// and go.
eng::InspectorFields fields{
    {"storeBtnHandlers.levelSelectionActive", &storeBtnHandlers::levelSelectionActive},
    {"storeBtnHandlers.lastSelectedValue", &storeBtnHandlers::lastSelectedValue},
    {"storeBtnHandlers.lastSelectedBike", &storeBtnHandlers::lastSelectedBike},
    {"storeBtnHandlers.lastSelectedBat", &storeBtnHandlers::lastSelectedBat},
    {"storeBtnHandlers.lastSelectedPistol", &storeBtnHandlers::lastSelectedPistol},
    {"menuBike2.count", &menuBike2::count},
};

// With no image behind the reference the value is simply dropped.
void fill(const eng::Ref<eng::Image>& img, float v) {
  if (auto* i = img.get()) i->setFillAmount(v);
}

// Puts the texture `name` on the material of `part` (shared by every piece painted with it).
void retexture(eng::GameObject* model, std::string_view part, const std::string& name) {
  if (!model) return;
  eng::Transform* t = model->transform().findDeep(part);
  auto* mr = t ? t->gameObject()->getComponent<eng::MeshRenderer>() : nullptr;
  // A missing part, renderer or material all end in the same log line, and the model keeps its old
  // texture.
  if (!mr || !mr->material) {
    eng::logLine("the garage bike has no painted part \"" + std::string(part) + "\"");
    return;
  }
  mr->material->mainTexture = eng::Resources::texture(name);
}
}  // namespace

storeBtnHandlers::storeBtnHandlers() {
  defineOp("previousBike", [this] { previousBike(); });
  defineOp("nextBike", [this] { nextBike(); });
  defineOp("UnlockBikeWithCoins", [this] { UnlockBikeWithCoins(); });
  defineOp("UnlockBikeFree", [this] { UnlockBikeFree(); });
  defineOp("bikeClicked", [this] { bikeClicked(); });
  defineOp("shirtClicked", [this] { shirtClicked(); });
  defineOp("nextBtnFtn", [this] { nextBtnFtn(); });
  defineOp("backBtn", [this] { backBtn(); });
  defineOp("home", [this] { home(); });
  defineOp("NextPlayerCharacteristic", [this] { NextPlayerCharacteristic(); });
  defineOp("PreviousPlayerCharacteristic", [this] { PreviousPlayerCharacteristic(); });
  defineOp("btnClicksound", [this] { btnClicksound(); });
  // This op and the next are also started by name through invoke(), so the strings here must match
  // the ones passed there.
  defineOp("hideNoCash", [this] { show(No_Enough_Cash, false); });
  defineOp("moveCameraToHarley", [] {
    if (cameraMove::instance) cameraMove::instance->cameraSwitchFtn(1);
  });
}

void storeBtnHandlers::awake() {
  Instance = this;
  click_ = gameObject()->getComponent<eng::AudioSource>();
  show(heavyBike, true);
  show(harleyBike, true);
  // bikeCount 2 opens the garage on the harley (bike 1); every other value opens it on the heavy
  // bike (bike 0).
  if (bikeSelection::bikeCount == 2) {
    bike = 1;
    show(arrowLeft, true);
    show(arrowRight, false);
    showStats(true);
    invoke("moveCameraToHarley", 0.1f);
    // Coming back with the harley chosen but still locked shows its lock again.
    CheckBikeLock();
    // CheckBikeLock() can hide this panel but does not raise it, so a locked harley needs this
    // line as well.
    show(unlockBikePannel, platform::prefs().getInt(key::unlockBike) != 1);
  } else {
    bike = 0;
    show(arrowLeft, false);
    show(arrowRight, true);
    showStats(false);
  }
  if (auto* m = bgMusic ? bgMusic->getComponent<eng::AudioSource>() : nullptr) {
    if (menus::musicOn()) m->play();
    else m->pause();
  }
  // The handler captures this, so onDestroy() has to remove it; the token tells which registration
  // to clear.
  rewardToken_ = RewardManager::setHandler(RewardManager::kUnlockHarley, [this] { UnlockBikeFree(); });
}

void storeBtnHandlers::start() {
  show(heavybikeColorPanel, false);
  show(harleybikeColorPanel, false);
}

void storeBtnHandlers::onDestroy() {
  RewardManager::clearHandler(RewardManager::kUnlockHarley, rewardToken_);
  // If another garage has already put itself in Instance, the test keeps this one from wiping it.
  if (Instance == this) Instance = nullptr;
}

void storeBtnHandlers::update() {
  if (eng::Input::backPressed()) backKey();
}

void storeBtnHandlers::showStats(bool harley) {
  fill(acceleration, harley ? harleyBikeAcceleration : heavyBikeAcceleration);
  fill(handling, harley ? harleyBikeHandling : heavyBikeHandling);
  fill(power, harley ? harleyBikePower : heavyBikePower);
}

eng::GameObject* storeBtnHandlers::shownColourPanel() const {
  return (bike == 1 ? harleybikeColorPanel : heavybikeColorPanel).get();
}
eng::GameObject* storeBtnHandlers::otherColourPanel() const {
  return (bike == 1 ? heavybikeColorPanel : harleybikeColorPanel).get();
}

// ---- dressing ----

void storeBtnHandlers::dressCode() {
  // Works from the current* fields alone and reads no saved data, so it can show an item that is
  // only being tried on. Texture names are the bike's prefix plus the colour: the harley in "red"
  // asks for "harleyred", the heavy bike for "heavyred".
  bikerTexture = currentShirt;
  eng::GameObject* model = (bike == 1 ? harleyBike : heavyBike).get();
  if (bike == 1) {
    bikeTexture = "harley" + currentBikeColor;
    retexture(model, "bike_body", bikeTexture);
  } else {
    bikeTexture = "heavy" + currentBikeColor;
    retexture(model, "bike_crb", bikeTexture);
  }
  // Only the shown bike's rider and body are repainted, which is why previousBike() and nextBike()
  // call dressCode() after changing the index.
  retexture(model, "biker_fat-022", bikerTexture);
  // Both riders carry the loadout, so switching bikes shows it too.
  for (const auto& m : {heavyBike, harleyBike}) {
    eng::GameObject* g = m.get();
    if (!g) continue;
    // In each group the child whose name equals the item is switched on and its siblings off. With
    // currentMelee "axe" the "bat" child goes dark; a name that matches no child hides the whole
    // group.
    for (auto [group, item] : {std::pair{"melee", &currentMelee}, std::pair{"gun", &currentGun}})
      if (eng::Transform* t = g->transform().findDeep(group))
        for (eng::Transform* c : t->children()) c->gameObject()->setActive(c->gameObject()->name == *item);
  }
}

// ---- bikes and the harley lock ----

void storeBtnHandlers::previousBike() {
  if (bike != 1) return;
  // Has to come before resettingBars(), which picks the row of paint marks and the permitted paint
  // from bikeCount.
  bikeSelection::bikeCount = 1;
  bike = 0;
  show(arrowLeft, false);
  show(arrowRight, true);
  showStats(false);
  // The four lock widgets belong to the harley, so they go whether or not it has been unlocked.
  show(rewardBtn, false);
  show(buyBtn, false);
  show(priceObject, false);
  show(unlockBikePannel, false);
  if (cameraMove::instance) cameraMove::instance->cameraSwitchFtn(0);
  dressCode();
  if (weaponhandler) weaponhandler->resettingBars();
}

void storeBtnHandlers::nextBike() {
  if (bike != 0) return;
  bikeSelection::bikeCount = 2;
  bike = 1;
  show(arrowRight, false);
  show(arrowLeft, true);
  CheckBikeLock();
  showStats(true);
  show(unlockBikePannel, platform::prefs().getInt(key::unlockBike) != 1);
  if (cameraMove::instance) cameraMove::instance->cameraSwitchFtn(1);
  dressCode();
  // May repaint once more: if the saved paint is "black", which the harley lacks, the shop changes
  // it to "orange" and dresses the model again.
  if (weaponhandler) weaponhandler->resettingBars();
}

// Brings the offer widgets in line with the saved unlock flag, where 1 means owned. Both unlock
// paths call it after writing the flag, so the offer disappears at once.
void storeBtnHandlers::CheckBikeLock() {
  const bool locked = platform::prefs().getInt(key::unlockBike) != 1;
  show(rewardBtn, locked);
  show(buyBtn, locked);
  show(priceObject, locked);
  // The lock panel goes with the widgets once the harley is free (it is only up on the harley).
  if (!locked) show(unlockBikePannel, false);
}

void storeBtnHandlers::UnlockBikeWithCoins() {
  auto& p = platform::prefs();
  const int cash = p.getInt(key::cash);
  // Exactly 50000 is enough and leaves 0; with 49999 nothing is written and the notice shows for
  // two seconds.
  if (cash < kHarleyPrice) {
    show(No_Enough_Cash, true);
    invoke("hideNoCash", kNoticeSeconds);
    return;
  }
  p.setInt(key::cash, cash - kHarleyPrice);
  p.setInt(key::unlockBike, 1);
  // One save follows both writes, so the payment and the unlock are stored together.
  p.save();
  CheckBikeLock();
}

// Sets the same flag as the paid route but leaves the cash alone. It is reached from the reward
// handler as well as from its op.
void storeBtnHandlers::UnlockBikeFree() {
  auto& p = platform::prefs();
  p.setInt(key::unlockBike, 1);
  p.save();
  CheckBikeLock();
}

// ---- panels ----

void storeBtnHandlers::bikeClicked() {
  if (weaponhandler) weaponhandler->resetBikePanlePrice();
  // The shop's cancelBikeCostume() reads this to know what to put back: 0 for the bike paint, 1
  // for the shirt.
  shirtVsBike = 0;
  show(bikePanel, true);
  show(batPanel, false);
  show(pistolPanel, false);
  show(shirtPanel, false);
  if (auto* s = shownColourPanel()) s->setActive(true);
  if (auto* o = otherColourPanel()) o->setActive(false);
}

void storeBtnHandlers::shirtClicked() {
  if (weaponhandler) weaponhandler->resetDressPanlePrice();
  shirtVsBike = 1;
  // The shirt panel is shown together with bikePanel, so both are on while the colour panels are
  // closed.
  show(bikePanel, true);
  show(shirtPanel, true);
  show(batPanel, false);
  show(pistolPanel, false);
  show(heavybikeColorPanel, false);
  show(harleybikeColorPanel, false);
}

// Opens the bat tab for 0, the gun tab for 1 and level selection for 2; other values change
// nothing. The price reset makes the shop show the amount still pending in the tab being opened,
// or none.
void storeBtnHandlers::changeStoreOptionsFtn(int counter) {
  switch (counter) {
    case 0:
      show(batPanel, true);
      show(bikePanel, false);
      show(pistolPanel, false);
      show(arrowLeft, false);
      if (weaponhandler) weaponhandler->resetBatPanelPrice();
      break;
    case 1:
      show(pistolPanel, true);
      show(bikePanel, false);
      show(batPanel, false);
      if (weaponhandler) weaponhandler->resetPistolPanelPrice();
      break;
    case 2: showLevelSelection(); break;
    default: break;
  }
}

void storeBtnHandlers::showLevelSelection() {
  show(levelselection, true);
  show(bikePanel, false);
  show(batPanel, false);
  show(pistolPanel, false);
  show(arrowLeft, false);
  show(arrowRight, false);
  show(bikeModel, false);
  // Static, so the value outlives this component; leaveLevelSelection() clears it again.
  levelSelectionActive = true;
}

void storeBtnHandlers::nextBtnFtn() {
  // A locked harley stays in the garage: the warning says so, and back closes it.
  if (bike == 1 && platform::prefs().getInt(key::unlockBike) != 1) {
    show(warningBox, true);
    return;
  }
  showLevelSelection();
  // Without an analytics service the item events are skipped, but bike_selected_event() below
  // still goes out.
  if (platform::services().analytics) {
    auto& p = platform::prefs();
    GameAnalytics::SelectedItemEvent(std::to_string(bike));
    GameAnalytics::SelectedItemEvent(p.getString(key::bikeColor));
    GameAnalytics::SelectedItemEvent(p.getString(key::shirtColor));
    GameAnalytics::SelectedItemEvent(p.getString(key::batColor));
    GameAnalytics::SelectedItemEvent(std::to_string(p.getInt(key::batSelect)));
    GameAnalytics::SelectedItemEvent(std::to_string(p.getInt(key::pistolSelect)));
  }
  events_manager::bike_selected_event();
}

// Closes one layer per press: first the warning, then level selection, and only then the garage
// itself.
void storeBtnHandlers::backBtn() {
  if (showing(warningBox)) {
    show(warningBox, false);
    return;
  }
  if (showing(levelselection)) {
    leaveLevelSelection(true);
    return;
  }
  home();
}

void storeBtnHandlers::leaveLevelSelection(bool advert) {
  // Once play has been pressed, a late back press must not bring the garage panels up again.
  if (LevelPlanesFuncs::playBtnClicked) return;
  // A level that is loading is on its way: the garage stays as it is until the race opens.
  if (levelScript::instance && levelScript::instance->playClickBool) return;
  levelSelectionActive = false;
  show(levelselection, false);
  show(bikeSelectionUi, true);
  // 0 and 1 both restore the bike panel, 2 the bat panel and higher values the gun panel.
  if (selectedType < 2) show(bikePanel, true);
  else if (selectedType == 2) show(batPanel, true);
  else show(pistolPanel, true);
  // showLevelSelection() hid both arrows, so the one leading to the other bike is worked out again
  // from the index.
  show(arrowLeft, bike == 1);
  show(arrowRight, bike == 0);
  if (auto* s = shownColourPanel()) s->setActive(true);
  if (auto* o = otherColourPanel()) o->setActive(false);
  show(bikeModel, true);
  // backBtn() asks for the advert, while the back key leaves without one.
  if (advert) gameservices::requestInterstitial();
}

void storeBtnHandlers::home() { gameObject()->engine().scenes().load("mainMenuScreen"); }

// Follows the same order as backBtn(), with one more layer: an unpaid item being tried on is
// dropped before the key can leave a screen.
void storeBtnHandlers::backKey() {
  if (showing(warningBox)) {
    show(warningBox, false);
    return;
  }
  if (weaponhandler) {
    // Counts how many of the three kinds of unpaid selection are up. With just one, that one is
    // cancelled and the press is used up.
    const int views = int(weaponhandler->purchasingCostume) + int(weaponhandler->axePanelPurchasing) +
                      int(weaponhandler->gunPanelPurchasing);
    if (views == 1) {
      if (weaponhandler->purchasingCostume) weaponhandler->cancelBikeCostume();
      else if (weaponhandler->axePanelPurchasing) weaponhandler->cancelaxePanelPurchasing();
      else weaponhandler->cancelgunPanelpurchasing();
      return;
    }
    // Two or three at once leave no single one to cancel, so the press is swallowed and the player
    // stays here.
    if (views > 1) return;
  }
  if (showing(levelselection)) {
    leaveLevelSelection(false);
    return;
  }
  home();
}

// ---- step-by-step customisation ----

void storeBtnHandlers::NextPlayerCharacteristic() {
  ++characteristicNumber;
  SwitchCharacteristic();
  btnClicksound();
}

void storeBtnHandlers::PreviousPlayerCharacteristic() {
  --characteristicNumber;
  SwitchCharacteristic();
  btnClicksound();
}

// Each step closes the panels of its neighbours on both sides: step 3 shuts the shirt panel of
// step 2 and the gun panel of step 4. This relies on the number moving by one at a time; a new
// step must do the same for its neighbours.
void storeBtnHandlers::SwitchCharacteristic() {
  const bool harley = bike == 1;
  eng::GameObject* same = (harley ? arrowLeft : arrowRight).get();  // leads to the other bike
  eng::GameObject* toSame = (harley ? arrowRight : arrowLeft).get();
  auto on = [](eng::GameObject* g, bool v) {
    if (g) g->setActive(v);
  };
  switch (characteristicNumber) {
    case 0:
      show(bikeSpecs, true);
      on(same, true);
      show(heavybikeColorPanel, false);
      show(harleybikeColorPanel, false);
      show(previousItem, false);
      on(toSame, false);
      break;
    case 1:
      show(bikeSpecs, true);
      on(shownColourPanel(), true);
      show(previousItem, true);
      on(otherColourPanel(), false);
      // The bike can be switched at step 0 only; from here on the arrows stay hidden until the
      // player returns to it.
      show(arrowLeft, false);
      show(arrowRight, false);
      show(shirtPanel, false);
      break;
    case 2:
      show(shirtPanel, true);
      show(heavybikeColorPanel, false);
      show(harleybikeColorPanel, false);
      show(batPanel, false);
      show(batSpecs, false);
      break;
    case 3:
      show(batPanel, true);
      show(batSpecs, true);
      show(shirtPanel, false);
      show(pistolPanel, false);
      show(weaponSpecs, false);
      show(bikeSpecs, false);
      break;
    case 4:
      show(pistolPanel, true);
      show(weaponSpecs, true);
      // Step 5 hides nextItem and shows startButton, so coming back from there has to undo both.
      show(nextItem, true);
      show(batPanel, false);
      show(batSpecs, false);
      show(startButton, false);
      show(bikeSpecs, false);
      break;
    case 5:
      show(bikeSpecs, true);
      show(startButton, true);
      show(pistolPanel, false);
      show(weaponSpecs, false);
      show(nextItem, false);
      break;
    default: break;
  }
}

void storeBtnHandlers::btnClicksound() { menus::click(click_, clickSound); }

// ---- BackFromMenu ----

void BackFromMenu::start() {
  if (!bikeSelection::backToMode) return;
  menus::show(bikeSelectionCanvas, false);
  menus::show(bikeSelectionModel, false);
  // The time scale is global and would otherwise carry over whatever value was set before this
  // scene.
  eng::Time::setTimeScale(1);
  menus::show(levelSelectionMode, true);
  storeBtnHandlers::levelSelectionActive = true;
}

// ---- menuBike2 ----

void menuBike2::soundRule() {
  // Runs every frame so that a changed sound setting takes effect at once. The isPlaying() test
  // keeps a running engine sound from being started again each frame.
  auto* a = gameObject()->getComponent<eng::AudioSource>();
  if (!a) return;
  if (!menus::soundOn()) a->pause();
  else if (!a->isPlaying()) a->play();
}

void menuBike2::start() {
  soundRule();
  count = 0;
  if (auto* c = childplayer.get())
    if (auto* anim = c->getComponent<eng::Animation>()) {
      // The speed belongs to the clip's state, so it is set before play(); if the clip is absent
      // this step is skipped.
      if (auto* s = anim->state(race)) s->speed = 2.5f;
      anim->play(race);
    }
}

void menuBike2::update() {
  soundRule();
  // Scaling by the frame time keeps the spin independent of the frame rate: a 0.02 s frame turns
  // the wheels 8 degrees.
  const float turn = kWheelSpin * eng::Time::deltaTime();
  for (const auto& w : {wheelFL, wheelRL})
    if (auto* g = w.get()) g->transform().rotate({0, 0, turn});
}
