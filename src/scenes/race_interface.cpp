// The in-race interface: the object "graphics" with the race flow controller, the play HUD and
// every race panel. Laid out in canvas units of a 1280 x 720 landscape reference; the canvas
// scales between width and height, so the same layout fits a wide phone and a 4:3 window.
// Result panels sit left of centre and the statistics panel right of it, since they are shown
// together.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/camFollow.h"
#include "game/combat/weaponAI.h"
#include "game/race/attackButtons.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/menus/bikeSelection.h"
#include "game/rider/fillingSprite.h"
#include "game/rider/flash.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "game/rider/revivePlayer.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/services/adComponents.h"
#include "game/services/playServices.h"
#include "platform/services.h"
#include "scenes/desert_parts.h"
#include "scenes/desert_player.h"
#include "scenes/hud_clearance.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

using eng::Vec2;
using ui::Palette;

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1};
constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};
constexpr Vec2 kResultPos{-280, 0};  // result and pause panels, left of centre
constexpr Vec2 kStatsPos{280, 0};    // statistics panel, right of centre
constexpr Vec2 kPanel{520, 540};
constexpr Vec2 kWide{300, 64};       // a panel's main buttons
constexpr Vec2 kSmall{220, 56};

struct Rider {
  eng::GameObject* bike = nullptr;  // the bike root (tagged "Player")
  heavyBikeTurns* motion = nullptr;
  heavyBikeTurnControls* heavy = nullptr;
  turnLevelcontrols* harley = nullptr;
  bikeRider* riding = nullptr;  // the one of the chosen bike
  tiltControl* steering = nullptr;
  weaponAI* weapons = nullptr;
};

Rider findRider(eng::Engine& e) {
  Rider r;
  if (auto* hb = e.findObjectOfType<heavyBikeTurns>(true)) {
    r.motion = hb;
    r.bike = hb->gameObject();
  } else {
    r.bike = e.findWithTag("Player");
  }
  if (r.bike) {
    r.heavy = r.bike->getComponentInChildren<heavyBikeTurnControls>(true);
    r.harley = r.bike->getComponentInChildren<turnLevelcontrols>(true);
    if (bikeSelection::bikeCount == 2 && r.harley)
      r.riding = r.harley;
    else
      r.riding = r.heavy;
    r.steering = r.bike->getComponent<tiltControl>();
    r.weapons = r.bike->getComponent<weaponAI>();
  }
  return r;
}

eng::GameObject* title(eng::Engine& e, eng::GameObject* panel, std::string_view text,
                       int size = 44) {
  eng::Text* t = ui::label(e, &panel->transform(), "title", text, kTop, {0, -24},
                           {480, 64}, size, Palette::accent);
  t->bold = true;
  return t->gameObject();
}

// A modal panel: the dimming layer that is switched on and off, and the titled box on it. The
// panels over the race dim it; the ones that open over another panel (`overPanel`) all but hide
// that panel, so its texts never show through.
struct Dialog {
  eng::GameObject* layer;
  eng::GameObject* box;
};

Dialog dialog(eng::Engine& e, eng::GameObject* root, std::string name, std::string boxName,
              std::string_view heading, Vec2 size, Vec2 pos = {0, 0}, int titleSize = 40,
              bool overPanel = true) {
  eng::GameObject* layer = ui::modal(e, &root->transform(), std::move(name), false,
                                     overPanel ? Palette::dimOver : Palette::dim);
  eng::GameObject* box = ui::box(e, &layer->transform(), std::move(boxName), kCenter, pos, size);
  title(e, box, heading, titleSize);
  return {layer, box};
}

// A yes-or-no dialog: a line of explanation over a main and a second choice, both bound to
// operations of the race flow (or of `target` when given).
struct Choice {
  const char* name;
  const char* caption;
  const char* op;
};

