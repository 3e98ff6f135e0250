// The weapon HUD of the race: the melee buttons (left and right swing), the fire button with
// the stock of the gun, the boost button with its bar, the car counter of the car hunt, and the
// four supply panels with the cash display. Laid out in canvas units of the 1280 x 720
// reference, in the bottom corners beside the punch and kick areas (which are squares of an
// eighth of the screen width in the two bottom corners) and clear of the bike in the middle.
// The buttons sit on a canvas under the race interface, so its pause and result panels cover
// them; the supply panels sit on one above it.
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/combat/searchInapp.h"
#include "game/combat/weaponAI.h"
#include "scenes/desert_parts.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

using eng::Vec2;
using ui::Palette;

constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1};
constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};
constexpr Vec2 kButton{132, 132};
constexpr eng::Color kInk{0.1f, 0.07f, 0.05f, 1};

void paintWeaponArt() {
  using S = ui::IconShape;
  constexpr int kSize = 128;
  if (!eng::Resources::hasTexture("hudBullet")) {
    const S s[] = {{{0.36f, 0.1f, 0.28f, 0.5f}, 0.04f, {0.85f, 0.65f, 0.2f, 1}},
                   {{0.36f, 0.5f, 0.28f, 0.36f}, 0.14f, {0.75f, 0.4f, 0.2f, 1}}};
    ui::paintIcon("hudBullet", kSize, s, kInk, 4);
  }
  if (!eng::Resources::hasTexture("hudMissile")) {
    const S s[] = {{{0.4f, 0.12f, 0.2f, 0.6f}, 0.05f, {0.4f, 0.48f, 0.25f, 1}},
                   {{0.4f, 0.62f, 0.2f, 0.26f}, 0.1f, {0.85f, 0.2f, 0.1f, 1}},
                   {{0.28f, 0.1f, 0.44f, 0.12f}, 0.04f, {0.3f, 0.35f, 0.2f, 1}}};
    ui::paintIcon("hudMissile", kSize, s, kInk, 4);
  }
  // Bats and axes lean towards the side they swing to.
  for (bool left : {true, false}) {
    const float dx = left ? 0 : 0.12f;
    const std::string bat = left ? "hudBatLeft" : "hudBatRight";
    if (!eng::Resources::hasTexture(bat)) {
      const S s[] = {{{0.44f + dx - 0.06f, 0.06f, 0.1f, 0.3f}, 0.04f, {0.15f, 0.12f, 0.12f, 1}},
                     {{0.4f + dx - 0.06f, 0.34f, 0.18f, 0.6f}, 0.09f, {0.86f, 0.7f, 0.45f, 1}}};
      ui::paintIcon(bat, kSize, s, kInk, 4);
    }
    const std::string axe = left ? "hudAxeLeft" : "hudAxeRight";
    if (!eng::Resources::hasTexture(axe)) {
      const float head = left ? 0.18f : 0.5f;
      const S s[] = {{{0.46f, 0.06f, 0.08f, 0.84f}, 0.04f, {0.45f, 0.26f, 0.12f, 1}},
                     {{head, 0.62f, 0.32f, 0.26f}, 0.06f, {0.75f, 0.12f, 0.1f, 1}}};
      ui::paintIcon(axe, kSize, s, kInk, 4);
    }
  }
  if (!eng::Resources::hasTexture("hudBoost")) {
    const S s[] = {{{0.3f, 0.18f, 0.4f, 0.5f}, 0.2f, {1, 0.55f, 0.1f, 1}},
                   {{0.38f, 0.5f, 0.24f, 0.36f}, 0.12f, {1, 0.85f, 0.2f, 1}}};
    ui::paintIcon("hudBoost", kSize, s, kInk, 4);
  }
}

