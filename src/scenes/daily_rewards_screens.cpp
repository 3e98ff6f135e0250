// The main menu's daily rewards: the five-day panel's four days and the spin wheel. The wheel's
// strip is a physics body in a corner of the menu scene, far below the stage; the spin panel
// draws its tiles from where they are relative to the pointer.
#include "scenes/daily_rewards_screens.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/dailyBonus.h"
#include "game/menus/resetDailySpin.h"
#include "scenes/menu_widgets.h"
#include "scenes/ui_kit.h"

#include <string>

namespace scenes {
namespace {

using eng::Vec2;
using eng::Vec3;
using ui::Palette;

constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};

// Where the wheel's world sits: well away from the menu stage and its camera.
constexpr Vec3 kWheelRoot{0, -200, 0};
constexpr float kTilePitch = spinChild::kWrap / 11;  // 11 tiles round the strip
constexpr float kTileDepth = 0.4f;
constexpr float kPointerAt = 15;                     // units along the strip from its start

struct Prize {
  const char* name;
  const char* amount;
  eng::Color color;
};
// The strip's tiles, left to right.
constexpr Prize kPrizes[] = {
    {"cash", "500", {0.95f, 0.75f, 0.2f, 1}},    {"boost", "2", {0.25f, 0.55f, 0.95f, 1}},
    {"bullet", "10", {0.6f, 0.6f, 0.62f, 1}},    {"timer", "2", {0.55f, 0.35f, 0.85f, 1}},
    {"cash", "1000", {0.95f, 0.75f, 0.2f, 1}},   {"helmet", "1", {0.85f, 0.3f, 0.25f, 1}},
    {"shield", "2", {0.2f, 0.7f, 0.6f, 1}},      {"cash", "250", {0.95f, 0.75f, 0.2f, 1}},
    {"bullet", "5", {0.6f, 0.6f, 0.62f, 1}},     {"boost", "1", {0.25f, 0.55f, 0.95f, 1}},
    {"cash", "2000", {0.95f, 0.75f, 0.2f, 1}},
};
static_assert(std::size(kPrizes) == 11);

eng::GameObject* trigger(eng::Engine& e, eng::Transform* parent, std::string name, Vec3 at, Vec3 size) {
  eng::GameObject* o = e.createObject(std::move(name), parent);
  o->transform().setPosition(at);
  auto* c = o->addComponent<eng::BoxCollider>();
  c->setSize(size);
  c->setTrigger(true);
  return o;
}

std::string caption(const Prize& p) {
  std::string kind = p.name;
  if (kind == "bullet") kind = "rounds";
  return std::string(p.amount) + "\n" + kind;
}

}  // namespace