Dialog question(eng::Engine& e, eng::GameObject* root, eng::Component* target, std::string name,
                std::string boxName, std::string_view heading, Vec2 size, std::string_view info,
                Choice yes, Choice no) {
  Dialog d = dialog(e, root, std::move(name), std::move(boxName), heading, size, {0, 0}, 44);
  ui::label(e, &d.box->transform(), "info", info, kTop, {0, -110}, {size.x - 40, 40}, 26,
            Palette::muted);
  ui::button(e, &d.box->transform(), yes.name, yes.caption, target, yes.op, kTop, {0, -185},
             kWide, Palette::good);
  // Declining is what the back key does to a question.
  ui::button(e, &d.box->transform(), no.name, no.caption, target, no.op, kTop, {0, -275}, kWide,
             Palette::buttonAlt)
      ->backButton = true;
  return d;
}

// A left-aligned caption and a right-aligned value on one row of the statistics panel.
eng::Text* statRow(eng::Engine& e, eng::GameObject* panel, std::string name,
                   std::string_view caption, float y) {
  eng::Text* c = ui::label(e, &panel->transform(), name + "Label", caption, kTop,
                           {-90, y}, {280, 44}, 26, Palette::muted);
  c->alignment = eng::TextAnchor::MiddleLeft;
  eng::Text* v = ui::label(e, &panel->transform(), std::move(name), "0", kTop, {150, y},
                           {180, 44}, 28);
  v->alignment = eng::TextAnchor::MiddleRight;
  v->bold = true;
  return v;
}

// ---- Painted art ----------------------------------------------------------------------------

constexpr eng::Color kInk{0.1f, 0.07f, 0.05f, 1};
constexpr char kFist[] = "hudFist";
constexpr char kBoot[] = "hudBoot";
constexpr char kPlate[] = "hudAttackPlate";
constexpr char kDisc[] = "uiDisc";
constexpr char kRing[] = "reviveRingArt";

// The art of the race interface, painted once per run (textures outlive scene loads).
void paintRaceArt() {
  using S = ui::IconShape;
  constexpr int kSize = 128;
  if (!eng::Resources::hasTexture(kFist)) {
    constexpr eng::Color skin{0.96f, 0.76f, 0.58f, 1}, knuckle{1, 0.84f, 0.68f, 1},
        thumb{0.9f, 0.68f, 0.5f, 1}, cuff{0.82f, 0.2f, 0.14f, 1};
    const S fist[] = {
        {{0.32f, 0.04f, 0.38f, 0.22f}, 0.04f, cuff},      // wrist band
        {{0.22f, 0.18f, 0.58f, 0.44f}, 0.12f, skin},      // back of the hand
        {{0.20f, 0.50f, 0.155f, 0.34f}, 0.075f, knuckle}, // four curled fingers
        {{0.355f, 0.52f, 0.155f, 0.34f}, 0.075f, knuckle},
        {{0.51f, 0.52f, 0.155f, 0.34f}, 0.075f, knuckle},
        {{0.665f, 0.50f, 0.155f, 0.32f}, 0.075f, knuckle},
        {{0.14f, 0.34f, 0.46f, 0.18f}, 0.09f, thumb},     // thumb across the front
    };
    ui::paintIcon(kFist, kSize, fist, kInk, 4);
  }
  if (!eng::Resources::hasTexture(kBoot)) {
    constexpr eng::Color leather{0.55f, 0.33f, 0.16f, 1}, dark{0.38f, 0.22f, 0.1f, 1},
        sole{0.16f, 0.14f, 0.13f, 1}, lace{0.92f, 0.86f, 0.7f, 1};
    const S boot[] = {
        {{0.26f, 0.34f, 0.34f, 0.58f}, 0.05f, leather},  // shaft
        {{0.26f, 0.14f, 0.64f, 0.32f}, 0.14f, leather},  // foot, toe to the right
        {{0.22f, 0.82f, 0.42f, 0.13f}, 0.03f, dark},     // top cuff
        {{0.22f, 0.06f, 0.72f, 0.11f}, 0.04f, sole},     // sole
        {{0.22f, 0.06f, 0.20f, 0.16f}, 0.03f, sole},     // heel
        {{0.46f, 0.50f, 0.16f, 0.04f}, 0.02f, lace},     // laces
        {{0.46f, 0.60f, 0.16f, 0.04f}, 0.02f, lace},
        {{0.46f, 0.70f, 0.16f, 0.04f}, 0.02f, lace},
    };
    ui::paintIcon(kBoot, kSize, boot, kInk, 4);
  }
  if (!eng::Resources::hasTexture(kPlate)) {
    const S plate[] = {{{0.04f, 0.04f, 0.92f, 0.92f}, 0.46f, {0, 0, 0, 0.42f}}};
    ui::paintIcon(kPlate, kSize, plate, {1, 1, 1, 0.85f}, 4);
  }
  if (!eng::Resources::hasTexture(kDisc)) {
    const S disc[] = {{{0.01f, 0.01f, 0.98f, 0.98f}, 0.49f, {1, 1, 1, 1}}};
    ui::paintIcon(kDisc, kSize, disc, {1, 1, 1, 1}, 0);
  }
  if (!eng::Resources::hasTexture(kRing)) {
    // An orange band round a dark middle: filled radially, it reads as a countdown ring.
    const S ring[] = {{{0.01f, 0.01f, 0.98f, 0.98f}, 0.49f, Palette::accent},
                      {{0.13f, 0.13f, 0.74f, 0.74f}, 0.37f, {0.1f, 0.08f, 0.07f, 1}}};
    ui::paintIcon(kRing, 256, ring, Palette::accent, 0);
  }
}

