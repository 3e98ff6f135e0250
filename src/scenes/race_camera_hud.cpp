// The race camera's part of the interface: the slow-motion button with its charge gauge (above
// the punch button), the panel that offers more charges, and the cockpit panels. Built after
// the race interface, on its canvas "graphics", and wired to the rig on "Main Camera".
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/cameras/cameraKeys.h"
#include "game/combat/searchInapp.h"
#include "scenes/desert_parts.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

using eng::Vec2;
using ui::Palette;

constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kBottomLeft{0, 0};
constexpr eng::Color kSlowBlue{0.22f, 0.42f, 0.9f, 1};
constexpr eng::Color kInk{0.1f, 0.07f, 0.05f, 1};
constexpr char kHourglass[] = "hudHourglass";
constexpr char kClipOns[] = "cockpitClipOns";
constexpr char kApeBars[] = "cockpitApeBars";

void paintCameraArt() {
  using S = ui::IconShape;
  if (!eng::Resources::hasTexture(kHourglass)) {
    constexpr eng::Color frame{0.95f, 0.9f, 0.8f, 1}, glass{0.75f, 0.88f, 1, 1},
        sand{1, 0.8f, 0.3f, 1};
    const S glassShapes[] = {
        {{0.22f, 0.84f, 0.56f, 0.1f}, 0.03f, frame},  // top and bottom caps
        {{0.22f, 0.06f, 0.56f, 0.1f}, 0.03f, frame},
        {{0.3f, 0.52f, 0.4f, 0.32f}, 0.16f, glass},   // the two bulbs
        {{0.3f, 0.16f, 0.4f, 0.32f}, 0.16f, glass},
        {{0.45f, 0.4f, 0.1f, 0.2f}, 0.04f, glass},    // the waist
        {{0.36f, 0.58f, 0.28f, 0.14f}, 0.07f, sand},  // sand running down
        {{0.48f, 0.3f, 0.04f, 0.3f}, 0.02f, sand},
        {{0.34f, 0.18f, 0.32f, 0.12f}, 0.06f, sand},
    };
    ui::paintIcon(kHourglass, 128, glassShapes, kInk, 4);
  }
  constexpr eng::Color metal{0.2f, 0.21f, 0.24f, 1}, grip{0.08f, 0.08f, 0.09f, 1},
      dial{0.9f, 0.88f, 0.82f, 1}, chrome{0.78f, 0.8f, 0.84f, 1};
  if (!eng::Resources::hasTexture(kClipOns)) {
    // A sports bike's low clip-on bars either side of a round dial.
    const S bars[] = {
        {{0.08f, 0.18f, 0.34f, 0.09f}, 0.04f, metal},
        {{0.58f, 0.18f, 0.34f, 0.09f}, 0.04f, metal},
        {{0.02f, 0.15f, 0.14f, 0.15f}, 0.06f, grip},
        {{0.84f, 0.15f, 0.14f, 0.15f}, 0.06f, grip},
        {{0.36f, 0.0f, 0.28f, 0.42f}, 0.12f, metal},
        {{0.4f, 0.06f, 0.2f, 0.32f}, 0.1f, dial},
    };
    ui::paintIcon(kClipOns, 256, bars, kInk, 3);
  }
  if (!eng::Resources::hasTexture(kApeBars)) {
    // A cruiser's tall, wide bars in chrome over a wide tank.
    const S bars[] = {
        {{0.1f, 0.2f, 0.05f, 0.5f}, 0.025f, chrome},
        {{0.85f, 0.2f, 0.05f, 0.5f}, 0.025f, chrome},
        {{0.1f, 0.2f, 0.8f, 0.06f}, 0.03f, chrome},
        {{0.02f, 0.62f, 0.14f, 0.12f}, 0.05f, grip},
        {{0.84f, 0.62f, 0.14f, 0.12f}, 0.05f, grip},
        {{0.3f, 0.0f, 0.4f, 0.22f}, 0.1f, metal},
        {{0.44f, 0.04f, 0.12f, 0.14f}, 0.07f, dial},
    };
    ui::paintIcon(kApeBars, 256, bars, kInk, 3);
  }
}

