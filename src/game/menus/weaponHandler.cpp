/*
 * Runs the garage shop: choosing, trying on, buying and cancelling shirts, bike paints, bats and
 * guns. Every click handler ends in select(), which equips an owned item in the saved preferences,
 * but only previews an unowned one on the model and offers it for sale. Paying with cash and the
 * reward route both finish in grant(), which records ownership and equips the item. The model
 * shows the current* fields of dressPlayer, while the preferences hold the real choice, so
 * redress() throws a preview away by copying the saved choice over it. Pending prices live in
 * static strings, one per tab, and awake() must create the default choices before start() reads
 * them.
 */
#include "game/menus/weaponHandler.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/ui.h"
#include "game/menus/bikeSelection.h"
#include "game/menus/menuKit.h"
#include "game/menus/storeBtnHandlers.h"
#include "game/profile/profile.h"
#include "game/services/RewardManager.h"
#include "platform/services.h"

namespace {
using menus::show;
namespace key = profile::key;

bool owned(std::string_view item) { return profile::flag(profile::purchasedKey(item)); }

// The lock picture is on exactly while the item is not owned, so it must be refreshed after a
// purchase.
void lock(const eng::Ref<eng::Image>& img, std::string_view item) {
  if (auto* i = img.get()) i->gameObject()->setActive(!owned(item));
}

void setFill(const eng::Ref<eng::Image>& img, float v) {
  if (auto* i = img.get()) i->setFillAmount(v);
}

// "blueBat,4000" -> name "blueBat", price "4000".
std::string_view itemName(std::string_view arg) { return arg.substr(0, arg.find(',')); }
// Takes what follows the last comma, and an empty view when there is none; itemName() then yields
// the whole argument. Both views point into the argument and must not outlive it.
std::string_view itemPrice(std::string_view arg) {
  const size_t c = arg.rfind(',');
  return c == std::string_view::npos ? std::string_view{} : arg.substr(c + 1);
}

// The match is case-sensitive, and equip() and grant() depend on it: "Bat" is found in "redBat"
// but not in "bat".
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// grant() recognises a bike paint by finding one of these words in the item's name, so a new paint
// has to be added here.
constexpr std::string_view kPaintNames[] = {"yellow", "red", "black", "blue", "orange", "grey"};
}  // namespace

weaponHandler::weaponHandler() {
  defineOp("freeBatClicked", [this] { freeBatClicked(); });
  defineOp("axeClicked", [this] { axeClicked(); });
  defineOp("pistolClicked", [this] { pistolClicked(); });
  defineOp("shotGunClicked", [this] { shotGunClicked(); });
  defineOp("missileClicked", [this] { missileClicked(); });
  defineOp("bikeBuyBtn", [this] { bikeBuyBtn(); });
  defineOp("bikebuyWidAd", [this] { bikebuyWidAd(); });
  defineOp("cancelBikeCostume", [this] { cancelBikeCostume(); });
  defineOp("cancelaxePanelPurchasing", [this] { cancelaxePanelPurchasing(); });
  defineOp("cancelgunPanelpurchasing", [this] { cancelgunPanelpurchasing(); });
  // The cancel button: drops whichever unowned selection is up.
  defineOp("cancelPurchase", [this] {
    // One press drops one selection, with the costume first, then the bat tab, then the gun tab.
    if (purchasingCostume) cancelBikeCostume();
    else if (axePanelPurchasing) cancelaxePanelPurchasing();
    else if (gunPanelPurchasing) cancelgunPanelpurchasing();
  });
  defineOp("hideNoCash", [this] { show(No_Enough_Cash1, false); });
}

void weaponHandler::awake() {
  instance = this;
  auto& p = platform::prefs();
  // The starter gun, shirt and paint are marked as owned on each awake. The last two are what
  // cancelBikeCostume() falls back to.
  profile::setFlag(profile::purchasedKey("pistol"), true);
  profile::setFlag(profile::shirtPurchasedKey(1), true);
  profile::setFlag(profile::purchasedKey("yellow"), true);
  menus::setText(cash, std::to_string(p.getInt(key::cash)));
  audio_ = gameObject()->getComponent<eng::AudioSource>();
  // The "IfAbsent" calls fill in first-run defaults and leave an existing choice alone. No default
  // is made for batColor, so redress() has to cope with an empty one.
  profile::createStringIfAbsent(key::shirtColor, "shirt1");
  profile::createStringIfAbsent(key::bikeColor, "yellow");
  profile::createIntIfAbsent(key::batSelect, 0);
  profile::createIntIfAbsent(key::pistolSelect, 0);
  // The handler captures this; onDestroy() clears it with the token before the component goes.
  rewardToken_ = RewardManager::setHandler(RewardManager::kShopItem, [this] { bikebuyWidAd(); });
}

