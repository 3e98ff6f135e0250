/*
 * Paints the menus' icons at run time from rounded rectangles, and assembles the widgets that the
 * menu screens share from the ui kit's boxes, labels and buttons. Widgets refer to icons by
 * texture name only, so paintMenuIcons has to run before those icons can show. Composite widgets
 * return pointers to the parts a screen goes on changing, and leave the updating to the caller.
 * Images laid over a button have raycasts turned off, so that presses reach the button itself.
 */
#include "scenes/menu_widgets.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"
#include "scenes/ui_kit.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace scenes::menu {
namespace {

using eng::Color;
using eng::Rect;
using eng::Vec2;
using ui::IconShape;
using ui::Palette;

constexpr Color kInk{0.08f, 0.07f, 0.06f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{0.98f, 0.78f, 0.15f, 1};
constexpr Color kGoldDark{0.85f, 0.55f, 0.05f, 1};
constexpr Color kRed{0.9f, 0.18f, 0.12f, 1};
constexpr Color kGreen{0.3f, 0.85f, 0.4f, 1};
constexpr Color kGrey{0.55f, 0.55f, 0.58f, 1};

// A circle is a square of side 2r whose corners are rounded by r. Coordinates are fractions of the
// icon with y running upwards: disc(0.5, 0.5, 0.42) covers 0.08 to 0.92 both ways.
IconShape disc(float cx, float cy, float r, Color c) { return {{cx - r, cy - r, 2 * r, 2 * r}, r, c}; }
IconShape rect(float x, float y, float w, float h, Color c, float radius = 0.03f) {
  return {{x, y, w, h}, radius, c};
}

// The order of the shapes matters: later ones cover earlier ones, which is how a smaller disc cuts
// a hole or leaves a ring.
void paint(const char* name, std::vector<IconShape> shapes) {
  ui::paintIcon(name, 64, shapes, kInk, 2);
}

std::vector<IconShape> speaker(Color c) {
  return {rect(0.14f, 0.36f, 0.18f, 0.28f, c), rect(0.3f, 0.22f, 0.2f, 0.56f, c, 0.06f)};
}
std::vector<IconShape> note(Color c) {
  return {disc(0.36f, 0.3f, 0.14f, c), rect(0.46f, 0.3f, 0.07f, 0.5f, c, 0.02f),
          rect(0.46f, 0.7f, 0.26f, 0.1f, c, 0.03f)};
}
std::vector<IconShape> gift(Color box, Color ribbon) {
  return {rect(0.14f, 0.12f, 0.72f, 0.54f, box), rect(0.1f, 0.6f, 0.8f, 0.16f, box),
          rect(0.44f, 0.12f, 0.12f, 0.64f, ribbon, 0.01f), rect(0.1f, 0.64f, 0.8f, 0.07f, ribbon, 0.01f),
          disc(0.38f, 0.82f, 0.09f, ribbon), disc(0.62f, 0.82f, 0.09f, ribbon)};
}
// Takes the list by value, so a freshly built icon can be extended in place and calls can be
// nested. The extra shape goes last and therefore on top.
std::vector<IconShape> with(std::vector<IconShape> s, const IconShape& extra) {
  s.push_back(extra);
  return s;
}

}  // namespace

void paintMenuIcons() {
  // The coin stands for the whole set: once a texture of that name exists, a repeated call paints
  // nothing. Keep the name for this icon, since registering it elsewhere first would suppress all
  // the others.
  if (eng::Resources::hasTexture("icon_coin")) return;
  paint("icon_coin", {disc(0.5f, 0.5f, 0.42f, kGold), disc(0.5f, 0.5f, 0.27f, kGoldDark),
                      rect(0.45f, 0.32f, 0.1f, 0.36f, kGold, 0.02f)});
  paint("icon_ticket", {rect(0.08f, 0.24f, 0.84f, 0.52f, {0.95f, 0.45f, 0.2f, 1}, 0.08f),
                        rect(0.2f, 0.36f, 0.6f, 0.28f, {1, 0.8f, 0.4f, 1}, 0.04f),
                        disc(0.5f, 0.5f, 0.08f, {0.95f, 0.45f, 0.2f, 1})});
  // The crossed bars reach from 0.06 to 0.94 while the grey disc covers 0.18 to 0.82, so 0.12 of
  // each bar end sticks out as a tooth.
  paint("icon_gear", {rect(0.42f, 0.06f, 0.16f, 0.88f, kGrey), rect(0.06f, 0.42f, 0.88f, 0.16f, kGrey),
                      disc(0.5f, 0.5f, 0.32f, kGrey), disc(0.5f, 0.5f, 0.13f, kInk)});
  // Each on and off pair shares its outline, so swapping the sprite changes only the colours and
  // the mark beside it.
  paint("soundOn", with(with(speaker(kWhite), rect(0.6f, 0.34f, 0.08f, 0.32f, kGreen, 0.04f)),
                        rect(0.74f, 0.24f, 0.08f, 0.52f, kGreen, 0.04f)));
  paint("soundOff", with(speaker(kGrey), rect(0.56f, 0.44f, 0.34f, 0.12f, kRed, 0.05f)));
  paint("musicOn", with(note(kWhite), disc(0.78f, 0.36f, 0.08f, kGreen)));
  paint("musicOff", with(note(kGrey), rect(0.56f, 0.16f, 0.34f, 0.12f, kRed, 0.05f)));
  paint("bonusOn", gift({0.88f, 0.2f, 0.2f, 1}, kGold));
  paint("bonusOff", gift(kGrey, {0.75f, 0.75f, 0.78f, 1}));
  paint("icon_lock", {rect(0.3f, 0.52f, 0.09f, 0.3f, kGrey, 0.04f), rect(0.61f, 0.52f, 0.09f, 0.3f, kGrey, 0.04f),
                      rect(0.3f, 0.76f, 0.4f, 0.08f, kGrey, 0.04f), rect(0.2f, 0.14f, 0.6f, 0.44f, kGold, 0.06f),
                      disc(0.5f, 0.36f, 0.07f, kInk)});
  // The inner disc leaves a white band 0.12 wide (0.46 less 0.34).
  paint("icon_ring", {disc(0.5f, 0.5f, 0.46f, kWhite), disc(0.5f, 0.5f, 0.34f, {0.12f, 0.1f, 0.09f, 0.9f})});
  paint("icon_wheel", {disc(0.5f, 0.5f, 0.46f, kGold), disc(0.5f, 0.5f, 0.38f, kRed),
                       rect(0.46f, 0.1f, 0.08f, 0.8f, kGold, 0.02f), rect(0.1f, 0.46f, 0.8f, 0.08f, kGold, 0.02f),
                       disc(0.5f, 0.5f, 0.1f, kWhite)});
  paint("quit1", {disc(0.5f, 0.5f, 0.44f, kRed), rect(0.3f, 0.44f, 0.4f, 0.12f, kWhite, 0.05f)});
  paint("quit2", {disc(0.5f, 0.5f, 0.44f, {0.6f, 0.1f, 0.08f, 1}), rect(0.3f, 0.44f, 0.4f, 0.12f, kGold, 0.05f)});
  paint("playUnlocked", {disc(0.5f, 0.5f, 0.46f, kGreen), rect(0.38f, 0.3f, 0.3f, 0.4f, kWhite, 0.06f)});
  paint("playLocked", {disc(0.5f, 0.5f, 0.46f, kGrey), rect(0.38f, 0.3f, 0.3f, 0.4f, kInk, 0.06f)});
}

// The label's height follows the font, leaving room for one line: size 40 gives a box 52 high.
eng::Text* heading(eng::Engine& e, eng::Transform* parent, std::string_view text, Vec2 anchor, Vec2 pos,
                   int size, float width) {
  eng::Text* t = ui::label(e, parent, "title", text, anchor, pos, {width, size * 1.3f}, size, Palette::accent);
  t->bold = true;
  return t;
}

// Callers show or hide the layer and add their content to the box. The title occupies 40 to 96
// below the box's top edge, so in a box 400 high, content placed from the centre should stay below
// y = 104.
Dialog dialog(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view heading,
              Vec2 size) {
  Dialog d{};
  d.layer = ui::modal(e, parent, std::move(name));
  d.box = ui::box(e, &d.layer->transform(), "box", {0.5f, 0.5f}, {0, 0}, size, Palette::panel);
  ui::box(e, &d.box->transform(), "edge", {0.5f, 1}, {0, 0}, {size.x, 6}, Palette::accent)
      ->getComponent<eng::Image>()
      ->raycastTarget = false;
  eng::Text* t = ui::label(e, &d.box->transform(), "title", heading, {0.5f, 1}, {0, -40},
                           {size.x - 40, 56}, 40, Palette::accent);
  t->bold = true;
  return d;
}

eng::Text* bodyText(eng::Engine& e, eng::GameObject* box, std::string_view text, Vec2 pos,
                    Vec2 size, int fontSize) {
  return ui::label(e, &box->transform(), "body", text, {0.5f, 0.5f}, pos, size, fontSize,
                   Palette::muted);
}

// The width must exceed 90 to leave the figure any room. At 200 the figure's box is 110 wide and
// runs from 82 to 192, 8 short of the pill's right edge. The figure reads 0 until the caller sets
// the returned text.
eng::Text* counter(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view icon,
                   Vec2 anchor, Vec2 pos, float width) {
  eng::GameObject* pill = ui::box(e, parent, std::move(name), anchor, pos, {width, 52}, {0, 0, 0, 0.55f});
  pill->getComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject* ic = e.createObject("icon", &pill->transform());
  ic->addComponent<eng::RectTransform>()->place({0, 0.5f}, {30, 0}, {44, 44});
  auto* img = ic->addComponent<eng::Image>();
  img->sprite = std::string(icon);
  img->raycastTarget = false;
  // Left-anchored: the figure's box starts past the icon (which ends at 74) and ends short of
  // the pill's edge, so a long figure stays on its pill.
  eng::Text* t = ui::label(e, &pill->transform(), "value", "0", {0, 0.5f}, {82, 0}, {width - 90, 44}, 28);
  t->bold = true;
  t->alignment = eng::TextAnchor::MiddleLeft;
  return t;
}

Progress progressBar(eng::Engine& e, eng::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  Progress p{};
  eng::GameObject* back = ui::box(e, parent, "progressBar", anchor, pos, size, {0, 0, 0, 0.6f});
  eng::GameObject* f = ui::box(e, &back->transform(), "fill", {0, 0.5f}, {0, 0}, size, Palette::accent);
  // Replaces the size given above: the fill now follows the back at an inset of 4, which leaves a
  // dark border round it.
  f->getComponent<eng::RectTransform>()->stretch(4);
  p.fill = f->getComponent<eng::Image>();
  p.fill->fillMethod = eng::FillMethod::Horizontal;
  p.fill->setFillAmount(0);
  // The text is a sibling of the bar, not its child, so hiding the bar alone would leave it on
  // screen, and the caller updates it separately from the fill. With a centred anchor and a bar 40
  // high, the bar's top is at 20 and the text starts at 26, a gap of 6.
  p.percent = ui::label(e, parent, "percent", "Loading... 0%", anchor, pos + Vec2{0, size.y / 2 + 26},
                        {size.x, 40}, 28, Palette::text);
  return p;
}

// Children are added from back to front: mark, plate, swatch, caption, lock. The button gets no
// click handler here, and neither the mark nor the lock is hidden, so the caller sets all three to
// suit the item's state.
Tile itemTile(eng::Engine& e, eng::Transform* parent, std::string item, std::string_view caption,
              std::string_view swatch, Color swatchTint, Vec2 pos, Vec2 size, std::string_view price) {
  Tile t{};
  eng::GameObject* g = ui::box(e, parent, std::move(item), {0, 1}, pos, size, {0.2f, 0.18f, 0.17f, 1});
  t.button = g->addComponent<eng::Button>();
  // The mark comes first among the tile's images: a frame round the tile.
  eng::GameObject* mark = e.createObject("mark", &g->transform());
  mark->addComponent<eng::RectTransform>()->stretch(-4);
  t.mark = mark->addComponent<eng::Image>();
  t.mark->raycastTarget = false;
  // Covers the middle of the mark. The mark reaches 4 beyond the tile and the plate stops 4 inside
  // it, so a band 8 wide stays visible as the frame.
  eng::GameObject* inner = ui::box(e, &g->transform(), "plate", {0.5f, 0.5f}, {0, 0}, size, {0.2f, 0.18f, 0.17f, 1});
  inner->getComponent<eng::RectTransform>()->stretch(4);
  inner->getComponent<eng::Image>()->raycastTarget = false;
  // Either a picture or a visible tint is enough for a swatch; with neither, the tile shows just
  // its caption. The tint applies to a picture as well.
  if (!swatch.empty() || swatchTint.a > 0) {
    eng::GameObject* sw = e.createObject("swatch", &g->transform());
    // It ends above the caption's line (which is 7 to 35 up from the tile's foot).
    sw->addComponent<eng::RectTransform>()->place({0.5f, 1}, {0, -8}, {size.x - 24, size.y - 46});
    auto* img = sw->addComponent<eng::Image>();
    img->sprite = std::string(swatch);
    img->color = swatchTint;
    img->raycastTarget = false;
  }
  // The price only selects the font size here: 18 when there is one, 20 otherwise.
  eng::Text* cap = ui::label(e, &g->transform(), "caption", caption, {0.5f, 0}, {0, 7}, {size.x - 6, 28},
                             price.empty() ? 20 : 18);
  cap->bold = true;
  eng::GameObject* lk = e.createObject("lock", &g->transform());
  lk->addComponent<eng::RectTransform>()->place({1, 1}, {-4, -4}, {34, 34});
  t.lock = lk->addComponent<eng::Image>();
  t.lock->sprite = "icon_lock";
  t.lock->raycastTarget = false;
  return t;
}

// The caption hangs in the 26 units directly below the button, outside its square, so a caller
// stacking these buttons has to leave that much extra space between them.
eng::Button* iconButton(eng::Engine& e, eng::Transform* parent, std::string name,
                        std::string_view icon, std::string_view caption, eng::Component* target,
                        std::string op, Vec2 anchor, Vec2 pos, float size) {
  eng::Button* b = ui::button(e, parent, std::move(name), "", target, std::move(op), anchor, pos,
                              {size, size}, {0, 0, 0, 0.55f});
  eng::GameObject* ic = e.createObject("icon", &b->transform());
  ic->addComponent<eng::RectTransform>()->stretch(10);
  auto* img = ic->addComponent<eng::Image>();
  img->sprite = std::string(icon);
  img->raycastTarget = false;
  if (!caption.empty()) {
    // Under the button on a dark plate of its own: the stage behind (sand, a sunlit road)
    // is too light for white letters. The plate hugs the caption (bold 20: about 12 a letter).
    constexpr int kCaptionSize = 20;
    // For a button of size 90, a caption of 5 letters gives 5 * 12 + 16 = 76, while one of 12
    // letters would give 160 and is capped at 130, the label's own width. The count is in bytes,
    // so accented letters widen the plate.
    const float wide = std::min(size + 40, 12.0f * static_cast<float>(caption.size()) + 16);
    eng::GameObject* plate = ui::box(e, &b->transform(), "captionPlate", {0.5f, 0}, {0, -26}, {wide, 26},
                                     {0, 0, 0, 0.55f});
    plate->getComponent<eng::Image>()->raycastTarget = false;
    eng::Text* t = ui::label(e, &plate->transform(), "caption", caption, {0.5f, 0.5f}, {0, 0},
                             {size + 40, 26}, kCaptionSize, Palette::text);
    t->bold = true;
  }
  return b;
}

}  // namespace scenes::menu