// ---- Play HUD -------------------------------------------------------------------------------

// A punch or kick button: a plate with the icon and its word. attackButtons places it on the
// rider's touch rectangle; nothing in it takes touches, since the rider reads them itself.
eng::GameObject* attackButton(eng::Engine& e, eng::Transform* parent, std::string name,
                              const char* icon, std::string_view word) {
  eng::GameObject* b = ui::group(e, parent, std::move(name));
  ui::picture(e, &b->transform(), "plate", kPlate);
  ui::picture(e, &b->transform(), "icon", icon)->rectTransform()->setAnchors({0.17f, 0.25f},
                                                                           {0.83f, 0.91f});
  eng::Text* t = ui::label(e, &b->transform(), "word", word, kCenter, {0, 0}, {0, 0}, 22);
  t->bold = true;
  t->rectTransform()->setAnchors({0, 0.06f}, {1, 0.26f});
  t->rectTransform()->sizeDelta = {0, 0};
  return b;
}

// Health colour by the share of health left: green when whole, through amber, to red.
eng::Color healthColor(float share) {
  constexpr eng::Color red{0.86f, 0.16f, 0.12f, 1}, amber{0.96f, 0.7f, 0.1f, 1},
      green{0.22f, 0.78f, 0.3f, 1};
  share = eng::clamp01(share);
  return share < 0.5f ? eng::lerp(red, amber, share * 2) : eng::lerp(amber, green, share * 2 - 1);
}

// A dark plate that backs HUD texts over the road, sand and sky alike; it takes no touches.
eng::GameObject* plate(eng::Engine& e, eng::Transform* parent, std::string name, Vec2 anchor,
                       Vec2 pos, Vec2 size) {
  eng::GameObject* p = ui::box(e, parent, std::move(name), anchor, pos, size, {0, 0, 0, 0.75f});
  p->getComponent<eng::Image>()->raycastTarget = false;
  return p;
}