// A round HUD button with an icon and a caption under it.
eng::Button* hudButton(eng::Engine& e, eng::Transform* parent, std::string name, weaponAI* w,
                       std::string op, Vec2 anchor, Vec2 pos, std::string_view word,
                       eng::Image** icon) {
  eng::Button* b = ui::button(e, parent, std::move(name), "", w, std::move(op), anchor, pos,
                              kButton, {0, 0, 0, 0.45f});
  b->getComponent<eng::Image>()->sprite = "uiDisc";
  eng::Image* img = ui::picture(e, &b->transform(), "icon", "hudBullet");
  img->rectTransform()->setAnchors({0.18f, 0.26f}, {0.82f, 0.9f});
  img->rectTransform()->sizeDelta = {0, 0};
  if (icon) *icon = img;
  eng::Text* t = ui::label(e, &b->transform(), "word", word, {0.5f, 0}, {0, 18}, {130, 30}, 20);
  t->bold = true;
  return b;
}

// A supply panel: a heading, a line, the buy-with-cash button (its name says what it buys),
// an optional advert offer and the close button.
struct SupplyPanel {
  eng::GameObject* layer;
  eng::GameObject* adOffer;  // nullptr without an advert
};

SupplyPanel supplyPanel(eng::Engine& e, eng::GameObject* root, weaponAI* w, searchInapp* shop,
                        std::string name, std::string_view heading, std::string_view info,
                        std::string buyName, std::string_view buyCaption, const char* adOp,
                        std::string_view adCaption) {
  eng::GameObject* layer = ui::modal(e, &root->transform(), std::move(name));
  eng::GameObject* box = ui::box(e, &layer->transform(), "box", kCenter, {0, -20}, {620, 440});
  ui::label(e, &box->transform(), "title", heading, kTop, {0, -24}, {580, 64}, 44, Palette::accent)
      ->bold = true;
  ui::label(e, &box->transform(), "info", info, kTop, {0, -100}, {580, 40}, 26, Palette::muted);
  ui::button(e, &box->transform(), std::move(buyName), buyCaption, shop, "purchasePack", kTop,
             {0, -170}, {440, 64});
  eng::GameObject* offer = nullptr;
  if (adOp) {
    offer = ui::group(e, &box->transform(), "adOffer");
    ui::button(e, &offer->transform(), "adBtn", adCaption, w, adOp, kTop, {0, -250}, {440, 64},
               Palette::good);
  }
  ui::button(e, &box->transform(), "closeBtn", "Close", w, "closeBundle", {1, 0}, {-20, 20},
             {160, 56}, Palette::buttonAlt);
  ui::label(e, &box->transform(), "keys", "Enter: buy   Tab: advert   Esc: close", {0.5f, 0},
            {-80, 40}, {400, 30}, 18, Palette::muted);
  return {layer, offer};
}

}  // namespace