void weaponHandler::onDestroy() {
  RewardManager::clearHandler(RewardManager::kShopItem, rewardToken_);
  if (instance == this) instance = nullptr;
}

void weaponHandler::start() {
  eng::Screen::neverSleep = true;
  auto& p = platform::prefs();
  resetTexture();
  startbarColor(bikeSelection::bikeCount == 2 ? harleybikeBarImage : heavybikeBarImage);
  bikerbarColor(bikerBarImage);
  // batSelect is 0 for the free bat, 1 for the axe and 2 for a painted bat, whose name is then in
  // batColor.
  switch (p.getInt(key::batSelect)) {
    case 1: barColor(batBarImage, "axe"); break;
    case 2: barColor(batBarImage, p.getString(key::batColor)); break;
    default: barColor(batBarImage, kBat.item); break;
  }
  switch (p.getInt(key::pistolSelect)) {
    case 1: barColor(pistolBarImage, kShotgun.item); break;
    case 2: barColor(pistolBarImage, kMissile.item); break;
    default: barColor(pistolBarImage, kPistol.item); break;
  }
  // Comes last because startbarColor() may have changed the saved paint.
  redress();
}

void weaponHandler::update() {
  // Read anew each frame, so cash spent elsewhere, such as on the harley, shows without anyone
  // having to notify the shop.
  menus::setText(cash, std::to_string(platform::prefs().getInt(key::cash)));
}

void weaponHandler::redress() {
  // Copies the saved choices into dressPlayer and repaints. Anything merely tried on is
  // overwritten, so callers write the preferences first.
  if (!dressPlayer) return;
  auto& p = platform::prefs();
  dressPlayer->currentShirt = p.getString(key::shirtColor);
  dressPlayer->currentBikeColor = p.getString(key::bikeColor);
  const std::string batColour = p.getString(key::batColor);
  switch (p.getInt(key::batSelect)) {
    case 1: dressPlayer->currentMelee = std::string(kAxe.item); break;
    // A painted bat with no stored name falls back to the free bat.
    case 2: dressPlayer->currentMelee = batColour.empty() ? std::string(kBat.item) : batColour; break;
    default: dressPlayer->currentMelee = std::string(kBat.item); break;
  }
  const int gun = p.getInt(key::pistolSelect);
  dressPlayer->currentGun = std::string(gun == 1 ? kShotgun.item : gun == 2 ? kMissile.item : kPistol.item);
  dressPlayer->dressCode();
}

// ---- marks and locks ----

void weaponHandler::barColor(const Bar& bar, std::string_view item) {
  for (const auto& m : bar)
    if (eng::Image* img = m.get()) {
      // An image is matched by the name of its parent button, so buttons must be named exactly
      // like their items. For "redBat" the image under the button "redBat" turns green and the
      // others white; an unknown item leaves them all white.
      eng::Transform* button = img->transform().parent();
      img->color = button && button->gameObject()->name == item ? green : white;
    }
}

void weaponHandler::startbarColor(const Bar& bar) {
  auto& p = platform::prefs();
  const std::string colour = p.getString(key::bikeColor);
  // Black belongs to the heavy bike and orange to the harley: the colour follows the bike.
  const bool harley = bikeSelection::bikeCount == 2;
  // Example: with "orange" saved, going to the heavy bike stores "black", and going back to the
  // harley stores "orange" again. Other paints exist on both bikes and are kept.
  if (!harley && colour == "orange") p.setString(key::bikeColor, "black");
  if (harley && colour == "black") p.setString(key::bikeColor, "orange");
  // The model is repainted only if the paint was really swapped. The mark below reads the
  // preference again because the local copy is then out of date.
  if (p.getString(key::bikeColor) != colour) redress();
  barColor(bar, p.getString(key::bikeColor));
}

void weaponHandler::bikerbarColor(const Bar& bar) {
  barColor(bar, platform::prefs().getString(key::shirtColor));
}

// Called by storeBtnHandlers after a switch of bike, once bikeCount has its new value.
void weaponHandler::resettingBars() {
  startbarColor(bikeSelection::bikeCount == 2 ? harleybikeBarImage : heavybikeBarImage);
  bikerbarColor(bikerBarImage);
}

