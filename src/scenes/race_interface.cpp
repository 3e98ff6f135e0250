// The in-race interface: the object "graphics" with the race flow controller, the play HUD and
// every race panel. Laid out in canvas units of a 1280 x 720 landscape reference; the canvas
// scales between width and height, so the same layout fits a wide phone and a 4:3 window.
// Result panels sit left of centre and the statistics panel right of it, since they are shown
// together.
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/camFollow.h"
#include "game/combat/weaponAI.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/fillingSprite.h"
#include "game/rider/flash.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/playerHealthBar.h"
#include "game/rider/revivePlayer.h"
#include "game/rider/tiltControl.h"
#include "scenes/desert_parts.h"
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

void buildHud(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g, const Rider& rider) {
  eng::GameObject* hud = ui::group(e, &root->transform(), "gamePlayPanel");
  g->gamePlayPanel = hud;
  ui::button(e, &hud->transform(), "pauseBtn", "II", g, "Paused", kTopRight, {-24, -24},
             {96, 96}, Palette::buttonAlt, 40);
  g->leveltext = ui::label(e, &hud->transform(), "levelText", "Level No:", kTop, {0, -24},
                           {360, 56}, 32);
  ui::box(e, &hud->transform(), "coinIcon", kTopLeft, {24, -28}, {44, 44}, {1, 0.82f, 0.2f, 1});
  g->gamePlayCoins = ui::label(e, &hud->transform(), "coinsText", "0", kTopLeft, {80, -24},
                               {200, 52}, 34);
  g->gamePlayCoins->alignment = eng::TextAnchor::MiddleLeft;

  eng::Button* shield = ui::button(e, &hud->transform(), "shieldBtn", "Shield", g, "shieldFtn",
                                   kBottomRight, {-24, 150}, {150, 96}, {0.2f, 0.5f, 0.9f, 1});
  g->shieldBtn = shield->gameObject();
  g->noOfshield = ui::label(e, &shield->transform(), "shieldCount", "0", kTopRight, {10, 14},
                            {56, 40}, 28, Palette::accent);
  shield->gameObject()->setActive(false);

  // Health, distance and speed; the health bar object is what the opening camera hides.
  eng::GameObject* bar = ui::group(e, &hud->transform(), "healthBar");
  auto* hb = bar->addComponent<playerHealthBar>();
  hb->heavyBikeTurnsScript = rider.motion;
  if (rider.bike) hb->target = rider.bike;
  eng::Slider* health = ui::slider(e, &bar->transform(), "healthSlider", kTopLeft, {24, -96},
                                   {300, 30}, 0, 3, 3, {0.85f, 0.15f, 0.12f, 1});
  health->wholeNumbers = true;
  hb->healthSlider = health;
  hb->healthBarObject = health->gameObject();
  hb->distanceText = ui::label(e, &bar->transform(), "distanceText", "", kBottomLeft,
                               {24, 84}, {260, 52}, 34);
  hb->distanceText->alignment = eng::TextAnchor::MiddleLeft;
  hb->speedText = ui::label(e, &bar->transform(), "speedText", "", kBottomLeft, {24, 28},
                            {260, 52}, 34);
  hb->speedText->alignment = eng::TextAnchor::MiddleLeft;

  eng::GameObject* lights = ui::group(e, &hud->transform(), "indicators");
  auto* fl = lights->addComponent<flash>();
  fl->leftIndicator = ui::box(e, &lights->transform(), "leftIndicator", kTopLeft, {340, -96},
                              {30, 30}, Palette::accent);
  fl->rightIndicator = ui::box(e, &lights->transform(), "rightIndicator", kTopLeft, {380, -96},
                               {30, 30}, Palette::accent);
}

