// The garage scene "bikeSelection": the workshop stage with both bikes, the garage and shop
// panels on the left (the bike stands in the right half of the screen), the harley's lock,
// and level selection with its strip of level buttons. Laid out in canvas units of the
// 1280 x 720 reference, inside the band every supported screen shows (about 1100 x 650).
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"
#include "game/cameras/showcase.h"
#include "game/levels/levelRules.h"
#include "game/menus/bikeSelection.h"
#include "game/menus/levelScript.h"
#include "game/menus/levelTileLayout.h"
#include "game/menus/storeBtnHandlers.h"
#include "game/menus/weaponHandler.h"
#include "game/profile/profile.h"
#include "game/rider/playerHealthBar.h"
#include "game/services/RewardManager.h"
#include "platform/services.h"
#include "scenes/menu_screens.h"
#include "scenes/menu_stage.h"
#include "scenes/menu_widgets.h"
#include "scenes/ui_kit.h"

#include <array>
#include <cmath>
#include <string>

namespace scenes {
namespace {

using eng::Color;
using eng::Vec2;
using ui::Palette;

// Points are fractions of the parent with y growing upward. ui::box and ui::button offsets place
// the matching point of the element itself: with kTopLeft, {20, -176} puts its top left corner 20
// in and 176 down, and with kBottomRight, {-40, 20} puts its bottom right corner 40 in and 20 up.
constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f};
constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};
constexpr Vec2 kTile{92, 92};
// From one tile's left edge to the next, so 92 wide tiles stand 8 apart. Five in a row end at 14 +
// 4 * 100 + 92 = 506, inside the 524 wide panels.
constexpr float kTileStep = 100;

// One colour of a bike. item is both the key sent to the shop on a click and the name that picks
// the lock field in colourPanel; caption is just the text on the tile.
struct Paint {
  const char* item;
  const char* caption;
  Color swatch;
  const char* price;  // empty: owned from the start
};
// colourPanel takes exactly five entries and fills the bike's bar list in this order, so moving a
// row also moves its mark's index. Prices are plain digits because they are joined to the item
// with a comma.
constexpr Paint kHeavyPaints[] = {{"yellow", "Yellow", {0.96f, 0.78f, 0.08f, 1}, ""},
                                  {"red", "Red", {0.8f, 0.08f, 0.06f, 1}, "3000"},
                                  {"grey", "Grey", {0.55f, 0.57f, 0.6f, 1}, "3000"},
                                  {"blue", "Blue", {0.1f, 0.3f, 0.85f, 1}, "4000"},
                                  {"black", "Black", {0.1f, 0.1f, 0.11f, 1}, "6000"}};
constexpr Paint kHarleyPaints[] = {{"yellow", "Yellow", {0.96f, 0.78f, 0.08f, 1}, ""},
                                   {"red", "Red", {0.8f, 0.08f, 0.06f, 1}, "3000"},
                                   {"grey", "Grey", {0.55f, 0.57f, 0.6f, 1}, "3000"},
                                   {"blue", "Blue", {0.1f, 0.3f, 0.85f, 1}, "4000"},
                                   {"orange", "Orange", {0.95f, 0.45f, 0.05f, 1}, "6000"}};
// Indexed by shirt number minus one. A 0 becomes an empty price, which gives the tile the caption
// "Owned".
constexpr int kShirtPrices[10] = {0, 1500, 1500, 2000, 2000, 2500, 2500, 3000, 4000, 5000};
// The prices sent to the shop for entries 2 to 4 of meleeItems, in the same order. The tiles show
// the same sums with a thousands comma, which can't be sent: the argument already uses a comma
// between item and price. Change both places together.
constexpr const char* kBatPrices[3] = {"8000", "12000", "16000"};  // yellow, red, blue



// A labelled stat bar; returns the fill image.
eng::Image* statBar(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view caption,
                    Vec2 pos, float fill) {
  ui::label(e, parent, name + "Label", caption, kTopLeft, pos, {160, 30}, 22, Palette::muted)
      ->alignment = eng::TextAnchor::MiddleLeft;
  // name is moved from here, so the label above has to be built first, while the string is still
  // whole.
  eng::GameObject* back = ui::box(e, parent, std::move(name), kTopLeft, pos + Vec2{180, -5}, {310, 20}, {0, 0, 0, 0.6f});
  eng::GameObject* f = ui::box(e, &back->transform(), "fill", kLeft, {0, 0}, {310, 20}, Palette::accent);
  f->getComponent<eng::RectTransform>()->stretch(3);
  auto* img = f->getComponent<eng::Image>();
  // The value is shown by how much of the image is drawn, not by its width: setFillAmount(0.7)
  // draws 70 percent of the bar. The returned image lets the handlers change the value later
  // without touching the layout.
  img->fillMethod = eng::FillMethod::Horizontal;
  img->setFillAmount(fill);
  // Neither part of the bar is a pointer target, so it doesn't catch clicks meant for something
  // else.
  img->raycastTarget = false;
  back->getComponent<eng::Image>()->raycastTarget = false;
  return img;
}