// The slow-motion button, its count of charges and the gauge under it.
void buildSlowMotionButton(eng::Engine& e, eng::GameObject* hud, PhycamViews* views) {
  eng::GameObject* gauge = ui::box(e, &hud->transform(), "timerBG", kBottomLeft, {24, 196},
                                   {150, 122}, {0, 0, 0, 0});
  gauge->getComponent<eng::Image>()->raycastTarget = false;
  eng::Button* b = ui::button(e, &gauge->transform(), "slowMotionBtn", "", views, "SlowMotion",
                              kTop, {0, 0}, {150, 96}, kSlowBlue);
  eng::Image* icon = ui::picture(e, &b->transform(), "icon", kHourglass);
  icon->rectTransform()->setAnchors({0.06f, 0.12f}, {0.44f, 0.88f});
  eng::Text* word = ui::label(e, &b->transform(), "word", "SLOW", kCenter, {0, 0}, {0, 0}, 26);
  word->bold = true;
  word->rectTransform()->setAnchors({0.42f, 0}, {1, 1});
  word->rectTransform()->sizeDelta = {0, 0};
  views->timerCount = ui::countBadge(e, &b->transform(), "timerCount", {1, 1}, {14, 18});

  eng::GameObject* track = ui::box(e, &gauge->transform(), "timerTrack", kBottom, {0, 0},
                                   {150, 18}, {0, 0, 0, 0.65f});
  track->getComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject* fill = ui::box(e, &track->transform(), "timerFG", kCenter, {0, 0}, {0, 0},
                                  {0.45f, 0.7f, 1, 1});
  fill->getComponent<eng::RectTransform>()->stretch(3);
  auto* fg = fill->getComponent<eng::Image>();
  fg->fillMethod = eng::FillMethod::Horizontal;
  fg->raycastTarget = false;

  views->timerBG = gauge;
  views->timerFG = fg;
  gauge->setActive(false);  // shown by the rig once the rider can steer

  auto* keys = hud->addComponent<cameraKeys>();
  keys->views = views;
  keys->slowMotionButton = b->gameObject();
}

// Out of charges: a rewarded advert for three more, or back to the race.
void buildTimerOffer(eng::Engine& e, eng::GameObject* root, PhycamViews* views) {
  eng::GameObject* layer = ui::modal(e, &root->transform(), "timeSlowPanel");
  eng::GameObject* box = ui::box(e, &layer->transform(), "timeSlowBox", kCenter, {0, 0},
                                 {600, 460});
  eng::Text* t = ui::label(e, &box->transform(), "title", "Out of slow motion", kTop, {0, -24},
                           {560, 64}, 42, Palette::accent);
  t->bold = true;
  ui::label(e, &box->transform(), "info", "Buy charges, or watch an ad for 3.", kTop,
            {0, -110}, {560, 40}, 26, Palette::muted);
  // Charges for cash, through the supply panels' shop (built with the weapon HUD).
  ui::button(e, &box->transform(), "timer_coin", "3 Charges - 500 cash",
             e.findObjectOfType<searchInapp>(true), "purchasePack", kTop, {0, -175}, {360, 64});
  ui::button(e, &box->transform(), "timerAdBtn", "Watch Ad: 3 Charges", views, "timerAdFtn",
             kTop, {0, -255}, {360, 64}, Palette::good);
  ui::button(e, &box->transform(), "closeTimerBtn", "No Thanks", views, "closeTimerBundle", kTop,
             {0, -345}, {300, 64}, Palette::buttonAlt);
  views->timeSlowPanel = layer;
}

// The cockpit panels: the bars of the selected bike across the bottom and a tilt gauge.
void buildCockpit(eng::Engine& e, eng::GameObject* hud, PhycamViews* views) {
  auto bars = [&](const char* name, const char* art) {
    eng::Image* img = ui::picture(e, &hud->transform(), name, art);
    img->rectTransform()->place(kBottom, {0, 0}, {620, 240});
    img->gameObject()->setActive(false);
    return img->gameObject();
  };
  views->heavyPanel = bars("heavyPanel", kClipOns);
  views->harleyPanel = bars("harleyPanel", kApeBars);

  eng::GameObject* tilt = ui::box(e, &hud->transform(), "tiltPanel", kTop, {0, -96}, {360, 34},
                                  {0, 0, 0, 0.55f});
  tilt->getComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject* mid = ui::box(e, &tilt->transform(), "centreMark", kCenter, {0, 0}, {4, 34},
                                 Palette::muted);
  mid->getComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject* needle = ui::box(e, &tilt->transform(), "needle", kCenter, {0, 0}, {12, 30},
                                    Palette::accent);
  needle->getComponent<eng::Image>()->raycastTarget = false;
  tilt->addComponent<cockpitTilt>()->needle = needle;
  tilt->setActive(false);
  views->tiltPanel = tilt;
}

}  // namespace

void buildCameraHud(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  eng::GameObject* cam = e.findIncludingInactive("Main Camera");
  PhycamViews* views = cam ? cam->getComponent<PhycamViews>() : nullptr;
  eng::GameObject* root = e.findIncludingInactive("graphics");
  eng::GameObject* hud = e.findIncludingInactive("gamePlayPanel");
  if (!views || !root || !hud) {
    eng::logLine("race camera interface: no race camera or race interface in the scene");
    return;
  }
  paintCameraArt();
  buildCockpit(e, hud, views);
  buildSlowMotionButton(e, hud, views);
  buildTimerOffer(e, root, views);
}

}  // namespace scenes
