// Widgets the menu screens share: painted icons, counters, modal dialogs, progress bars and
// item tiles with their mark and lock.
#pragma once

#include "engine/math.h"

#include <string>
#include <string_view>

namespace eng {
class Button;
class Component;
class Engine;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace eng

namespace scenes::menu {

// Paints the menus' icon textures once per process ("icon_coin", "icon_ticket", "soundOn", ...).
void paintMenuIcons();

// A bold title in the accent colour, `width` canvas units wide.
eng::Text* heading(eng::Engine& e, eng::Transform* parent, std::string_view text, eng::Vec2 anchor,
                   eng::Vec2 pos, int size, float width = 1000);

// A titled modal dialog: the dimming layer (switched on and off) and the box on it.
struct Dialog {
  eng::GameObject* layer;
  eng::GameObject* box;
};
Dialog dialog(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view heading,
              eng::Vec2 size);
// A line (or a few) of body text in a dialog box.
eng::Text* bodyText(eng::Engine& e, eng::GameObject* box, std::string_view text, eng::Vec2 pos,
                    eng::Vec2 size, int fontSize = 24);

// An icon and a number on a dark pill, e.g. the cash counter.
eng::Text* counter(eng::Engine& e, eng::Transform* parent, std::string name, std::string_view icon,
                   eng::Vec2 anchor, eng::Vec2 pos, float width = 190);

// A progress bar with a percentage text above it; returns the fill image.
struct Progress {
  eng::Image* fill;
  eng::Text* percent;
};
Progress progressBar(eng::Engine& e, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size);

// A square item tile: a button named `item` with a swatch or caption, its selection mark (the
// first child image) and a lock over it.
struct Tile {
  eng::Button* button;
  eng::Image* mark;
  eng::Image* lock;
};
Tile itemTile(eng::Engine& e, eng::Transform* parent, std::string item, std::string_view caption,
              std::string_view swatch, eng::Color swatchTint, eng::Vec2 pos, eng::Vec2 size,
              std::string_view price);

// An icon button: a round plate with a painted icon and a caption under it.
eng::Button* iconButton(eng::Engine& e, eng::Transform* parent, std::string name,
                        std::string_view icon, std::string_view caption, eng::Component* target,
                        std::string op, eng::Vec2 anchor, eng::Vec2 pos, float size = 86);

}  // namespace scenes::menu