void buildFiveDayPanel(eng::Engine& e, eng::GameObject* panel, eng::Transform* content) {
  auto* five = panel->addComponent<fiveDayBonus>();
  five->getSound = eng::AudioClips::add("bonusClaim", eng::SoundKind::Chime, 0.3f, 880);
  panel->addComponent<eng::AudioSource>()->volume = 0.7f;
  struct Column {
    eng::Ref<eng::GameObject>* get;
    eng::Ref<eng::GameObject>* mark;
    eng::Ref<eng::GameObject>* countdown;
    eng::Ref<eng::Text>* timer;
    const char* op;
  };
  const Column cols[4] = {{&five->day1Get, &five->done1, nullptr, nullptr, "giveBonus"},
                          {&five->day2Get, &five->done2, &five->day2Countdown, &five->day2Timer, "givetwoDayBonus"},
                          {&five->day3Get, &five->done3, &five->day3Countdown, &five->day3Timer, "giveThreeDayBonus"},
                          {&five->day4Get, &five->done4, &five->day4Countdown, &five->day4Timer, "givefourDayBonus"}};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    const fiveDayBonus::Reward r = fiveDayBonus::kRewards[i];
    eng::GameObject* card = ui::box(e, content, "day" + n, kCenter, {-255.0f + i * 170, -12}, {156, 214},
                                    {0.2f, 0.16f, 0.13f, 0.95f});
    eng::Transform* c = &card->transform();
    ui::label(e, c, "title", "DAY " + n, kTop, {0, -22}, {150, 32}, 26, Palette::accent)->bold = true;
    ui::label(e, c, "reward",
              std::to_string(r.tickets) + (r.tickets == 1 ? " ticket\n" : " tickets\n") + std::to_string(r.cash) + " cash",
              kTop, {0, -68}, {150, 56}, 22);
    *cols[i].get = ui::button(e, c, "day" + n + "Get", "CLAIM", five, cols[i].op, kBottom, {0, 8}, {140, 60},
                              Palette::good, 24)
                       ->gameObject();
    eng::Text* done = ui::label(e, c, "done" + n, "CLAIMED", kBottom, {0, 10}, {150, 40}, 24, Palette::good);
    done->bold = true;
    *cols[i].mark = done->gameObject();
    done->gameObject()->setActive(false);
    if (cols[i].countdown) {
      eng::GameObject* wait = ui::group(e, c, "day" + n + "Countdown");
      *cols[i].countdown = wait;
      ui::label(e, &wait->transform(), "in", "in", kBottom, {0, 40}, {150, 24}, 18, Palette::muted);
      *cols[i].timer = ui::label(e, &wait->transform(), "day" + n + "Timer", "", kBottom, {0, 10}, {150, 34}, 24);
      cols[i].get->get()->setActive(false);
    }
  }
}