void buildHud(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g, const Rider& rider) {
  eng::GameObject* hud = ui::group(e, &root->transform(), "gamePlayPanel");
  g->gamePlayPanel = hud;
  auto* keepClear = hud->addComponent<hudKeepClear>();
  keepClear->add(ui::button(e, &hud->transform(), "pauseBtn", "II", g, "Paused", kTopRight,
                            {-24, -24}, {96, 96}, Palette::buttonAlt, 40)->gameObject());
  eng::GameObject* levelPlate = plate(e, &hud->transform(), "levelPlate", kTop, {0, -24}, {300, 56});
  g->leveltext = ui::label(e, &levelPlate->transform(), "levelText", "Level No:", kCenter, {0, 0},
                           {290, 56}, 32);
  eng::GameObject* coinPlate = plate(e, &hud->transform(), "coinPlate", kTopLeft, {24, -24}, {240, 56});
  ui::box(e, &coinPlate->transform(), "coinIcon", {0, 0.5f}, {8, 0}, {40, 40}, {1, 0.82f, 0.2f, 1})
      ->getComponent<eng::Image>()->sprite = kDisc;
  g->gamePlayCoins = ui::label(e, &coinPlate->transform(), "coinsText", "0", {0, 0.5f}, {60, 0},
                               {170, 52}, 34);
  g->gamePlayCoins->alignment = eng::TextAnchor::MiddleLeft;
  keepClear->add(levelPlate);
  keepClear->add(coinPlate);

  // Above the kick button, which is as tall as an eighth of the screen width. The charges left
  // sit on a dark badge at its corner.
  eng::Button* shield = ui::button(e, &hud->transform(), "shieldBtn", "Shield", g, "shieldFtn",
                                   kBottomRight, {-24, 200}, {150, 96}, {0.15f, 0.4f, 0.8f, 1});
  g->shieldBtn = shield->gameObject();
  g->noOfshield = ui::countBadge(e, &shield->transform(), "shieldCount", kTopRight, {14, 18});
  shield->gameObject()->setActive(false);

  // Health, distance and speed; the health bar object is what the opening camera hides.
  eng::GameObject* bar = ui::group(e, &hud->transform(), "healthBar");
  auto* hb = bar->addComponent<playerHealthBar>();
  hb->heavyBikeTurnsScript = rider.motion;
  if (rider.bike) hb->target = rider.bike;
  eng::Slider* health = ui::slider(e, &bar->transform(), "healthSlider", kTopLeft, {24, -96},
                                   {300, 30}, 0, 3, 3, healthColor(1));
  health->wholeNumbers = true;
  if (eng::RectTransform* fill = health->fillRect.get()) {
    eng::Ref<eng::Image> fillImage = fill->gameObject()->getComponent<eng::Image>();
    health->onValueChanged([fillImage](float v) {
      if (eng::Image* i = fillImage.get()) i->color = healthColor(v / 3);
    });
  }
  hb->healthSlider = health;
  hb->healthBarObject = health->gameObject();
  // Distance and speed sit on a dark plate under the pause button: clear of the bike and of
  // the road ahead in the chase view, and never washed out by the white road lines.
  eng::GameObject* speedPlate = plate(e, &bar->transform(), "speedPlate", kTopRight, {-24, -140},
                                      {400, 64});
  hb->distanceText = ui::label(e, &speedPlate->transform(), "distanceText", "", {0, 0.5f},
                               {20, 0}, {170, 56}, 34);
  hb->distanceText->alignment = eng::TextAnchor::MiddleLeft;
  hb->distanceText->bold = true;
  hb->speedText = ui::label(e, &speedPlate->transform(), "speedText", "", {1, 0.5f}, {-20, 0},
                            {190, 56}, 34);
  hb->speedText->alignment = eng::TextAnchor::MiddleRight;
  hb->speedText->bold = true;
  // What the plate shows until its first refresh a second into the race: the whole distance
  // to the finish and a standing bike, not an empty plate.
  {
    const float toFinish = playerHealthBar::finishZ(platform::prefs().getInt("levels")) - kStart.z;
    hb->distanceText->text = std::to_string(eng::roundToInt(toFinish)) + " m";
    hb->speedText->text = "0Km/h";
  }
  keepClear->add(health->gameObject());
  keepClear->add(speedPlate);

  // The blinking lights are the tilt arrows: a reminder, under the health bar, that the bike
  // steers by tilting left and right.
  eng::GameObject* tiltPlate = plate(e, &hud->transform(), "tiltPlate", kTopLeft, {24, -134},
                                     {300, 40});
  ui::label(e, &tiltPlate->transform(), "tiltHint", "TILT TO STEER", kCenter, {0, 0}, {190, 40}, 22)
      ->bold = true;
  auto* fl = tiltPlate->addComponent<flash>();
  eng::Text* left = ui::label(e, &tiltPlate->transform(), "leftIndicator", "<<", {0, 0.5f},
                              {10, 0}, {44, 40}, 26, Palette::accent);
  eng::Text* right = ui::label(e, &tiltPlate->transform(), "rightIndicator", ">>", {1, 0.5f},
                               {-10, 0}, {44, 40}, 26, Palette::accent);
  left->bold = right->bold = true;
  fl->leftIndicator = left->gameObject();
  fl->rightIndicator = right->gameObject();
  keepClear->add(tiltPlate);

  auto* attacks = hud->addComponent<attackButtons>();
  attacks->rider = rider.riding;
  attacks->punchButton = attackButton(e, &hud->transform(), "punchButton", kFist, "PUNCH");
  attacks->kickButton = attackButton(e, &hud->transform(), "kickButton", kBoot, "KICK");
}