// A panel on the left side of the screen, under the tabs.
eng::GameObject* sidePanel(eng::Engine& e, eng::Transform* parent, std::string name, float height = 380) {
  // Spans x 20 to 560 and starts 176 down, 6 below the tabs, which end at 112 + 58 = 170. With the
  // default height it ends 556 down, which leaves the foot of the screen to the cart and buy
  // buttons.
  eng::GameObject* p = ui::box(e, parent, std::move(name), kTopLeft, {20, -176}, {540, height},
                               {0.1f, 0.08f, 0.07f, 0.82f});
  return p;
}

// Fills rows from the left, i counting from 0. The integer division gives the row and the
// remainder the column: i = 7 with 5 per row and top -40 is column 2 of row 1, so {214, -144}.
// Rows are 92 + 12 = 104 apart.
Vec2 tilePos(int i, int perRow, float top) {
  return {14 + (i % perRow) * kTileStep, top - (i / perRow) * (kTile.y + 12)};
}

// A panel's heading, in line with the left edge of what it heads.
void heading(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view text, Vec2 pos) {
  eng::Text* t = ui::label(e, parent, std::move(name), text, kTopLeft, pos, {240, 30}, 24, Palette::accent);
  t->bold = true;
  t->alignment = eng::TextAnchor::MiddleLeft;
}

// An item's price under its tile: the tile itself has room for the name only.
void priceUnder(eng::Engine& e, const menu::Tile& t, std::string_view price) {
  // The label is a child of the button, so it moves and hides with its tile. It is 24 high and
  // starts 24 below the tile's foot, so its top just meets the tile. An empty price adds no label.
  if (!price.empty())
    ui::label(e, &t.button->transform(), "price", price, kBottom, {0, -24}, {90, 24}, 18, Palette::muted);
}

// Built hidden and returned, so that whichever handler stores it decides when the message shows.
eng::GameObject* toast(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view text) {
  eng::GameObject* t = ui::box(e, parent, std::move(name), kCenter, {0, 40}, {560, 80}, {0.6f, 0.1f, 0.08f, 0.95f});
  eng::Text* l = ui::label(e, &t->transform(), "text", text, kCenter, {0, 0}, {540, 60}, 30);
  l->bold = true;
  t->setActive(false);
  return t;
}

// The one route from this screen's buttons to a rewarded advert. kind tells the reward manager
// what is being earned; it carries no further detail, which is why the level offer stores its
// level number before calling this.
void offerAd(int kind) { RewardManager::showRewardedFor(kind); }

}  // namespace

