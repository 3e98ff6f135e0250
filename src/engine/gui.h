// The immediate-mode GUI pass: components call Gui::label / Gui::drawTexture from onGui(), and
// the renderer draws the recorded commands after the pass. The list is cleared at the start of
// each pass, so it always holds what the last pass asked for.
//
// GUI rects are in pixels with the origin at the TOP left and y going down (unlike touches
// and the UI canvases).
#pragma once

#include "engine/engine.h"
#include "engine/math.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class GuiAlign : uint8_t { UpperLeft, UpperCenter, MiddleCenter, MiddleLeft, LowerCenter };

struct GuiCommand {
  enum class Kind : uint8_t { Label, Texture } kind = Kind::Label;
  Rect rect;              // GUI pixels, origin top-left
  std::string text;       // label text, or the texture's name
  int fontSize = 14;      // px
  Color color = Color::white();
  GuiAlign align = GuiAlign::UpperLeft;
};

class Gui {
 public:
  static void label(const Rect& r, std::string_view text, int fontSize = 14,
                    Color color = Color::white(), GuiAlign align = GuiAlign::UpperLeft);
  // Draws a texture from Resources stretched over the rect, tinted by color; a name with no
  // texture draws a plain rect of the colour.
  static void drawTexture(const Rect& r, std::string_view textureName, Color color = Color::white());

  // What the last GUI pass drew, in call order.
  static std::span<const GuiCommand> commands() { return {cmds_.data(), count_}; }
  // Drops the recorded commands; storage is kept, so steady frames allocate nothing.
  static void clear() { count_ = 0; }
  // Makes `n` command slots (each with room for a short text) ahead, so the first frames that
  // draw allocate nothing either.
  static void makeRoom(size_t n);

 private:
  static GuiCommand& next();
  static inline std::vector<GuiCommand> cmds_;
  static inline size_t count_ = 0;
};

// Clears the command list at the start of every GUI pass.
class GuiSystem : public EngineSystem {
 public:
  GuiSystem() { Gui::makeRoom(16); }
  static GuiSystem& of(Engine& e);
  void beforeGui() override { Gui::clear(); }
};

// Adds the engine's media systems: UI events, animation and effects, audio, the GUI pass.
void registerMediaSystems(Engine& e);

}  // namespace eng