// ---- Panels ---------------------------------------------------------------------------------

void buildPause(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g, const Rider& rider) {
  // Taller than the result panels: the keys of the race are listed at its foot.
  auto [layer, p] = dialog(e, root, "pausePanel", "pauseBox", "Paused", {kPanel.x, kPanel.y + 60},
                           kResultPos, 44, false);
  g->pausePanel = layer;
  // Buttons, then the tilt slider, clear of the two lines of keys at the bottom.
  ui::button(e, &p->transform(), "resumeBtn", "Resume", g, "resumeFtn", kTop, {0, -104}, kWide,
             Palette::good)
      ->defaultButton = true;
  ui::button(e, &p->transform(), "restartBtn", "Restart", g, "restartFtn", kTop, {0, -180}, kWide);
  ui::button(e, &p->transform(), "menuBtn", "Main Menu", g, "menuFtn", kTop, {0, -256}, kWide);
  ui::button(e, &p->transform(), "statsBtn", "Statistics", g, "statsPanelOpen", kTop,
             {0, -332}, kWide, Palette::buttonAlt);
  ui::label(e, &p->transform(), "tiltLabel", "Tilt sensitivity", kTop, {0, -404}, {400, 36}, 24,
            Palette::muted);
  eng::Slider* tilt = ui::slider(e, &p->transform(), "tiltSlider", kTop, {0, -446}, {380, 28},
                                 0.001f, 0.006f, tiltControl::kDefaultTiltSpeed, Palette::accent,
                                 true);
  if (rider.steering) {
    rider.steering->sal = tilt;
    tilt->bind(rider.steering, "changeSliderFtn");
  }
}

