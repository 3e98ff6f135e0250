// Draws the HUD's triangles (a HudMesh) over the frame in a handful of draws from one vertex
// buffer (plain fills with a program that reads no texture), and keeps the HUD's sprites in one
// atlas texture so the pieces drawn with them can share a draw. Needs a current OpenGL 3.3 core
// (or GLES 3.0) context.
//
// The atlas keeps each 128x128 sprite in a cell of its own with a 32-texel border copied from
// the sprite's opposite edges and a mip chain made cell by cell, so sampling it (filtered,
// mipmapped, at the sizes the HUD draws) gives what sampling the sprite's own repeating texture
// gives: the picture stays as it was. Sprites of other sizes are drawn from their own texture.
// Pieces that magnify the atlas everywhere read it through a sampler of its base level alone,
// which is all a magnified texture reads, without choosing among mip levels per pixel block;
// plain fills of full alpha are written without blending.
#pragma once

#include "engine/render/hud_mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {
struct Texture;
}

namespace render {

class SceneRenderer;

class HudPass {
 public:
  HudPass() = default;
  ~HudPass();
  HudPass(const HudPass&) = delete;
  HudPass& operator=(const HudPass&) = delete;

  bool init(bool gles);  // false (with a log line) when GL refuses the program
  void shutdown();

  // Where a sprite is sampled: the GL texture, and where its 0..1 texture fractions lie in it.
  struct Sprite {
    unsigned texture = 0;
    float u0 = 0, v0 = 0, du = 1, dv = 1;
  };
  // The sprite's place in the atlas (uploaded, or again when its version changed), or its own
  // texture from `textures` when it does not fit; texture 0 when it cannot be drawn.
  Sprite sprite(const eng::Texture* t, SceneRenderer& textures);
  // The atlas's cells belong to the textures of one scene.
  void forgetSprites();

  // Draws `mesh` (finished) over the bound framebuffer of width x height pixels.
  void draw(const HudMesh& mesh, int width, int height);
  int drawCalls() const { return drawCalls_; }

  static constexpr int kSprite = 128, kGutter = 32, kCell = kSprite + 2 * kGutter, kGrid = 4;
  static constexpr int kAtlas = kCell * kGrid;
  // Levels 0..5: down to 4x4 texels a sprite, where the border is still a texel wide.
  static constexpr int kLevels = 6;
  // The sprite's cell with its border, and the cell's smaller levels (tested without GL).
  static void padCell(const uint8_t* sprite, std::vector<uint8_t>& cell);

 private:
  struct Cell {
    const eng::Texture* texture = nullptr;
    uint32_t version = 0;
  };
  void upload(int cell, const eng::Texture& t);

  unsigned program_ = 0, plainProgram_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, atlas_ = 0;
  unsigned magnified_ = 0;  // a sampler of the atlas's base level alone
  int uProj_ = -1, uTex_ = -1, uPlainProj_ = -1;
  size_t vboBytes_ = 0, eboBytes_ = 0;
  std::array<Cell, kGrid * kGrid> cells_{};
  std::vector<uint8_t> level_[2];
  int drawCalls_ = 0;
};

}  // namespace render
