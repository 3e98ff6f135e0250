/*
 * Passes key presses to the race camera's view switcher and moves the cockpit needle with the
 * device's tilt.
 */
#include "game/cameras/cameraKeys.h"

#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/blastEffects.h"

#include <algorithm>

void cameraKeys::update() {
  PhycamViews* v = views ? views : PhycamViews::instance;
  if (!v) return;
  // In the development mode the key is the laser pointer's.
  if (eng::Input::keyDown(kSlowMotionKey) && !LaserScript::developmentMode) {
    eng::GameObject* b = slowMotionButton.get();
    if (b && b->activeInHierarchy()) v->SlowMotion();
  }
  if (eng::Input::keyDown(kCockpitKey)) v->toggleCockpitView();
}

void cockpitTilt::update() {
  eng::GameObject* n = needle.get();
  if (!n) return;
  auto* r = n->getComponent<eng::RectTransform>();
  if (!r) return;
  // Tilt is clamped to -1..1, so with travel 0.45 the anchor stays between 0.05 and 0.95 of the
  // parent's width.
  const float x = 0.5f + std::clamp(eng::Input::acceleration().x, -1.0f, 1.0f) * travel;
  r->setAnchors({x, 0.5f}, {x, 0.5f});
}