// Builds the whole scene in one pass. The handler components go on the root first, because the
// buttons built later bind to them and the widgets are stored in their fields as they are made.
// The garage and the level selection are two groups under the same canvas, with level selection
// hidden at the end.
void buildBikeSelectionScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  menu::paintMenuIcons();
  const GarageStage stage = buildGarageStage(e);

  eng::GameObject* root = ui::canvas(e, "garage");
  eng::Transform* r = &root->transform();
  root->addComponent<bikeSelection>();
  auto* g = root->addComponent<storeBtnHandlers>();
  auto* shop = root->addComponent<weaponHandler>();
  root->addComponent<eng::AudioSource>()->volume = 0.6f;
  g->clickSound = eng::AudioClips::add("menuClick", eng::SoundKind::Click, 0.08f, 900);
  shop->purchaseSound = eng::AudioClips::add("purchase", eng::SoundKind::Chime, 0.4f, 880);
  // The two handlers hold each other: g runs tabs, bike choice and navigation, while shop takes
  // the item clicks and purchases. Both pointers have to be set before either is used.
  g->weaponhandler = shop;
  shop->white = {1, 1, 1, 0.16f};
  shop->dressPlayer = g;
  g->heavyBike = stage.heavy;
  g->harleyBike = stage.harley;
  g->bikeModel = stage.models;
  eng::GameObject* music = e.createObject("garageMusic");
  auto* tune = music->addComponent<eng::AudioSource>(
      eng::AudioClips::add("garageMusic", eng::SoundKind::Music, 4.0f, 196));
  tune->loop = true;
  tune->volume = 0.2f;
  g->bgMusic = music;

  // ---------------- the bike screen ----------------
  eng::GameObject* garageUi = ui::group(e, r, "bikeSelectionCanvas");
  eng::Transform* gu = &garageUi->transform();
  // The title on a dark plate, as on the main menu: the showroom's wall and its orange band
  // behind it would swallow the orange letters.
  ui::box(e, gu, "titlePlate", kTop, {0, -40}, {300, 72}, {0.08f, 0.05f, 0.03f, 0.8f})
      ->getComponent<eng::Image>()
      ->raycastTarget = false;
  menu::heading(e, gu, "GARAGE", kTop, {0, -44}, 52, 600);
  // BACK sits in a group of its own, and the shop is given that group. It can then take the button
  // away while CANCEL stands in the same place.
  eng::GameObject* backHolder = ui::group(e, gu, "backBtnImage");
  ui::button(e, &backHolder->transform(), "backBtn", "BACK", g, "backBtn", kTopLeft, {75, -44}, {130, 60},
             Palette::buttonAlt, 26);
  shop->backBtnImage = backHolder;
  eng::Text* cash = menu::counter(e, gu, "cash", "icon_coin", kTopRight, {-125, -44}, 230);
  cash->gameObject()->addComponent<updateMe>();
  shop->cash = cash;

  // Tabs.
  ui::button(e, gu, "paintTab", "PAINT", g, "bikeClicked", kTopLeft, {85, -112}, {130, 58}, Palette::button, 24);
  ui::button(e, gu, "shirtTab", "SHIRT", g, "shirtClicked", kTopLeft, {225, -112}, {130, 58}, Palette::button, 24);
  // These two tabs share one method that needs a number, 0 for melee and 1 for gun. Binding by
  // name passes no argument, so they are built without a target and get a lambda instead.
  ui::button(e, gu, "batTab", "MELEE", nullptr, "", kTopLeft, {365, -112}, {130, 58}, Palette::button, 24)
      ->onClick([g] { g->changeStoreOptionsFtn(0); });
  ui::button(e, gu, "gunTab", "GUN", nullptr, "", kTopLeft, {505, -112}, {130, 58}, Palette::button, 24)
      ->onClick([g] { g->changeStoreOptionsFtn(1); });

  // Bike panel: stat bars and the colour panel of the shown bike.
  eng::GameObject* bikePanel = sidePanel(e, gu, "bikePanel");
  eng::Transform* bp = &bikePanel->transform();
  // The three bars have their own group, so they can be hidden together without hiding the rest of
  // the bike panel, which also holds the hint, the colours and the shirts.
  eng::GameObject* specs = ui::group(e, bp, "bikeSpecs");
  g->acceleration = statBar(e, &specs->transform(), "acceleration", "Acceleration", {24, -20}, 0.7f);
  g->handling = statBar(e, &specs->transform(), "handling", "Handling", {24, -56}, 0.55f);
  g->power = statBar(e, &specs->transform(), "power", "Power", {24, -92}, 0.8f);
  g->bikeSpecs = specs;
  eng::Text* hint = ui::label(e, bp, "paintHint", "PAINT and SHIRT dress the bike and rider;\nMELEE and GUN arm the rider.",
                              kTopLeft, {24, -180}, {500, 80}, 22, Palette::muted);
  hint->alignment = eng::TextAnchor::UpperLeft;
  // Builds the colour tiles of one bike. bar collects the selection marks, and heavy chooses which
  // bike's lock fields are filled. It captures by reference, which holds because it is called just
  // below, inside this function; the click handlers outlive the call and so copy what they need.
  auto colourPanel = [&](const char* name, const Paint (&paints)[5], weaponHandler::Bar& bar, bool heavy) {
    // Opaque and placed over the area of the hint text. The box starts at -166, under the last
    // bar, which ends at -122. The heading is set 36 above the box's top and so fills the gap,
    // from -130 to -160.
    eng::GameObject* panel = ui::box(e, bp, name, kTopLeft, {8, -166}, {524, 200}, {0.1f, 0.08f, 0.07f, 1});
    // The heading goes with its colours: it shows only while they do.
    heading(e, &panel->transform(), "paintCaption", "Bike paint", {16, 36});
    for (int i = 0; i < 5; ++i) {
      const Paint& p = paints[i];
      // The shop takes item and price as one string, such as "red,3000". The free paint gives
      // "yellow,", with nothing after the comma.
      const std::string arg = std::string(p.item) + "," + p.price;
      menu::Tile t = menu::itemTile(e, &panel->transform(), p.item, p.caption, "", p.swatch,
                                    tilePos(i, 5, -30), kTile, p.price);
      t.button->onClick([shop, arg] { shop->bikeClicked(arg); });
      // Marks are added in table order, so index i in the bar is paint i.
      bar.push_back(t.mark);
      const std::string item = p.item;
      // Yellow is owned from the start, so its lock is switched off here and no field keeps it.
      // Red, grey and blue exist for both bikes and use heavy to choose the field. Black and
      // orange belong to one bike each. The last branch takes any other name, so a new colour
      // needs a branch of its own before it.
      if (item == "yellow") t.lock->gameObject()->setActive(false);
      else if (item == "red") (heavy ? shop->redBikeLock : shop->redHarleyLock) = t.lock;
      else if (item == "grey") (heavy ? shop->greyBikeLock : shop->greyHarleyLock) = t.lock;
      else if (item == "blue") (heavy ? shop->blueBikeLock : shop->blueHarleyLock) = t.lock;
      else if (item == "black") shop->blackBikeLock = t.lock;
      else shop->orangeHarleyLock = t.lock;
      priceUnder(e, t, p.price);
    }
    return panel;
  };
  // Both panels fill the same rectangle and differ in their table, their mark list and their lock
  // fields. g keeps one pointer to each.
  g->heavybikeColorPanel = colourPanel("heavyColourPanel", kHeavyPaints, shop->heavybikeBarImage, true);
  g->harleybikeColorPanel = colourPanel("harleyColourPanel", kHarleyPaints, shop->harleybikeBarImage, false);
  shop->bikeImage = bikePanel;
  g->bikePanel = bikePanel;

  // Shirt panel: ten shirts in two rows, over the paint area of the bike panel (it shows only
  // with the bike panel).
  eng::GameObject* shirts = ui::box(e, bp, "shirtPanel", kTopLeft, {8, -124}, {524, 250}, {0.1f, 0.08f, 0.07f, 1});
  heading(e, &shirts->transform(), "caption", "Rider shirt", {16, -4});
  // Shirts are numbered from 1 in the profile, while the price table, the tile positions and the
  // two lists filled below count from 0. Shirt k is therefore entry k - 1 in each of them.
  for (int k = 1; k <= 10; ++k) {
    const std::string item = profile::shirtName(k);
    // Shirt 1 costs 0 and gets an empty string; shirt 2 gets "1500". The empty string also gives
    // an argument that ends in the comma, as for the free paint.
    const std::string price = kShirtPrices[k - 1] ? std::to_string(kShirtPrices[k - 1]) : "";
    menu::Tile t = menu::itemTile(e, &shirts->transform(), item, price.empty() ? "Owned" : price, item,
                                  Color::white(), tilePos(k - 1, 5, -40), kTile, price);
    const std::string arg = item + "," + price;
    t.button->onClick([shop, arg] { shop->shirt2Clicked(arg); });
    shop->bikerBarImage.push_back(t.mark);
    shop->shirtsLock.push_back(t.lock);
  }
  shop->shirtImage = shirts;
  // The shirts start hidden so that the colours under them can be seen when the garage opens.
  shirts->setActive(false);
  g->shirtPanel = shirts;

  // Melee panel.
  eng::GameObject* bats = sidePanel(e, gu, "batPanel");
  eng::Transform* bt = &bats->transform();
  heading(e, bt, "caption", "Melee weapon", {24, -20});
  // A weapon tile. The views point at string literals, so they stay valid. price is for display
  // and may hold a thousands comma; it is not what is sent to the shop.
  struct Item {
    std::string_view item, caption, price;
    Color tint;
  };
  // The order is fixed by the switch below, by kBatPrices and by the indexes in batBarImage. A new
  // or moved weapon has to be matched in all three.
  const Item meleeItems[] = {{"bat", "Bat", "", {0.7f, 0.5f, 0.3f, 1}},
                             {"axe", "Axe", "10,000", {0.75f, 0.75f, 0.8f, 1}},
                             {"yellowBat", "Yellow", "8,000", {0.96f, 0.78f, 0.08f, 1}},
                             {"redBat", "Red", "12,000", {0.8f, 0.1f, 0.08f, 1}},
                             {"blueBat", "Blue", "16,000", {0.1f, 0.3f, 0.85f, 1}}};
  for (int i = 0; i < 5; ++i) {
    const Item& it = meleeItems[i];
    menu::Tile t = menu::itemTile(e, bt, std::string(it.item), it.caption, "", it.tint, tilePos(i, 5, -70), kTile,
                                  it.price);
    priceUnder(e, t, it.price);
    shop->batBarImage.push_back(t.mark);
    // The free bat and the axe have their own methods without arguments. The coloured bats share
    // BatClicked and take their price from kBatPrices: i = 2 reads entry 0 and sends
    // "yellowBat,8000".
    switch (i) {
      case 0: t.lock->gameObject()->setActive(false); t.button->bind(shop, "freeBatClicked"); break;
      case 1: shop->axeLock = t.lock; t.button->bind(shop, "axeClicked"); break;
      default: {
        const std::string arg = std::string(it.item) + "," + kBatPrices[i - 2];
        t.button->onClick([shop, arg] { shop->BatClicked(arg); });
        (i == 2 ? shop->batYellowLock : i == 3 ? shop->batRedLock : shop->batBlueLock) = t.lock;
      }
    }
  }
  eng::GameObject* batSpecs = ui::group(e, bt, "batSpecs");
  // The tiles end at -162 and their prices at -186, so the bars start clear of them at -220.
  shop->batDamage = statBar(e, &batSpecs->transform(), "batDamage", "Damage", {24, -220}, 0.25f);
  shop->batrange = statBar(e, &batSpecs->transform(), "batRange", "Range", {24, -260}, 0.3f);
  g->batSpecs = batSpecs;
  bats->setActive(false);
  g->batPanel = bats;

  // Gun panel.
  eng::GameObject* guns = sidePanel(e, gu, "pistolPanel");
  eng::Transform* pt = &guns->transform();
  heading(e, pt, "caption", "Gun", {24, -20});
  const Item gunItems[] = {{"pistol", "Pistol", "", {0.3f, 0.3f, 0.33f, 1}},
                           {"shotgun", "Shotgun", "50,000", {0.45f, 0.3f, 0.18f, 1}},
                           {"missile", "Missile", "70,000", {0.3f, 0.45f, 0.25f, 1}}};
  // Runs parallel to gunItems: entry i is the method name bound to gun i. The names are looked up
  // as strings, so they have to match what the shop's component offers.
  const char* gunOps[] = {"pistolClicked", "shotGunClicked", "missileClicked"};
  for (int i = 0; i < 3; ++i) {
    const Item& it = gunItems[i];
    menu::Tile t = menu::itemTile(e, pt, std::string(it.item), it.caption, "", it.tint, tilePos(i, 5, -70), kTile,
                                  it.price);
    priceUnder(e, t, it.price);
    t.button->bind(shop, gunOps[i]);
    shop->pistolBarImage.push_back(t.mark);
    // The pistol has no price, yet its lock is handed to the shop like the others, unlike the free
    // bat's, which is switched off on the spot.
    if (i == 0) shop->pistolLock = t.lock;
    else (i == 1 ? shop->shotgunLock : shop->missileLock) = t.lock;
  }
  eng::GameObject* weaponSpecs = ui::group(e, pt, "weaponSpecs");
  shop->damage = statBar(e, &weaponSpecs->transform(), "damage", "Damage", {24, -220}, 0.4f);
  shop->range = statBar(e, &weaponSpecs->transform(), "range", "Range", {24, -260}, 0.3f);
  g->weaponSpecs = weaponSpecs;
  guns->setActive(false);
  g->pistolPanel = guns;

  // Price tag and the buy buttons, under the side panel.
  eng::GameObject* cart = ui::box(e, gu, "cart", kBottomLeft, {20, 20}, {190, 64}, {0, 0, 0, 0.6f});
  // Empty until an item gives it a price. It is set 22 right of centre to leave room for the coin.
  eng::Text* price = ui::label(e, &cart->transform(), "priceText", "", kCenter, {22, 0}, {136, 50}, 26, Palette::text);
  price->bold = true;
  eng::GameObject* coin = e.createObject("coin", &cart->transform());
  coin->addComponent<eng::RectTransform>()->place(kLeft, {24, 0}, {36, 36});
  coin->addComponent<eng::Image>()->sprite = "icon_coin";
  shop->cart = cart;
  shop->priceText = price;
  // The row along the foot runs cart 20 to 210, BUY 220 to 350, and FREE (AD) 360 to 510, so it
  // stays within the side panel's width.
  shop->buyItem = ui::button(e, gu, "buyItem", "BUY", shop, "bikeBuyBtn", kBottomLeft, {220, 20}, {130, 64},
                             Palette::good, 28)->gameObject();
  eng::Button* adBuy = ui::button(e, gu, "buyItemAd", "FREE (AD)", nullptr, "", kBottomLeft, {360, 20}, {150, 64},
                                  Palette::button, 22);
  adBuy->onClick([] { offerAd(RewardManager::kShopItem); });
  shop->buyItemAd = adBuy->gameObject();
  // The position given here doesn't last: the place() call that follows moves the button to BACK's
  // corner, with BACK's size.
  shop->closePurchase = ui::button(e, gu, "closePurchase", "CANCEL", shop, "cancelPurchase", kBottomLeft,
                                   {75, -100 + 160}, {130, 60}, Palette::buttonAlt, 22)->gameObject();
  // The cancel button takes the back button's place while an unowned item is up.
  shop->closePurchase->getComponent<eng::RectTransform>()->place(kTopLeft, {75, -44}, {130, 60});
  // The fields are handles while cart is a plain pointer. get() brings the four to one type, which
  // a braced list in a range loop needs.
  for (eng::GameObject* o : {cart, shop->buyItem.get(), shop->buyItemAd.get(), shop->closePurchase.get()})
    o->setActive(false);
  shop->No_Enough_Cash1 = toast(e, gu, "No_Enough_Cash1", "Not enough cash");
  g->No_Enough_Cash = toast(e, gu, "No_Enough_Cash", "Not enough cash");

  // The bike arrows over the right half where the bike stands; the harley's lock over the
  // side panel, clear of the bike.
  g->arrowLeft = ui::button(e, gu, "arrowLeft", "<", g, "previousBike", kLeft, {580, -10}, {70, 110},
                            {0, 0, 0, 0.5f}, 56)->gameObject();
  g->arrowRight = ui::button(e, gu, "arrowRight", ">", g, "nextBike", kRight, {-40, -10}, {70, 110},
                             {0, 0, 0, 0.5f}, 56)->gameObject();
  // Lies exactly over the shirt panel's rectangle: the side panel's corner {20, -176} plus {8,
  // -124} is {28, -300}. The price and the two buttons below are placed on top of it but are
  // siblings, not children. Moving or hiding this box doesn't move or hide them.
  eng::GameObject* lockPanel = ui::box(e, gu, "unlockBikePannel", kTopLeft, {28, -300}, {524, 250}, {0.1f, 0.08f, 0.07f, 1});
  eng::GameObject* lockIcon = e.createObject("lockIcon", &lockPanel->transform());
  lockIcon->addComponent<eng::RectTransform>()->place(kTopLeft, {20, -12}, {60, 60});
  lockIcon->addComponent<eng::Image>()->sprite = "icon_lock";
  {
    eng::Text* lockText = ui::label(e, &lockPanel->transform(), "text", "HARLEY LOCKED", kTopLeft, {92, -16}, {280, 50},
                                    30, Palette::accent);
    lockText->bold = true;
    lockText->alignment = eng::TextAnchor::MiddleLeft;
    ui::label(e, &lockPanel->transform(), "hint", "Buy it with race cash, or watch an advert.", kTopLeft, {20, -74},
              {480, 36}, 22, Palette::muted)
        ->alignment = eng::TextAnchor::MiddleLeft;
  }
  lockPanel->setActive(false);
  g->unlockBikePannel = lockPanel;
  // Fixed text. If the harley's cost changes, this has to be changed too.
  eng::GameObject* priceObj = ui::label(e, gu, "priceObject", "50,000", kTopLeft, {392, -322}, {150, 40}, 30)->gameObject();
  priceObj->getComponent<eng::Text>()->bold = true;
  g->priceObject = priceObj;
  g->buyBtn = ui::button(e, gu, "buyBtn", "BUY", g, "UnlockBikeWithCoins", kTopLeft, {40, -430}, {230, 64},
                         Palette::good, 28)->gameObject();
  eng::Button* harleyAd = ui::button(e, gu, "rewardBtn", "FREE (AD)", nullptr, "", kTopLeft, {310, -430}, {230, 64},
                                     Palette::button, 24);
  harleyAd->onClick([] { offerAd(RewardManager::kUnlockHarley); });
  g->rewardBtn = harleyAd->gameObject();
  for (const auto& o : {g->priceObject, g->buyBtn, g->rewardBtn}) o->setActive(false);

  eng::Button* nextBtn = ui::button(e, gu, "nextItem", "NEXT", g, "nextBtnFtn", kBottomRight, {-40, 20},
                                    {220, 80}, Palette::good, 36);
  nextBtn->defaultButton = true;  // Return goes on
  eng::GameObject* next = nextBtn->gameObject();
  g->nextItem = next;
  // The contents go into the box, but g receives the layer, so switching it takes the whole dialog
  // along. OK calls the same backBtn as both BACK buttons, and the method gets no argument to say
  // which one was pressed.
  menu::Dialog warn = menu::dialog(e, gu, "warningBox", "HARLEY LOCKED", {620, 300});
  menu::bodyText(e, warn.box, "Unlock the harley first, or ride the heavy bike.", {0, 10}, {560, 60}, 24);
  ui::button(e, &warn.box->transform(), "okWarning", "OK", g, "backBtn", kBottom, {0, 50}, {180, 60}, Palette::good, 28);
  g->warningBox = warn.layer;

  // ---------------- level selection ----------------
  eng::GameObject* levels = ui::group(e, r, "levelSelection");
  eng::Transform* lv = &levels->transform();
  levels->addComponent<eng::Image>()->color = {0.11f, 0.08f, 0.06f, 1};
  // ls holds the texts and marks for the chosen level, and offers holds the unlock buttons. Both
  // have to exist before the loop below, which fills their lists.
  auto* ls = levels->addComponent<levelScript>();
  auto* offers = levels->addComponent<levelidSetter>();
  menu::heading(e, lv, "SELECT LEVEL", kTop, {0, -44}, 52, 600);
  ui::button(e, lv, "levelBack", "BACK", g, "backBtn", kTopLeft, {75, -44}, {130, 60}, Palette::buttonAlt, 26);
  menu::counter(e, lv, "levelCash", "icon_coin", kTopRight, {-125, -44}, 230)->gameObject()->addComponent<updateMe>();

  eng::GameObject* strip = e.createObject("strip", lv);
  auto* stripRect = strip->addComponent<eng::RectTransform>();
  // Anchor and pivot are both at the left middle, so anchoredPosition.x is the distance from the
  // screen's left edge to the strip's. Scrolling changes that x, and a lower value brings in later
  // levels.
  stripRect->setAnchors({0, 0.5f}, {0, 0.5f});
  stripRect->pivot = {0, 0.5f};
  // Room for 16 tiles at a step of 330. The sixteenth starts at 160 + 15 * 330 = 5110 and ends at
  // 5320, inside the width of 5480. The 16 is written out here, so a different kLevelCount needs
  // this changed as well.
  stripRect->sizeDelta = {16 * 330 + 200, 250};
  stripRect->anchoredPosition = {0, 60};
  ls->panelParent = stripRect;
  eng::GameObject* frame = ui::box(e, &strip->transform(), "selectedImg", kBottom, {0, 0}, {200, 12}, Palette::accent);
  frame->getComponent<eng::Image>()->raycastTarget = false;
  // With the pivot on its top edge the bar hangs just below the strip's foot instead of standing
  // inside it.
  frame->getComponent<eng::RectTransform>()->pivot = {0.5f, 1};
  ls->selectedImg = frame->getComponent<eng::Image>();
  ls->selected.push_back({});  // entry 0 is not used
  for (int n = 1; n <= profile::kLevelCount; ++n) {
    // Level 1 starts at 160 and level 2 at 490. Tiles are 210 wide, which leaves 120 between them.
    const float x = 160 + (n - 1) * 330;
    // 236 is 210 plus 13 on each side, hence the x - 13. The glow is made before its tile, so it
    // lies behind and shows as a rim.
    eng::GameObject* glow = ui::box(e, &strip->transform(), "selected" + std::to_string(n), kLeft, {x - 13, 0}, {236, 236},
                                    {0.95f, 0.55f, 0.1f, 0.45f});
    glow->getComponent<eng::Image>()->raycastTarget = false;
    glow->setActive(false);
    ls->selected.push_back(glow);
    eng::Button* b = ui::button(e, &strip->transform(), "level" + std::to_string(n), "", nullptr, "", kLeft, {x, 0},
                                {210, 210}, {0.2f, 0.17f, 0.15f, 1});
    // n is copied, so each tile keeps its own level number after the loop has moved on.
    b->onClick([ls, n] { ls->levelSelection(n); });
    b->gameObject()->addComponent<preferenceAndTexture>();
    eng::GameObject* ring = e.createObject("Ring", &b->transform());
    // The ring and its number sit above the "LEVEL" caption (which ends 52 up), not on it; while
    // the unlock offer shows along the foot, all three move up above it (levelTileLayout).
    ring->addComponent<eng::RectTransform>()->place(kCenter, {0, 20}, {130, 130});
    ring->addComponent<eng::Image>()->sprite = "icon_ring";
    ring->getComponent<eng::Image>()->raycastTarget = false;
    eng::Text* num = ui::label(e, &b->transform(), "number", std::to_string(n), kCenter, {0, 20}, {120, 90}, 60);
    num->bold = true;
    eng::Text* caption =
        ui::label(e, &b->transform(), "levelCaption", "LEVEL", kBottom, {0, 22}, {180, 30}, 22, Palette::muted);
    caption->bold = true;  // reads on the tile's lighter shade under the focus too
    eng::GameObject* lockImg = e.createObject("Lock", &b->transform());
    lockImg->addComponent<eng::RectTransform>()->place(kTopRight, {-10, -10}, {56, 56});
    lockImg->addComponent<eng::Image>()->sprite = "icon_lock";
    lockImg->getComponent<eng::Image>()->raycastTarget = false;
    eng::Button* offer = ui::button(e, &b->transform(), "unlockOffer", "UNLOCK (AD)", nullptr, "", kBottom, {0, 6},
                                    {190, 58}, Palette::button, 20);
    // The level has to be stored before the advert is asked for, since the reward kind alone
    // doesn't say which level was offered. If there is no instance, the number is not stored but
    // the advert is still requested.
    offer->onClick([n] {
      if (levelidSetter::instance) levelidSetter::instance->setLevelId(n);
      offerAd(RewardManager::kUnlockLevel);
    });
    offer->gameObject()->setActive(false);
    offers->btns.push_back(offer->gameObject());
    // The offer ends 64 up: the caption stands on it and the ring, smaller and left of the lock,
    // fills the rest of the tile.
    auto* tile = b->gameObject()->addComponent<levelTileLayout>();
    tile->offer = offer->gameObject();
    tile->caption = caption->rectTransform();
    tile->ring = ring->getComponent<eng::RectTransform>();
    tile->number = num->rectTransform();
    // In order: caption position, ring position, ring size, number position, number font size.
    // These repeat the values used when the parts were made above; change both, or the tile will
    // shift when the layout is applied.
    tile->plain = {{0, 22}, {0, 20}, {130, 130}, {0, 20}, 60};
    // The caption spans 66 to 96 up, just over the offer's 64. The ring's centre is 105 + 46 = 151
    // up, so its lower edge is at 101, clear of the caption. Sideways it ends at 105 - 12 + 50 =
    // 143, and the lock starts at 210 - 10 - 56 = 144. Little can grow here without touching
    // something.
    tile->offered = {{0, 66}, {-12, 46}, {100, 100}, {-12, 46}, 48};
    const float metres = playerHealthBar::finishZ(n) + 900;
    // Name and objective from the level table; the distance comes from the finish.
    const levels::LevelRules& rules = levels::rules(n);
    // These three lists and offers->btns have no filler entry, so level n is at n - 1. selected
    // does have one, so there level n is at n.
    ls->levelNames.push_back(std::string("Level ") + std::to_string(n) + ": " + rules.name);
    ls->levelObjs.push_back(rules.objective);
    // Rounds to the nearest metre: 1999.6 is shown as 2000, where a bare cast would give 1999.
    ls->levelDistance.push_back("Distance " + std::to_string(static_cast<int>(std::lround(metres))) + " m");
  }
  // Paging through the strip, one group of levels at a time.
  auto page = [stripRect](int dir) {
    // Relies on the stops never rising from one level to the next. Going forward, the first stop
    // below x is the nearest one; going back, the last stop above x is. With stops 0, 0, -660,
    // -660, -1320 and x at -660, forward gives -1320 and back gives 0. The margin of 1 keeps float
    // error from matching the current stop. With no stop further on, x stays as it is.
    float x = stripRect->anchoredPosition.x;
    float to = x;
    for (int level = 1; level <= profile::kLevelCount; ++level) {
      const float stop = levelScript::stripX(level);
      if (dir > 0 && stop < x - 1) { to = stop; break; }
      if (dir < 0 && stop > x + 1) to = stop;
    }
    stripRect->anchoredPosition = {to, stripRect->anchoredPosition.y};
  };
  // The handlers copy page, and with it the strip pointer, because the local lambda is gone once
  // the screen is built. Paging moves the strip without choosing a level.
  ui::button(e, lv, "stripLeft", "<", nullptr, "", kLeft, {40, 60}, {64, 120}, {0, 0, 0, 0.6f}, 52)
      ->onClick([page] { page(-1); });
  ui::button(e, lv, "stripRight", ">", nullptr, "", kRight, {-40, 60}, {64, 120}, {0, 0, 0, 0.6f}, 52)
      ->onClick([page] { page(1); });

  eng::GameObject* info = ui::box(e, lv, "levelInfo", kBottomLeft, {20, 20}, {620, 150}, {0, 0, 0, 0.55f});
  eng::Text* name = ui::label(e, &info->transform(), "levelNameText", "", kTopLeft, {24, -14}, {580, 40}, 30,
                              Palette::accent);
  name->bold = true;
  name->alignment = eng::TextAnchor::MiddleLeft;
  eng::Text* obj = ui::label(e, &info->transform(), "levelObjText", "", kTopLeft, {24, -60}, {580, 40}, 22);
  obj->alignment = eng::TextAnchor::MiddleLeft;
  eng::Text* dist = ui::label(e, &info->transform(), "levelDistText", "", kTopLeft, {24, -104}, {580, 34}, 22,
                              Palette::muted);
  dist->alignment = eng::TextAnchor::MiddleLeft;
  // The texts start empty. ls gets them along with the name, objective and distance lists filled
  // in the loop, and has both sides it needs to show the chosen level.
  ls->levelNameText = name;
  ls->levelObjText = obj;
  ls->levelDistText = dist;
  ui::button(e, lv, "playLevel", "PLAY", ls, "LetsGo", kBottomRight, {-40, 20}, {220, 90}, Palette::good, 44)
      ->defaultButton = true;  // Return rides the chosen level
  eng::Button* missiles = ui::button(e, lv, "buyMissileLauncher", "MISSILES 70,000", ls, "BuyMissileLauncher",
                                     kBottomRight, {-40, 124}, {220, 60}, Palette::button, 22);
  // The flag is read once, while the scene is built. A purchase made later on this screen doesn't
  // hide the button through this line.
  missiles->gameObject()->setActive(!profile::flag(profile::key::missilePurchased));

  // A child of the level selection, so it goes away with that screen. ls gets the layer, the
  // percent text and the fill, and can show the progress without searching for the parts.
  eng::GameObject* loading = ui::modal(e, lv, "LevelLoading");
  loading->getComponent<eng::Image>()->color = {0.08f, 0.06f, 0.05f, 0.94f};
  menu::heading(e, &loading->transform(), "GET READY", kCenter, {0, 120}, 72);
  const menu::Progress bar = menu::progressBar(e, &loading->transform(), kCenter, {0, -80}, {620, 26});
  ls->LevelLoading = loading;
  ls->Loadingtext = bar.percent;
  ls->loadingBar = bar.fill;
  levels->setActive(false);
  g->levelselection = levels;

  // Gets the same garage group, level group and bike models as g. Both components switch the same
  // objects, so a change to what one of them shows has to suit the other.
  auto* back = root->addComponent<BackFromMenu>();
  back->bikeSelectionCanvas = garageUi;
  g->bikeSelectionUi = garageUi;
  back->bikeSelectionModel = stage.models;
  back->levelSelectionMode = levels;
}

}  // namespace scenes