void buildWeaponHud(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  weaponAI* w = e.findObjectOfType<weaponAI>(true);
  if (!w) {
    eng::logLine("weapon HUD: no weapons on the player's bike");
    return;
  }
  paintWeaponArt();

  // Buttons, under the race interface (sort order 10).
  eng::GameObject* root = ui::canvas(e, "weaponCanvas", 9);
  eng::GameObject* hud = ui::group(e, &root->transform(), "weaponButtons");
  w->canvas = hud;
  eng::Image *left = nullptr, *right = nullptr, *fire = nullptr, *boostIcon = nullptr;
  hudButton(e, &hud->transform(), "axeLeftBtn", w, "AxeAttack_Left", kBottomLeft, {186, 24},
            "LEFT", &left);
  hudButton(e, &hud->transform(), "axeRightBtn", w, "AxeAttack_Right", kBottomRight, {-186, 24},
            "RIGHT", &right);
  eng::Button* fireBtn = hudButton(e, &hud->transform(), "fireBtn", w, "WeaponFire", kBottomRight,
                                   {-336, 24}, "FIRE", &fire);
  w->axeLeft = left;
  w->axeRight = right;
  w->bulletBtnBG = fire;
  w->bullets = ui::label(e, &fireBtn->transform(), "bullets", "0", {1, 1}, {-6, -4}, {70, 40},
                         30, Palette::accent);
  w->bullets->bold = true;

  eng::Button* boost = hudButton(e, &root->transform(), "boostBtn", w, "BoostClick", kBottomLeft,
                                 {336, 24}, "BOOST", &boostIcon);
  boostIcon->sprite = "hudBoost";
  w->boostBG = boost->gameObject();
  eng::GameObject* bar = ui::box(e, &boost->transform(), "boostBar", {0.5f, 1}, {0, 14},
                                 {120, 16}, {0, 0, 0, 0.6f});
  bar->getComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject* fill = ui::box(e, &bar->transform(), "boostFG", kCenter, {0, 0}, {116, 12},
                                  {1, 0.6f, 0.1f, 1});
  auto* fg = fill->getComponent<eng::Image>();
  fg->fillMethod = eng::FillMethod::Horizontal;
  fg->raycastTarget = false;
  w->boostFG = fg;

  // Under the health bar and the tilt reminder beneath it.
  eng::GameObject* cars = ui::box(e, &hud->transform(), "carHitHolder", {0, 1}, {24, -184},
                                  {300, 52}, {0, 0, 0, 0.55f});
  cars->getComponent<eng::Image>()->raycastTarget = false;
  ui::label(e, &cars->transform(), "carsLabel", "Cars left", {0, 0.5f}, {16, 0}, {180, 44}, 28)
      ->alignment = eng::TextAnchor::MiddleLeft;
  w->carHitText = ui::label(e, &cars->transform(), "carHitText", "0", {1, 0.5f}, {-16, 0},
                            {80, 44}, 32, Palette::accent);
  w->carHitText->alignment = eng::TextAnchor::MiddleRight;
  w->carHitText->bold = true;
  w->carHitHolder = cars;
  cars->setActive(false);

  // Supply panels, over the race interface.
  eng::GameObject* panels = ui::canvas(e, "supplyCanvas", 12);
  auto* shop = panels->addComponent<searchInapp>();
  SupplyPanel ammo = supplyPanel(e, panels, w, shop, "ammoPanel", "Out of ammo",
                                 "Reload to keep shooting.", "bullet_coin",
                                 "10 Rounds - 500 cash", "watchAmmoAd", "Watch an ad: 3 Rounds");
  SupplyPanel missiles = supplyPanel(e, panels, w, shop, "missilePanel", "Out of missiles",
                                     "Missiles blast anything ahead.", "missile_coin",
                                     "5 Missiles - 500 cash", nullptr, "");
  SupplyPanel boosts = supplyPanel(e, panels, w, shop, "boostPanel", "Out of boosts",
                                   "A boost leaves the rivals behind.", "boost_coin",
                                   "1 Boost - 500 cash", "watchBoostAd", "Watch an ad: 1 Boost");
  SupplyPanel shields = supplyPanel(e, panels, w, shop, "shieldPanel", "Out of shields",
                                    "A shield takes the next hit.", "shield_coin",
                                    "1 Shield - 500 cash", nullptr, "");
  w->ammoPanel = ammo.layer;
  w->bulletBundel = ammo.adOffer;
  w->missilePanel = missiles.layer;
  w->boostPanel = boosts.layer;
  w->shieldPanel = shields.layer;
  shop->bulletPack = 10;
  shop->missilePack = 5;

  eng::GameObject* cash = ui::box(e, &panels->transform(), "cashBg", kTop, {0, -24}, {320, 60},
                                  {0, 0, 0, 0.7f});
  ui::box(e, &cash->transform(), "cashIcon", {0, 0.5f}, {34, 0}, {40, 40}, {1, 0.82f, 0.2f, 1});
  w->totalCoinsText = ui::label(e, &cash->transform(), "totalCoinsText", "0", {0.5f, 0.5f},
                                {20, 0}, {220, 52}, 34);
  w->totalCoinsText->bold = true;
  w->cashBg = cash;
  cash->setActive(false);

  // The pause panel lists the keys and gamepad buttons of the weapon HUD, two lines each under
  // its tilt slider, large enough to read at a glance.
  if (eng::GameObject* pause = e.findIncludingInactive("pauseBox")) {
    ui::label(e, &pause->transform(), "controlsKeys",
              "Keys: Z/X swing  Q fire  B boost\nV shield  T slow  Esc back", {0.5f, 0},
              {0, 64}, {500, 52}, 20, Palette::muted);
    ui::label(e, &pause->transform(), "controlsPad",
              "Pad: A punch  X kick  Up/Down swing\nRB fire  Y boost  LB shield", {0.5f, 0},
              {0, 8}, {500, 52}, 20, Palette::muted);
  }
}

}  // namespace scenes