void weaponHandler::resetTexture() {
  // Shirt numbers start at 1 while the array starts at 0, so lock 0 stands for shirt 1.
  for (size_t n = 1; n <= shirtsLock.size(); ++n)
    if (auto* img = shirtsLock[n - 1].get())
      img->gameObject()->setActive(!profile::flag(profile::shirtPurchasedKey(static_cast<int>(n))));
  lock(axeLock, "axe");
  lock(batYellowLock, "yellowBat");
  lock(batBlueLock, "blueBat");
  lock(batRedLock, "redBat");
  lock(pistolLock, "pistol");
  lock(shotgunLock, "shotgun");
  lock(missileLock, "missile");
  lock(greyBikeLock, "grey");
  lock(redBikeLock, "red");
  lock(blueBikeLock, "blue");
  lock(blackBikeLock, "black");
  // Both bikes use the same ownership keys, so buying "red" opens it on each of them. Black has a
  // lock only on the heavy bike and orange only on the harley.
  lock(greyHarleyLock, "grey");
  lock(redHarleyLock, "red");
  lock(blueHarleyLock, "blue");
  lock(orangeHarleyLock, "orange");
}

// ---- selecting ----

std::string& weaponHandler::memory(Tab t) {
  // Returns a reference to the tab's static string, so callers can write or clear it in place and
  // the pending price outlives this component.
  switch (t) {
    case Tab::Shirt: return storeBtnHandlers::lastSelectedValue;
    case Tab::Bike: return storeBtnHandlers::lastSelectedBike;
    case Tab::Bat: return storeBtnHandlers::lastSelectedBat;
    default: return storeBtnHandlers::lastSelectedPistol;
  }
}

void weaponHandler::equip(std::string_view item) {
  auto& p = platform::prefs();
  // Exact names are tried before parts of names, and whatever matches nothing is stored as a bike
  // paint. A new kind of item therefore needs its own branch above the last one.
  if (item == kBat.item) p.setInt(key::batSelect, 0);
  else if (item == kAxe.item) p.setInt(key::batSelect, 1);
  else if (contains(item, "Bat")) {
    p.setInt(key::batSelect, 2);
    p.setString(key::batColor, item);
  } else if (item == kPistol.item) p.setInt(key::pistolSelect, 0);
  else if (item == kShotgun.item) p.setInt(key::pistolSelect, 1);
  else if (item == kMissile.item) p.setInt(key::pistolSelect, 2);
  else if (contains(item, "shirt")) p.setString(key::shirtColor, item);
  else p.setString(key::bikeColor, item);
}

// The common path of all item buttons. Owned items are equipped and every purchase widget is
// hidden; unowned ones are priced, remembered for their tab and raise a purchasing flag. In both
// cases the mark moves and the model shows the item.
void weaponHandler::select(Tab tab, std::string_view item, std::string_view price, bool isOwned) {
  eng::GameObject* next = dressPlayer ? dressPlayer->nextItem.get() : nullptr;
  const std::string priceShown(price);
  if (isOwned) {
    menus::setText(priceText, "");
    memory(tab).clear();
    show(cart, false);
    show(buyItem, false);
    show(buyItemAd, false);
    show(closePurchase, false);
    if (next) next->setActive(true);
    show(backBtnImage, true);
    // Only owned items reach the preferences, so a preview can be undone by reading them back.
    equip(item);
    if (tab == Tab::Bat) axePanelPurchasing = false;
    if (tab == Tab::Gun) gunPanelPurchasing = false;
  } else {
    menus::setText(priceText, priceShown);
    memory(tab) = priceShown;
    show(cart, true);
    show(buyItem, true);
    show(buyItemAd, true);
    show(closePurchase, true);
    if (next) next->setActive(false);  // an unpaid item cannot ride out of the garage
    show(backBtnImage, false);
    if (tab == Tab::Bat) axePanelPurchasing = true;
    else if (tab == Tab::Gun) gunPanelPurchasing = true;
    else purchasingCostume = true;
  }
  // This is the item grant() will hand over, so it has to follow every selection.
  selectedObjectName = std::string(item);
  priceSubstring = priceShown;
  switch (tab) {
    case Tab::Shirt:
      barColor(bikerBarImage, item);
      if (dressPlayer) {
        dressPlayer->currentShirt = std::string(item);
        dressPlayer->dressCode();
      }
      break;
    case Tab::Bike: {
      // The same paint name occurs on both bikes, so the name alone does not tell which row to
      // mark. The parent of the pressed button decides by containing "heavy"; with no pressed
      // button or parent, bikeCount does.
      const eng::GameObject* pressed = eng::EventSystem::currentSelectedGameObject();
      const eng::Transform* parent = pressed ? pressed->transform().parent() : nullptr;
      const bool heavy = parent ? contains(parent->gameObject()->name, "heavy")
                                : bikeSelection::bikeCount != 2;
      barColor(heavy ? heavybikeBarImage : harleybikeBarImage, item);
      if (dressPlayer) {
        dressPlayer->currentBikeColor = std::string(item);
        dressPlayer->dressCode();
      }
      if (isOwned) show(shirtImage, true);
      break;
    }
    case Tab::Bat:
    case Tab::Gun:
      barColor(tab == Tab::Bat ? batBarImage : pistolBarImage, item);
      if (dressPlayer) {
        (tab == Tab::Bat ? dressPlayer->currentMelee : dressPlayer->currentGun) = std::string(item);
        dressPlayer->dressCode();
      }
      break;
  }
}