void buildRevival(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g,
                  revivePlayer* reviver) {
  // The revival canvas is also the ring's panel: hiding the ring hides the canvas.
  eng::GameObject* c = ui::modal(e, &root->transform(), "revivalCanvas");
  g->canvas = c;
  eng::GameObject* titlePlate = plate(e, &c->transform(), "reviveTitlePlate", kCenter, {0, 230},
                                     {320, 72});
  ui::label(e, &titlePlate->transform(), "reviveTitle", "Revive?", kCenter, {0, 0}, {300, 64}, 48,
            Palette::accent)
      ->bold = true;
  eng::GameObject* back = ui::box(e, &c->transform(), "ringBack", kCenter, {0, 10}, {300, 300},
                                  {0, 0, 0, 0.55f});
  back->getComponent<eng::Image>()->sprite = kDisc;
  eng::GameObject* ringObj = ui::box(e, &c->transform(), "reviveRing", kCenter, {0, 10},
                                     {284, 284}, Palette::text);
  auto* ring = ringObj->getComponent<eng::Image>();
  ring->sprite = kRing;
  ring->fillMethod = eng::FillMethod::Radial360;
  ring->setFillAmount(0);
  ring->raycastTarget = false;
  auto* fs = ringObj->addComponent<fillingSprite>();
  eng::Button* helmet = ui::button(e, &c->transform(), "helmetBtn", "Use Helmet", reviver,
                                   "revival", kCenter, {0, 10}, {196, 196}, Palette::good, 30);
  helmet->getComponent<eng::Image>()->sprite = kDisc;
  // The helmets left, under the ring and named, so "2X" reads as two helmets.
  eng::GameObject* helmetsPlate = plate(e, &c->transform(), "helmetsPlate", kCenter, {0, -180},
                                        {300, 52});
  ui::label(e, &helmetsPlate->transform(), "helmetsLabel", "Helmets left", {0, 0.5f}, {16, 0},
            {190, 48}, 26, Palette::muted)
      ->alignment = eng::TextAnchor::MiddleLeft;
  fs->Helmets = ui::label(e, &helmetsPlate->transform(), "helmetsText", "1X", {1, 0.5f}, {-16, 0},
                          {80, 48}, 34);
  fs->Helmets->alignment = eng::TextAnchor::MiddleRight;
  fs->Helmets->bold = true;
  if (reviver) reviver->imageRefill = ring;

  // The helmet panel: buy helmets for cash, or watch an advert for one.
  auto [hm, hp] = dialog(e, root, "helmetPanel", "helmetBox", "Out of helmets", {600, 480},
                         {0, 0}, 44);
  ui::label(e, &hp->transform(), "helmetInfo", "A helmet puts you back in the race.", kTop,
            {0, -100}, {560, 40}, 26, Palette::muted);
  ui::button(e, &hp->transform(), "helmet_coin", "1 Helmet - 500 cash", reviver,
             "buyHelmetsWithCash", kTop, {0, -170}, {420, 64});
  ui::button(e, &hp->transform(), "helmetAdBtn", "Watch an ad: 1 Helmet", reviver, "helmetAd",
             kTop, {0, -250}, {420, 64}, Palette::good);
  // What an advert earned: the helmet and the button that spends it, over the panel's offers.
  eng::GameObject* earned = ui::box(e, &hp->transform(), "helmetBundel", kTop, {0, -150},
                                    {560, 250}, Palette::panel);
  ui::label(e, &earned->transform(), "helmetEarned", "Helmet earned!", kTop, {0, -20},
            {540, 48}, 34, Palette::good)
      ->bold = true;
  ui::button(e, &earned->transform(), "useEarnedHelmet", "Ride on", reviver, "revival", kTop,
             {0, -100}, kWide, Palette::good, 32);
  earned->setActive(false);
  ui::button(e, &hp->transform(), "closeHelmetPanel", "Close", reviver, "closeBundleFtn",
             kBottomRight, {-20, 20}, {160, 56}, Palette::buttonAlt)
      ->backButton = true;
  if (reviver) {
    reviver->bundlePanel = hm;
    reviver->helmetBundel = earned;
  }
}

void buildReviveOffer(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g,
                      revivePlayer* reviver) {
  // The offer counts down and then shows its advert by itself; "No Thanks" declines it.
  Dialog offer = dialog(e, root, "rewardIntersitialPanal", "offerBox", "Continue?", {600, 400},
                        {0, 0}, 44);
  ui::label(e, &offer.box->transform(), "info", "Watch an ad to ride on from here.", kTop,
            {0, -110}, {560, 40}, 26, Palette::muted);
  // Wide enough for "Your Ad Begins In 4" on one line.
  eng::Text* countdown = ui::label(e, &offer.box->transform(), "timerchangeTxt", "", kTop,
                                   {0, -185}, {560, 50}, 34, Palette::good);
  countdown->bold = true;
  ui::button(e, &offer.box->transform(), "noThanksBtn", "No Thanks", g, "No_Thanks", kTop,
             {0, -275}, kWide, Palette::buttonAlt)
      ->backButton = true;  // the back key declines too
  auto* ctl = offer.layer->addComponent<RewardIntersitialAdController>();
  ctl->timerchangeTxt = countdown;
  eng::Ref<endlessmodeGraphics> flow(g);
  eng::Ref<revivePlayer> rider(reviver);
  ctl->onEarned = [flow, rider] {
    if (auto* r = rider.get() ? rider.get() : revivePlayer::instance) r->reviveads();
    if (auto* f = flow.get()) f->rewardIntersitialPanal->setActive(false);
  };
  g->rewardIntersitialPanal = offer.layer;

  // Shown once the advert has earned the continue; above the offer, which it outlives.
  eng::Button* cont = ui::button(e, &root->transform(), "Continue", "Continue", reviver,
                                 "RevivePlayerNow", kCenter, {0, -250}, {320, 80}, Palette::good,
                                 36);
  cont->gameObject()->setActive(false);
  if (reviver) reviver->Continue = cont->gameObject();
}