void buildPause(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g, const Rider& rider) {
  eng::GameObject* m = ui::modal(e, &root->transform(), "pausePanel");
  g->pausePanel = m;
  eng::GameObject* p = ui::box(e, &m->transform(), "pauseBox", kCenter, kResultPos, kPanel);
  title(e, p, "Paused");
  ui::button(e, &p->transform(), "resumeBtn", "Resume", g, "resumeFtn", kTop, {0, -120}, kWide,
             Palette::good);
  ui::button(e, &p->transform(), "restartBtn", "Restart", g, "restartFtn", kTop, {0, -200}, kWide);
  ui::button(e, &p->transform(), "menuBtn", "Main Menu", g, "menuFtn", kTop, {0, -280}, kWide);
  ui::button(e, &p->transform(), "statsBtn", "Statistics", g, "statsPanelOpen", kTop,
             {0, -360}, kWide, Palette::buttonAlt);
  ui::label(e, &p->transform(), "tiltLabel", "Tilt sensitivity", kTop, {0, -440}, {400, 36}, 24,
            Palette::muted);
  eng::Slider* tilt = ui::slider(e, &p->transform(), "tiltSlider", kTop, {0, -484}, {380, 28},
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
  ui::label(e, &c->transform(), "reviveTitle", "Revive?", kCenter, {0, 230}, {480, 64}, 48,
            Palette::accent);
  ui::box(e, &c->transform(), "ringBack", kCenter, {0, 10}, {300, 300}, {0, 0, 0, 0.5f});
  eng::GameObject* ringObj = ui::box(e, &c->transform(), "reviveRing", kCenter, {0, 10},
                                     {280, 280}, Palette::accent);
  auto* ring = ringObj->getComponent<eng::Image>();
  ring->fillMethod = eng::FillMethod::Radial360;
  ring->setFillAmount(0);
  ring->raycastTarget = false;
  auto* fs = ringObj->addComponent<fillingSprite>();
  fs->gameOverMode = g;
  eng::Button* helmet = ui::button(e, &c->transform(), "helmetBtn", "Use Helmet", reviver,
                                   "revival", kCenter, {0, 10}, {200, 200}, Palette::good, 30);
  fs->Helmets = ui::label(e, &helmet->transform(), "helmetsText", "1X", kBottomLeft, {0, -64},
                          {200, 48}, 34);
  fs->Helmets->rectTransform()->place({0.5f, 0}, {0, -60}, {200, 48});
  if (reviver) reviver->imageRefill = ring;

  // The helmet panel: buy helmets for cash, or watch an advert for one.
  eng::GameObject* hm = ui::modal(e, &root->transform(), "helmetPanel");
  eng::GameObject* hp = ui::box(e, &hm->transform(), "helmetBox", kCenter, {0, 0}, {600, 480});
  title(e, hp, "Out of helmets");
  ui::label(e, &hp->transform(), "helmetInfo", "A helmet puts you back in the race.", kTop,
            {0, -100}, {560, 40}, 26, Palette::muted);
  ui::button(e, &hp->transform(), "helmet_coin", "1 Helmet - 500 cash", reviver,
             "buyHelmetsWithCash", kTop, {0, -170}, {420, 64});
  ui::button(e, &hp->transform(), "helmetAdBtn", "Watch an ad: 1 Helmet", reviver, "helmetAd",
             kTop, {0, -250}, {420, 64}, Palette::good);
  eng::Text* earned = ui::label(e, &hp->transform(), "helmetEarned",
                                "Helmet earned! Use it to ride on.", kTop, {0, -330}, {560, 40},
                                26, Palette::good);
  earned->gameObject()->setActive(false);
  ui::button(e, &hp->transform(), "closeHelmetPanel", "Close", reviver, "closeBundleFtn",
             kBottomRight, {-20, 20}, {160, 56}, Palette::buttonAlt);
  if (reviver) {
    reviver->bundlePanel = hm;
    reviver->helmetBundel = earned->gameObject();
  }
}

void buildReviveOffer(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g,
                      revivePlayer* reviver) {
  eng::GameObject* m = ui::modal(e, &root->transform(), "rewardIntersitialPanal");
  g->rewardIntersitialPanal = m;
  eng::GameObject* p = ui::box(e, &m->transform(), "offerBox", kCenter, {0, 0}, {600, 400});
  title(e, p, "Continue?");
  ui::label(e, &p->transform(), "offerInfo", "Watch an ad to ride on from here.", kTop,
            {0, -110}, {560, 40}, 26, Palette::muted);
  ui::button(e, &p->transform(), "reviveAdBtn", "Watch Ad", g, "reviveOfferAd", kTop,
             {0, -180}, kWide, Palette::good);
  ui::button(e, &p->transform(), "noThanksBtn", "No Thanks", g, "No_Thanks", kTop, {0, -270},
             kWide, Palette::buttonAlt);

  // Shown once the advert has earned the continue; above the offer, which it outlives.
  eng::Button* cont = ui::button(e, &root->transform(), "Continue", "Continue", reviver,
                                 "RevivePlayerNow", kCenter, {0, -250}, {320, 80}, Palette::good,
                                 36);
  cont->gameObject()->setActive(false);
  if (reviver) reviver->Continue = cont->gameObject();
}

void buildResults(eng::Engine& e, eng::GameObject* root, endlessmodeGraphics* g) {
  eng::GameObject* over = ui::modal(e, &root->transform(), "gameOverPanel");
  g->gameOverPanel = over;
  eng::GameObject* op = ui::box(e, &over->transform(), "gameOverBox", kCenter, kResultPos, kPanel);
  title(e, op, "Game Over");
  ui::button(e, &op->transform(), "restartBtn", "Restart", g, "restartFtn", kTop, {0, -160}, kWide);
  ui::button(e, &op->transform(), "menuBtn", "Main Menu", g, "menuFtn", kTop, {0, -250}, kWide,
             Palette::buttonAlt);

  eng::GameObject* done = ui::modal(e, &root->transform(), "levelCompletePanel");
  g->levelCompletePanel = done;
  eng::GameObject* lp = ui::box(e, &done->transform(), "levelCompleteBox", kCenter, kResultPos,
                                kPanel);
  title(e, lp, "Level Complete!");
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
  g->twoXBtn = ui::button(e, &lp->transform(), "twoXBtn", "2X Reward (Ad)", g, "twoXAd", kTop,
                          {0, -370}, kWide, {0.75f, 0.6f, 0.1f, 1})
                   ->gameObject();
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
  eng::GameObject* rate = ui::modal(e, &root->transform(), "rateUsPanel");
  g->rateUsPanel = rate;
  eng::GameObject* rp = ui::box(e, &rate->transform(), "rateBox", kCenter, {0, 0}, {600, 400});
  title(e, rp, "Enjoying the ride?", 40);
  ui::button(e, &rp->transform(), "yesRateBtn", "Rate 5 Stars", g, "yesRate", kTop, {0, -120},
             kWide, Palette::good);
  ui::button(e, &rp->transform(), "feedbackBtn", "Could be better", g, "feedBackFtn", kTop,
             {0, -200}, kWide, Palette::buttonAlt);
  ui::button(e, &rp->transform(), "noRateBtn", "Not now", g, "noRate", kTop, {0, -280}, kSmall,
             Palette::buttonAlt, 24);

  eng::GameObject* fb = ui::modal(e, &root->transform(), "feedBackPanel");
  g->feedBackPanel = fb;
  eng::GameObject* fp = ui::box(e, &fb->transform(), "feedbackBox", kCenter, {0, 0}, {600, 400});
  title(e, fp, "Tell us more", 40);
  ui::label(e, &fp->transform(), "feedbackInfo", "Leave a note on the store page.", kTop,
            {0, -110}, {560, 40}, 26, Palette::muted);
  ui::button(e, &fp->transform(), "sendFeedbackBtn", "Open Store Page", g, "rateus", kTop,
             {0, -180}, kWide, Palette::good);
  ui::button(e, &fp->transform(), "noFeedbackBtn", "No Thanks", g, "noFeedbackFtn", kTop,
             {0, -270}, kWide, Palette::buttonAlt);

  eng::GameObject* warn = ui::modal(e, &root->transform(), "warningBox");
  g->warningBox = warn;
  eng::GameObject* wp = ui::box(e, &warn->transform(), "warningBoxPanel", kCenter, {0, 0},
                                {640, 420});
  title(e, wp, "Missile Launcher", 40);
  ui::label(e, &wp->transform(), "warningInfo", "Blast the armoured jeep: 70000 cash.", kTop,
            {0, -110}, {600, 40}, 26, Palette::muted);
  ui::button(e, &wp->transform(), "buyMissileBtn", "Buy", g, "BuyMissileLauncher", kTop,
             {0, -190}, kWide, Palette::good);
  ui::button(e, &wp->transform(), "skipMissileBtn", "Skip", g, "SkipMissilePurchase", kTop,
             {0, -280}, kWide, Palette::buttonAlt);

  eng::GameObject* poor = ui::modal(e, &root->transform(), "notEnoughCash");
  g->notEnoughCash = poor;
  eng::GameObject* pp = ui::box(e, &poor->transform(), "notEnoughCashBox", kCenter, {0, 0},
                                {520, 300});
  title(e, pp, "Not enough cash", 40);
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

  eng::GameObject* root = ui::canvas(e, "graphics", 10);
  auto* g = root->addComponent<endlessmodeGraphics>();
  auto* click = root->addComponent<eng::AudioSource>();
  g->clickSound = eng::AudioClips::get("click");
  if (!g->clickSound) g->clickSound = eng::AudioClips::add("click", eng::SoundKind::Click, 0.08f, 900);
  click->clip = g->clickSound;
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
    reviver->gameOverMode = g;
    reviver->weaponAIScript = rider.weapons;
    if (auto* follow = e.findObjectOfType<camFollow>(true)) {
      reviver->MainCamera = follow->gameObject();
      if (!reviver->cameraview) reviver->cameraview = follow->target;
    }
    if (auto* views = g->timercloseScript; views && views->player) reviver->cameraview = views->player;
    if (rider.steering) {
      reviver->leftBike = rider.steering->leftBike;
      reviver->rightBike = rider.steering->rightBike;
    }
  }
  if (rider.heavy && !rider.heavy->script) rider.heavy->script = g;

  buildHud(e, root, g, rider);
  buildPause(e, root, g, rider);
  buildRevival(e, root, g, reviver);
  buildReviveOffer(e, root, g, reviver);
  buildResults(e, root, g);
  buildStats(e, root, g);  // opens with the pause and result panels, so it draws above them
  buildDialogs(e, root, g);
}

}  // namespace scenes