void weaponHandler::weaponBars(Tab tab, const Weapon& w) {
  // The bat tab and the gun tab each have their own pair of bars.
  setFill(tab == Tab::Bat ? batDamage : damage, w.damage);
  setFill(tab == Tab::Bat ? batrange : range, w.range);
}

void weaponHandler::shirt2Clicked(std::string_view arg) {
  const std::string_view item = itemName(arg);
  select(Tab::Shirt, item, itemPrice(arg), owned(item));
}

void weaponHandler::bikeClicked(std::string_view arg) {
  const std::string_view item = itemName(arg);
  select(Tab::Bike, item, itemPrice(arg), owned(item));
}

void weaponHandler::BatClicked(std::string_view arg) {
  const std::string_view item = itemName(arg);
  // A name that is neither the red nor the blue bat gets the yellow bat's figures.
  const Weapon& w = item == kRedBat.item ? kRedBat : item == kBlueBat.item ? kBlueBat : kYellowBat;
  select(Tab::Bat, item, itemPrice(arg), owned(item));
  weaponBars(Tab::Bat, w);
}

void weaponHandler::freeBatClicked() {
  // Passed as owned without a lookup, so this also serves as the way out of an unpaid bat or axe:
  // it equips the free bat and hides the purchase widgets.
  select(Tab::Bat, kBat.item, "", true);
  weaponBars(Tab::Bat, kBat);
}

void weaponHandler::axeClicked() {
  // Here the price comes from the weapon's constant and not from the button's argument, as it does
  // for the painted bats.
  select(Tab::Bat, kAxe.item, kAxe.price, owned(kAxe.item));
  weaponBars(Tab::Bat, kAxe);
}

void weaponHandler::pistolClicked() {
  select(Tab::Gun, kPistol.item, "", true);
  weaponBars(Tab::Gun, kPistol);
}

void weaponHandler::shotGunClicked() {
  select(Tab::Gun, kShotgun.item, kShotgun.price, owned(kShotgun.item));
  weaponBars(Tab::Gun, kShotgun);
}

void weaponHandler::missileClicked() {
  select(Tab::Gun, kMissile.item, kMissile.price, owned(kMissile.item));
  weaponBars(Tab::Gun, kMissile);
}

// ---- buying ----

void weaponHandler::bikeBuyBtn() {
  // The amount charged is read back from the text on screen, so whatever writes priceText decides
  // the cost. A missing text object counts as -1 and ends the purchase.
  const eng::Text* t = priceText.get();
  const int price = t ? menus::parsePrice(t->text) : -1;
  if (price < 0 || selectedObjectName.empty()) return;  // nothing priced is selected
  auto& p = platform::prefs();
  const int have = p.getInt(key::cash);
  if (have < price) {
    show(No_Enough_Cash1, true);
    // Drops the timer of an earlier refusal. Without this, a second press would have its notice
    // hidden early by the first timer.
    cancelInvoke("hideNoCash");
    invoke("hideNoCash", kNoticeSeconds);
    return;
  }
  menus::click(audio_, purchaseSound);
  p.setInt(key::cash, have - price);
  p.save();
  grant();
  // Emptied once the item is paid for, so the old amount is not left there for another press to
  // read.
  menus::setText(priceText, "");
  show(cart, false);
}

// Hands over the selected item without touching the cash; with nothing selected it does nothing.
void weaponHandler::bikebuyWidAd() {
  if (selectedObjectName.empty()) return;
  menus::click(audio_, purchaseSound);
  grant();
}

