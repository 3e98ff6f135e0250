/*
 * Shows the punch and kick widgets while attacks are open and lays them over the rider's touch
 * rectangles. Each update first settles visibility, then moves the widgets only if a rectangle or
 * the screen size has changed since the last placement.
 */
#include "game/race/attackButtons.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/ui.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/bikeRider.h"

bool attackButtons::attacksOpen() const {
  return rider && rider->takesAttacks() &&
         endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle;
}

void attackButtons::start() {
  if (!rider) rider = gameObject()->engine().findObjectOfType<bikeRider>();
  // shown_ begins as true, so this first call really hides both widgets.
  setShown(false);
}

void attackButtons::setShown(bool on) {
  if (on == shown_) return;
  shown_ = on;
  for (auto* b : {punchButton.get(), kickButton.get()})
    if (b) b->setActive(on);
}

// `guiRect` is in GUI pixels (origin top-left, y down), as the rider tests touches.
void attackButtons::place(eng::GameObject* button, const eng::Rect& guiRect) const {
  auto* rt = button ? button->getComponent<eng::RectTransform>() : nullptr;
  if (!rt) return;
  eng::RectTransform* parent = rt->parentRect();
  const eng::Rect area = parent ? parent->screenRect() : eng::Rect{};
  const float s = parent ? parent->pixelScale() : 1.0f;
  if (s <= 0) return;
  // Flips y from top-down to bottom-up: on a screen 1080 high, y 800 with height 200 gives a
  // bottom edge of 80.
  const float bottom = static_cast<float>(eng::Screen::height()) - guiRect.y - guiRect.height;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {(guiRect.x - area.x) / s, (bottom - area.y) / s};
  rt->sizeDelta = {guiRect.width / s, guiRect.height / s};
}

void attackButtons::update() {
  const bool on = attacksOpen();
  setShown(on);
  if (!on) return;
  // The rider lays its rectangles out again when the screen changes size; follow it.
  const int w = eng::Screen::width(), h = eng::Screen::height();
  // rider is non-null here because attacksOpen was true. The initial size of -1 forces the first
  // placement.
  if (rider->punchButton() == placedPunch_ && rider->kickButton() == placedKick_ &&
      w == placedW_ && h == placedH_)
    return;
  placedPunch_ = rider->punchButton();
  placedKick_ = rider->kickButton();
  placedW_ = w;
  placedH_ = h;
  place(punchButton.get(), placedPunch_);
  place(kickButton.get(), placedKick_);
}
