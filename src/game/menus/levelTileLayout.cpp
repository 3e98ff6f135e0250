/*
 * Compares the offer's own active flag with the layout last placed and rewrites positions, sizes
 * and font only when the two differ.
 */
#include "game/menus/levelTileLayout.h"

#include "engine/game_object.h"
#include "engine/ui/ui.h"

void levelTileLayout::lateUpdate() {
  eng::GameObject* o = offer.get();
  const int want = o && o->activeSelf() ? 1 : 0;
  // shown_ starts at -1, so the first pass places a layout in either case.
  if (want == shown_) return;
  shown_ = want;
  const Place& p = want ? offered : plain;
  if (auto* c = caption.get()) c->anchoredPosition = p.caption;
  if (auto* r = ring.get()) {
    r->anchoredPosition = p.ring;
    r->sizeDelta = p.ringSize;
  }
  if (auto* n = number.get()) {
    n->anchoredPosition = p.number;
    if (auto* t = n->gameObject()->getComponent<eng::Text>()) t->fontSize = p.numberSize;
  }
}