void buildResults(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g,
                  gamePlayService* scores) {
  auto [over, op] = dialog(e, root, "gameOverPanel", "gameOverBox", "Game Over", kPanel,
                           kResultPos, 44, false);
  g->gameOverPanel = over;
  ui::button(e, &op->transform(), "restartBtn", "Restart", g, "restartFtn", kTop, {0, -160}, kWide);
  ui::button(e, &op->transform(), "menuBtn", "Main Menu", g, "menuFtn", kTop, {0, -250}, kWide,
             Palette::buttonAlt);
  ui::button(e, &op->transform(), "postScoreBtn", "Post Score", scores, "postLeaderboardScoreFtn",
             kTop, {0, -340}, kWide, Palette::good);

  auto [done, lp] = dialog(e, root, "levelCompletePanel", "levelCompleteBox", "Level Complete!",
                           kPanel, kResultPos, 44, false);
  g->levelCompletePanel = done;
  eng::GameObject* buttons = ui::group(e, &lp->transform(), "levelclearButtons");
  g->levelclearButtons = buttons;
  ui::button(e, &buttons->transform(), "nextLevelBtn", "Next Level", g, "nextLevelFtn", kTop,
             {0, -120}, kWide, Palette::good);
  ui::button(e, &buttons->transform(), "restartBtn", "Restart", g, "restartFtn", kTop,
             {0, -200}, kWide);
  ui::button(e, &buttons->transform(), "menuBtn", "Main Menu", g, "menuFtn", kTop, {0, -280},
             kWide, Palette::buttonAlt);
  eng::Button* soon = ui::button(e, &lp->transform(), "comingSoonButton",
                                 "More levels coming soon", g, "menuFtn", kTop, {0, -160},
                                 {440, 100}, Palette::buttonAlt, 30);
  soon->gameObject()->setActive(false);
  g->comingSoonButton = soon->gameObject();
  // The reward offer stands out in gold, its caption dark: white on gold cannot be read.
  g->twoXBtn = ui::button(e, &lp->transform(), "twoXBtn", "2X Reward (Ad)", g, "twoXAd", kTop,
                          {0, -370}, kWide, {0.95f, 0.76f, 0.2f, 1})
                   ->gameObject();
  if (eng::GameObject* caption = g->twoXBtn->find("label"))
    caption->getComponent<eng::Text>()->color = Palette::panel;
  ui::button(e, &lp->transform(), "rateUsBtn", "Rate Us", g, "rateUsFtn", kTop, {0, -450},
             kSmall, Palette::buttonAlt, 24);
}

void buildStats(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g) {
  // Not modal: it opens beside the pause and result panels.
  eng::GameObject* p = ui::box(e, &root->transform(), "statsPanel", kCenter, kStatsPos, kPanel);
  g->statsPanel = p;
  title(e, p, "Statistics", 40);
  g->distance = statRow(e, p, "distance", "Distance", -110);
  g->enemyHit = statRow(e, p, "enemyHit", "Enemies hit", -160);
  g->enemyHitCash = statRow(e, p, "enemyHitCash", "Enemy cash", -210);
  g->DistanceCash = statRow(e, p, "DistanceCash", "Distance cash", -260);
  g->coins = statRow(e, p, "coins", "Coins", -310);
  g->coinCash = statRow(e, p, "coinCash", "Coin cash", -360);
  g->score = statRow(e, p, "score", "Total", -420);
  ui::button(e, &p->transform(), "statsCloseBtn", "Close", g, "statsPanelClose", kTop,
             {0, -480}, kSmall, Palette::buttonAlt, 24);
  p->setActive(false);
}

