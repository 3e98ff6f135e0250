// Draws the engine's UI canvases (images with fill, texts, slider and button parts) and the
// immediate-mode GUI pass through Dear ImGui draw lists. Needs a live ImGui context whose frame
// has begun; fonts are loaded into its atlas by loadFonts().
#pragma once

#include "engine/math.h"
#include "engine/render/sprite_hull.h"

#include <string>
#include <unordered_map>

struct ImFont;
struct ImDrawList;

namespace eng {
class Engine;
class Image;
class Text;
struct Texture;
}  // namespace eng

namespace render {

class SceneRenderer;

class UiRenderer {
 public:
  // Adds the DejaVu fonts to the ImGui atlas (call before the atlas is built). False when
  // the font files are missing; ImGui's built-in font is used then.
  bool loadFonts(const std::string& fontDir);

  // Draws every canvas widget and then the GUI pass's commands into `dl`, for a screen of
  // width x height pixels. Textures come from `textures`.
  void draw(eng::Engine& e, ImDrawList* dl, SceneRenderer& textures, int width, int height);

  ImFont* overlayFont() const { return overlay_; }

 private:
  ImFont* font(bool bold, float pixels) const;
  void drawImage(ImDrawList* dl, const eng::Image& img, const eng::Rect& r, float rotation,
                 eng::Vec2 pivot, SceneRenderer& textures, int height);
  void drawText(ImDrawList* dl, const std::string& text, bool bold, float pixels, eng::Color c,
                const eng::Rect& topLeftRect, int align /* 0..8, row-major from upper left */);
  eng::Texture* spriteOf(const eng::Image& img);
  const SpriteHull& hullFor(const eng::Texture& t);

  ImFont* regular_[2] = {nullptr, nullptr};  // small and large atlas sizes
  ImFont* bold_[2] = {nullptr, nullptr};
  ImFont* overlay_ = nullptr;
  struct SpriteCache {
    std::string name;
    eng::Texture* texture = nullptr;
  };
  std::unordered_map<const eng::Image*, SpriteCache> sprites_;
  struct HullCache {
    uint32_t version = 0;
    int width = 0, height = 0;
    SpriteHull hull;
  };
  std::unordered_map<const eng::Texture*, HullCache> hulls_;  // where each sprite's picture lies
  int64_t spritesForLoad_ = -1;
};

}  // namespace render