void buildSpinWheel(eng::Engine& e, MainMenuScript* m, eng::GameObject* spinPanel, eng::Transform* content) {
  // The world side: strip, tiles, pointer, display point and the strip's triggers.
  eng::GameObject* root = e.createObject("spinWheel");
  root->transform().setPosition(kWheelRoot);
  eng::Transform* r = &root->transform();
  eng::GameObject* strip = e.createObject("spinStrip", r);
  strip->transform().setLocalPosition(resetDailySpin::kStartPosition);
  auto* body = strip->addComponent<eng::RigidBody>();
  body->setUseGravity(false);
  body->setConstraints(eng::kFreezePositionY | eng::kFreezePositionZ | eng::kFreezeRotation);
  strip->addComponent<eng::AudioSource>()->volume = 0.8f;
  auto* anim = strip->addComponent<eng::Animation>();
  anim->playAutomatically = false;
  {
    // The strip settles back into place with a small bounce.
    eng::AnimationClip back("spinReturn", 0.4f, eng::WrapMode::Once);
    back.scale("", 0, {1, 0.9f, 1}).scale("", 0.2f, {1, 1.05f, 1}).scale("", 0.4f, {1, 1, 1});
    anim->addClip(std::move(back));
  }
  auto* spin = strip->addComponent<resetDailySpin>();
  spin->mainmenu = m;
  spin->rewardSound = eng::AudioClips::add("spinPrize", eng::SoundKind::Chime, 0.4f, 660);
  spin->parent = strip;
  const eng::AudioClip* tring = eng::AudioClips::add("spinTick", eng::SoundKind::Click, 0.03f, 1500);
  std::vector<eng::GameObject*> tiles;
  for (size_t i = 0; i < std::size(kPrizes); ++i) {
    const Prize& p = kPrizes[i];
    eng::GameObject* tile = e.createObject(p.name, &strip->transform());
    tile->transform().setLocalPosition({kTilePitch * static_cast<float>(i), 0, 0});
    auto* col = tile->addComponent<eng::BoxCollider>();
    col->setSize({kTilePitch, 1.5f, kTileDepth});  // tiles touch: some tile is always under the pointer
    col->setTrigger(true);
    tile->addComponent<eng::AudioSource>()->volume = 0.4f;
    tile->addComponent<spinChild>()->tringSound = tring;
    e.createObject(p.amount, &tile->transform());
    tiles.push_back(tile);
  }
  const Vec3 start = kWheelRoot + resetDailySpin::kStartPosition;
  eng::GameObject* pointer = e.createObject("pointer", r);
  pointer->transform().setPosition(start + Vec3{kPointerAt, 0, -0.5f});
  eng::GameObject* target = e.createObject("target", r);
  target->transform().setPosition(start + Vec3{kPointerAt, 3.2f, 0});
  // Tiles that pass the left end come round to the right one; a tick as each passes the pointer.
  trigger(e, r, "reset", start + Vec3{-kTilePitch - 1.0f, 0, 0}, {kTilePitch, 3, 2});
  trigger(e, r, "soundTrigger", start + Vec3{kPointerAt + kTilePitch / 2, 0, 0}, {0.1f, 3, 2});
  spin->pointer = pointer;
  spin->target = target;
  m->spinner = strip;

  // The panel side: a window on the strip with the pointer over its middle.
  // As wide as the narrowest screen shape (4:3) leaves room for.
  constexpr float kWindowWidth = 1100;
  eng::GameObject* window =
      ui::box(e, content, "spinWindow", kCenter, {0, 20}, {kWindowWidth, 150}, {0, 0, 0, 0.45f});
  auto* view = spinPanel->addComponent<spinStripView>();
  view->pointer = pointer;
  // Seven tiles fill the window; the ones crossing its ends are cut at its edges.
  view->pixelsPerUnit = kWindowWidth / (7 * kTilePitch);
  view->halfWidth = kWindowWidth / 2;
  view->tileWidth = view->pixelsPerUnit * kTilePitch - 8;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Prize& p = kPrizes[i];
    eng::GameObject* w = ui::box(e, &window->transform(), std::string("tile_") + p.name + p.amount, kCenter, {0, 0},
                                 {view->tileWidth, 130}, p.color);
    ui::label(e, &w->transform(), "caption", caption(p), kCenter, {0, 0}, {view->tileWidth, 120}, 26,
              {0.08f, 0.06f, 0.05f, 1})
        ->bold = true;
    view->tiles.push_back({tiles[i], w->getComponent<eng::RectTransform>()});
  }
  // The pointer marks the tile under it from above and below, leaving its caption readable.
  ui::box(e, content, "spinPointer", kCenter, {0, 102}, {8, 24}, Palette::text);
  ui::box(e, content, "spinPointerFoot", kCenter, {0, -62}, {8, 24}, Palette::text);
  ui::box(e, content, "spinPointerHead", kCenter, {0, 120}, {34, 20}, Palette::accent);

  eng::GameObject* ticket = ui::box(e, content, "ticketImage", kCenter, {0, 150}, {96, 60}, eng::Color::white());
  ticket->getComponent<eng::Image>()->sprite = "icon_ticket";
  ticket->getComponent<eng::Image>()->raycastTarget = false;
  spin->ticketImage = ticket;
  // Sparks either side of the prize tile, not over its caption.
  eng::GameObject* firework = ui::group(e, content, "firework");
  for (const float side : {-1.0f, 1.0f})
    ui::label(e, &firework->transform(), side < 0 ? "sparksLeft" : "sparksRight", "* * *", kCenter,
              {side * 170, 175}, {150, 60}, 44, Palette::accent);
  firework->setActive(false);
  spin->firework = firework;
  spin->bonusText = ui::label(e, content, "bonusText", "", kCenter, {0, -92}, {900, 44}, 32, Palette::accent);
  spin->bonusText->bold = true;
  ui::label(e, content, "swipeHint", "Swipe the strip or press SPIN: one ticket a spin", kCenter, {0, -130},
            {900, 30}, 22, Palette::muted);
  ui::button(e, content, "spinButton", "SPIN", spin, "startSpinner", kCenter, {0, -185}, {220, 66}, Palette::good,
             32);
}

}  // namespace scenes