void buildDialogs(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g) {
  auto [rate, rp] = dialog(e, root, "rateUsPanel", "rateBox", "Enjoying the ride?", {600, 400});
  g->rateUsPanel = rate;
  ui::button(e, &rp->transform(), "yesRateBtn", "Rate 5 Stars", g, "yesRate", kTop, {0, -120},
             kWide, Palette::good);
  ui::button(e, &rp->transform(), "feedbackBtn", "Could be better", g, "feedBackFtn", kTop,
             {0, -200}, kWide, Palette::buttonAlt);
  ui::button(e, &rp->transform(), "noRateBtn", "Not now", g, "noRate", kTop, {0, -280}, kSmall,
             Palette::buttonAlt, 24);

  g->feedBackPanel =
      question(e, root, g, "feedBackPanel", "feedbackBox", "Tell us more", {600, 400},
               "Leave a note on the store page.", {"sendFeedbackBtn", "Open Store Page", "rateus"},
               {"noFeedbackBtn", "No Thanks", "noFeedbackFtn"})
          .layer;
  g->warningBox = question(e, root, g, "warningBox", "warningBoxPanel", "Missile Launcher",
                           {640, 420}, "Blast the armoured jeep: 70000 cash.",
                           {"buyMissileBtn", "Buy", "BuyMissileLauncher"},
                           {"skipMissileBtn", "Skip", "SkipMissilePurchase"})
                     .layer;

  auto [poor, pp] = dialog(e, root, "notEnoughCash", "notEnoughCashBox", "Not enough cash",
                           {520, 300});
  g->notEnoughCash = poor;
  ui::button(e, &pp->transform(), "notEnoughCashOk", "OK", g, "closeNotEnoughCash", kTop,
             {0, -170}, kSmall, Palette::buttonAlt);

  eng::GameObject* loading = ui::modal(e, &root->transform(), "loadingPanel");
  loading->getComponent<eng::Image>()->color = {0.05f, 0.04f, 0.04f, 1};
  ui::label(e, &loading->transform(), "loadingText", "Loading...", kCenter, {0, 0}, {400, 80},
            48, Palette::accent);
  g->loadingPanel = loading;
}

}  // namespace

void buildRaceInterface(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  const Rider rider = findRider(e);
  if (!rider.bike) eng::logLine("race interface: no player bike in the scene");

  paintRaceArt();
  eng::GameObject* root = ui::canvas(e, "graphics", 10);
  auto* g = root->addComponent<endlessmodeGraphics>();
  // The achievement counters exist from the first race on; the check runs at every race end.
  root->addComponent<achievementsPreference>();
  auto* scores = root->addComponent<gamePlayService>();
  auto* click = root->addComponent<eng::AudioSource>();
  g->clickSound = eng::AudioClips::get("click");
  if (!g->clickSound) g->clickSound = eng::AudioClips::add("click", eng::SoundKind::Click, 0.08f, 900);
  click->clip = g->clickSound;
  root->addComponent<SoundManager>()->sound = click;  // the volume saved on the menu's panel
  if (rider.bike) g->player = rider.bike;
  g->bundleCloseScript = rider.weapons;
  g->timercloseScript = e.findObjectOfType<PhycamViews>(true);
  if (!g->BgMusic) {
    eng::GameObject* music = e.createObject("BgMusic", &root->transform());
    auto* src = music->addComponent<eng::AudioSource>();
    src->clip = eng::AudioClips::get("raceMusic");
    if (!src->clip) src->clip = eng::AudioClips::add("raceMusic", eng::SoundKind::Music, 8.0f, 220);
    src->loop = true;
    src->volume = 0.35f;
    g->BgMusic = src;
  }

  // Revival lives on the bike root; the scene part of the bike leaves it to this one.
  revivePlayer* reviver = nullptr;
  if (rider.bike) {
    reviver = rider.bike->getComponent<revivePlayer>();
    if (!reviver) reviver = rider.bike->addComponent<revivePlayer>();
    reviver->weaponAIScript = rider.weapons;
    if (auto* follow = e.findObjectOfType<camFollow>(true)) {
      if (!reviver->cameraview) reviver->cameraview = follow->target;
    }
    if (auto* views = g->timercloseScript; views && views->player) reviver->cameraview = views->player;
    if (rider.steering) {
      reviver->leftBike = rider.steering->leftBike;
      reviver->rightBike = rider.steering->rightBike;
    }
  }

  buildHud(e, root, g, rider);
  buildPause(e, root, g, rider);
  buildRevival(e, root, g, reviver);
  buildReviveOffer(e, root, g, reviver);
  buildResults(e, root, g, scores);
  buildStats(e, root, g);  // opens with the pause and result panels, so it draws above them
  buildDialogs(e, root, g);
}

}  // namespace scenes
