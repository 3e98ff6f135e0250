// Small builders for interface widgets, shared by the scene builders: panels, labels, buttons
// and sliders on a canvas laid out in canvas units (reference 1280 x 720, landscape).
#pragma once

#include "engine/math.h"

#include <span>
#include <string>
#include <string_view>

namespace eng {
class Button;
class Component;
class Engine;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
struct Texture;
}  // namespace eng

namespace scenes::ui {

// The reference size every canvas is laid out in.
inline constexpr eng::Vec2 kReference{1280, 720};

struct Palette {
  static constexpr eng::Color dim{0, 0, 0, 0.55f};
  // Under a panel that opens over another panel: what is below all but disappears.
  static constexpr eng::Color dimOver{0, 0, 0, 0.88f};
  static constexpr eng::Color panel{0.12f, 0.1f, 0.09f, 1};
  static constexpr eng::Color accent{0.95f, 0.55f, 0.1f, 1};
  // Deep enough that white captions still read on the lighter shade a button takes under the
  // keys' focus or the mouse (20% nearer white).
  static constexpr eng::Color button{0.75f, 0.35f, 0.05f, 1};
  static constexpr eng::Color buttonAlt{0.3f, 0.32f, 0.36f, 1};
  static constexpr eng::Color good{0.15f, 0.52f, 0.24f, 1};
  static constexpr eng::Color text{1, 1, 1, 1};
  static constexpr eng::Color muted{0.8f, 0.78f, 0.72f, 1};
};

// A root object with a canvas scaled from the reference resolution.
eng::GameObject* canvas(eng::Engine& e, std::string name, int sortOrder = 0);
// A full-screen dimming layer that swallows touches (for modal panels); starts hidden when
// `visible` is false.
eng::GameObject* modal(eng::Engine& e, eng::Transform* parent, std::string name, bool visible = false,
                       eng::Color dim = Palette::dim);
// A filled box of `size` anchored at `anchor` (fractions of the parent), offset by `pos`.
eng::GameObject* box(eng::Engine& e, eng::Transform* parent, std::string name, eng::Vec2 anchor,
                     eng::Vec2 pos, eng::Vec2 size, eng::Color color = Palette::panel);
// An empty group that fills its parent (for switching a set of widgets together).
eng::GameObject* group(eng::Engine& e, eng::Transform* parent, std::string name);
eng::Text* label(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view text,
                 eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, int fontSize = 28,
                 eng::Color color = Palette::text);
// A button whose click calls `op` on `target` (nothing bound when target is null).
eng::Button* button(eng::Engine& e, eng::Transform* parent, std::string name,
                    std::string_view caption, eng::Component* target, std::string op,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                    eng::Color color = Palette::button, int fontSize = 28);
// A count on a dark badge at a button's corner (charges left, shields left): white on near
// black, legible over any button colour. Returns the count's text.
eng::Text* countBadge(eng::Engine& e, eng::Transform* button, std::string name, eng::Vec2 anchor,
                      eng::Vec2 pos, float size = 52, int fontSize = 28);
// A horizontal slider with a fill bar; not interactable unless `interactive`.
eng::Slider* slider(eng::Engine& e, eng::Transform* parent, std::string name, eng::Vec2 anchor,
                    eng::Vec2 pos, eng::Vec2 size, float minValue, float maxValue, float value,
                    eng::Color fill = Palette::good, bool interactive = false);

// One piece of a painted icon: a rounded box in fractions of the icon (origin bottom-left, y
// up); a square box with radius half its side is a disc.
struct IconShape {
  eng::Rect box;
  float radius;
  eng::Color fill;
};
// Paints `shapes` in order (later ones over earlier ones), each with an outline of
// `outlinePx` pixels around it, into the texture `name` (size x size, transparent background,
// anti-aliased edges) and returns it; an existing texture of that name is repainted.
eng::Texture* paintIcon(std::string name, int size, std::span<const IconShape> shapes,
                        eng::Color outline, float outlinePx);
// An image showing the texture `sprite`, tinted by `tint`, that takes no touches.
eng::Image* picture(eng::Engine& e, eng::Transform* parent, std::string name,
                    std::string_view sprite, eng::Color tint = Palette::text);

}  // namespace scenes::ui
