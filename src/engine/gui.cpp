/*
 * Records the GUI pass's draws into a reused slot array: count_ marks the live part, and slots
 * beyond it keep their strings' storage for later passes.
 */
#include "engine/gui.h"

namespace eng {

GuiCommand& Gui::next() {
  if (count_ == cmds_.size()) cmds_.emplace_back();
  // A reused slot still holds an older command, so callers must set every field.
  return cmds_[count_++];
}

void Gui::makeRoom(size_t n) {
  while (cmds_.size() < n) cmds_.emplace_back().text.reserve(31);
}

void Gui::label(const Rect& r, std::string_view text, int fontSize, Color color, GuiAlign align) {
  GuiCommand& c = next();
  c.kind = GuiCommand::Kind::Label;
  c.rect = r;
  c.text.assign(text.data(), text.size());  // reuses the slot's storage
  c.fontSize = fontSize;
  c.color = color;
  c.align = align;
}

void Gui::drawTexture(const Rect& r, std::string_view textureName, Color color) {
  GuiCommand& c = next();
  c.kind = GuiCommand::Kind::Texture;
  c.rect = r;
  c.text.assign(textureName.data(), textureName.size());
  c.fontSize = 0;
  c.color = color;
  c.align = GuiAlign::UpperLeft;
}

}  // namespace eng
