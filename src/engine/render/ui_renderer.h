// Lays out the engine's UI canvases (images with fill, texts, slider and button parts) and the
// immediate-mode GUI pass as the HUD's triangles (a HudMesh, drawn by the HudPass). Texts are
// laid out with Dear ImGui's fonts: it needs a live ImGui context whose frame has begun; fonts
// are loaded into its atlas by loadFonts().
#pragma once

#include "engine/math.h"
#include "engine/render/hud_mesh.h"
#include "engine/render/hud_pass.h"
#include "engine/render/sprite_hull.h"

#include <memory>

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

  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Lays out every canvas widget and then the GUI pass's commands into `out` (cleared first,
  // finished at the end), for a screen of width x height pixels. Sprites are sampled where
  // `sprites` keeps them (their own textures from `textures` otherwise); without `sprites`
  // images are drawn as plain fills.
  void draw(eng::Engine& e, HudMesh& out, HudPass* sprites, SceneRenderer& textures, int width, int height);

  ImFont* overlayFont() const { return overlay_; }

 private:
  ImFont* font(bool bold, float pixels) const;
  void drawImage(const eng::Image& img, const eng::Rect& r, float rotation, eng::Vec2 pivot, int height);
  void drawText(const std::string& text, bool bold, float pixels, eng::Color c,
                const eng::Rect& topLeftRect, int align /* 0..8, row-major from upper left */);
  // Copies what Dear ImGui drew into scratch_ into the mesh as one piece.
  void takeScratch();
  HudPass::Sprite spriteFor(const eng::Texture* t);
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
  // This frame's target and sources, set by draw().
  HudMesh* out_ = nullptr;
  HudPass* pass_ = nullptr;
  SceneRenderer* textures_ = nullptr;
  unsigned fontTexture_ = 0;
  int width_ = 0, height_ = 0;
  std::unique_ptr<ImDrawList> scratch_;  // what Dear ImGui lays out (glyphs, outlines)
  std::vector<uint32_t> scratchIndices_;
};

}  // namespace render