void weaponHandler::grant() {
  auto& p = platform::prefs();
  const std::string& name = selectedObjectName;
  if (contains(name, "shotgun")) {
    p.setInt(key::pistolSelect, 1);
    // The shotgun alone sets a second flag besides its purchased key.
    profile::setFlag(key::shotgunUnlocked, true);
  }
  if (contains(name, "missile")) p.setInt(key::pistolSelect, 2);
  if (contains(name, "axe")) p.setInt(key::batSelect, 1);
  if (contains(name, "Bat")) {
    p.setInt(key::batSelect, 2);
    p.setString(key::batColor, name);
  }
  profile::setFlag(profile::purchasedKey(name), true);
  p.save();
  if (contains(name, "shirt")) {
    profile::addInt(key::ownBikeCostume, 1);
    p.setString(key::shirtColor, name);
    redress();
  } else if (!contains(name, "Bat")) {
    // Reached only by names without "shirt" or "Bat". Otherwise "redBat" would match "red" and be
    // stored as the bike's paint. The break stops at the first match, so the costume count rises
    // once.
    for (std::string_view paint : kPaintNames)
      if (contains(name, paint)) {
        profile::addInt(key::ownBikeCostume, 1);
        p.setString(key::bikeColor, name);
        redress();
        break;
      }
  }
  // The tab is worked out from the name, since grant() is not told it. Clearing its pending price
  // keeps tabRestore() from offering the bought item again.
  memory(contains(name, "shirt") ? Tab::Shirt
         : contains(name, "Bat") || name == kAxe.item ? Tab::Bat
         : name == kShotgun.item || name == kMissile.item ? Tab::Gun
                                                           : Tab::Bike)
      .clear();
  if (dressPlayer)
    if (auto* next = dressPlayer->nextItem.get()) next->setActive(true);
  show(buyItem, false);
  show(buyItemAd, false);
  // Must follow the purchased flag above, because the locks are drawn from it.
  resetTexture();
}

// ---- cancelling ----

void weaponHandler::cancelBikeCostume() {
  if (!purchasingCostume) return;
  auto& p = platform::prefs();
  // Without a dressPlayer this counts as the bike tab.
  const bool shirtTab = dressPlayer && dressPlayer->shirtVsBike == 1;
  if (shirtTab) {
    // Goes back to the starter item, "shirt1" or "yellow", and not to the one worn before the
    // preview.
    p.setString(key::shirtColor, "shirt1");
    barColor(bikerBarImage, "shirt1");
  } else {
    p.setString(key::bikeColor, "yellow");
    barColor(bikeSelection::bikeCount == 2 ? harleybikeBarImage : heavybikeBarImage, "yellow");
  }
  // Needs the preference written above; it replaces the previewed item on the model.
  redress();
  show(shirtImage, true);
  show(bikeImage, true);
  show(closePurchase, false);
  show(backBtnImage, true);
  storeBtnHandlers::lastSelectedBike.clear();
  if (shirtTab) storeBtnHandlers::lastSelectedValue.clear();
  menus::setText(priceText, "");
  show(cart, false);
  show(buyItem, false);
  show(buyItemAd, false);
  if (dressPlayer)
    if (auto* next = dressPlayer->nextItem.get()) next->setActive(true);
  purchasingCostume = false;
}

void weaponHandler::cancelaxePanelPurchasing() {
  // Selecting the free bat does all the work: select() equips it, hides the offer and lowers the
  // flag tested here. The gun version below does the same with the pistol.
  if (axePanelPurchasing) freeBatClicked();
}

void weaponHandler::cancelgunPanelpurchasing() {
  if (gunPanelPurchasing) pistolClicked();
}

// ---- tab switches ----

void weaponHandler::tabRestore(Tab tab) {
  // An empty string means nothing is pending in the tab. A stored "4000" brings back the price,
  // the cart and both buy buttons, and hides nextItem so the player cannot go on with an unpaid
  // item.
  const std::string& price = memory(tab);
  menus::setText(priceText, price);
  const bool priced = !price.empty();
  show(cart, priced);
  show(buyItem, priced);
  show(buyItemAd, priced);
  if (dressPlayer)
    if (auto* next = dressPlayer->nextItem.get()) next->setActive(!priced);
}

// storeBtnHandlers calls these four when it opens the matching tab.
void weaponHandler::resetDressPanlePrice() { tabRestore(Tab::Shirt); }
void weaponHandler::resetBikePanlePrice() { tabRestore(Tab::Bike); }
void weaponHandler::resetBatPanelPrice() { tabRestore(Tab::Bat); }
void weaponHandler::resetPistolPanelPrice() { tabRestore(Tab::Gun); }
