// A rival's health board above the rider and the HUD places it must keep clear of.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace eng {
class Camera;
class MeshRenderer;
class RectTransform;
}  // namespace eng

namespace scenes {

// The race HUD's places that nothing drawn in the world may show through: the pause button,
// the distance and speed plate and the other plates of the top row. On the HUD's root.
class hudKeepClear : public eng::Component {
 public:
  ENG_COMPONENT(hudKeepClear)
  std::vector<eng::Ref<eng::RectTransform>> places;
  void add(eng::GameObject* o);
  // Whether a screen rect (pixels, origin bottom-left) meets a shown place.
  bool overlaps(const eng::Rect& r) const;

 private:
  // The shown places' screen rects, worked out once a frame (every board asks).
  mutable std::vector<eng::Rect> shown_;
  mutable int64_t shownFrame_ = -1;
};

// A rival's health board: it turns to face the race camera, and it is not drawn where it would
// come between the player and the HUD (over a kept-clear place) or when the rival rides so
// close to the camera that the board would fill the view.
class rivalHealthBoard : public eng::Component {
 public:
  ENG_COMPONENT(rivalHealthBoard)
  eng::Vec3 halfSize{0.28f, 0.07f, 0};  // the board's face, in its own units
  // Nearer the camera than this the board would stand half a picture wide: a rival riding
  // beside the camera rather than beside the rider, or its wreck falling back past it.
  static constexpr float kNearest = 1.2f;
  // A rival riding close to the camera would raise a board a fifth of the screen wide; it is
  // drawn no wider than this share of the screen's height, a label's size, however near.
  static constexpr float kWidestShare = 0.14f;
  eng::Ref<eng::MeshRenderer> face;
  void start() override;
  void lateUpdate() override;
  // Where the board lands on cam's screen (pixels, origin bottom-left); false when any corner
  // lies nearer the camera than kNearest.
  bool screenRect(const eng::Camera& cam, eng::Rect& out) const;

 private:
  eng::Ref<hudKeepClear> hud_;
};

}  // namespace scenes
