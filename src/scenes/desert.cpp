// The race scene "desert": one scene for all sixteen levels. Each part builds its own objects;
// the race components read the stored level when they start and set up that level's content.
#include "scenes/desert_parts.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/inspector.h"
#include "game/cameras/PhycamViews.h"
#include "game/rider/startAnimation.h"

namespace scenes {

void buildDesert(eng::Engine& e) {
  // Every race starts from the same shared state, whichever way the race before it ended.
  eng::Inspector::resetRace();
  eng::Engine::BuildScope scope(e);
  buildDesertRoadAndPlayer(e);
  buildDesertTrack(e);
  buildDesertTraffic(e);
  buildDesertPickups(e);
  buildDesertRivals(e);
  buildLevelEnemies(e);
  buildRaceInterface(e);
  buildWeaponHud(e);
  buildCameraHud(e);

  // The race's on-screen controls and its supply panels have keys of their own: the arrow keys
  // that steer, and Enter in a panel, never reach them through the keys' focus.
  for (const char* name : {"gamePlayPanel", "weaponCanvas", "supplyCanvas"})
    if (eng::GameObject* g = e.findIncludingInactive(name)) {
      std::vector<eng::Button*> buttons;
      g->getComponentsInChildren(buttons, true);
      for (eng::Button* b : buttons) b->navigable = false;
    }

  // The HUD's health bar is hidden during the opening camera move and in the side views.
  if (eng::GameObject* bar = e.findIncludingInactive("healthBar")) {
    if (eng::GameObject* a = e.findIncludingInactive("AnimationCamera"))
      if (auto* s = a->getComponent<startAnimation>()) s->healthbar = bar;
    if (eng::GameObject* c = e.findIncludingInactive("Main Camera"))
      if (auto* v = c->getComponent<PhycamViews>()) v->healthBar = bar;
  }
}

}  // namespace scenes
