// The HUD's triangles for one frame, gathered into one vertex array and grouped into as few
// draws as the picture allows. Each piece (an image, a line of text, a frame round a button)
// is added with the texture it samples; a piece joins an earlier draw of its texture when it
// overlaps nothing drawn after that draw, so moving it there leaves every pixel as it was.
// On a software renderer each draw costs state changes and setup on the main thread; the HUD
// goes from a draw per texture change (about twenty) to a handful. No GL here: the grouping is
// tested on its own. The arrays are kept from frame to frame, so a steady frame allocates
// nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// Laid out as Dear ImGui's vertices, so its text can be copied in as it is.
struct HudVertex {
  float x = 0, y = 0;  // in pixels from the top left
  float u = 0, v = 0;
  uint32_t rgba = 0;   // 8 bits a channel, red in the low byte
};

class HudMesh {
 public:
  // A plain fill: its vertices' colour alone, in draws of its own that sample no texture (on a
  // software renderer a filtered texture read is most of what a HUD pixel costs).
  static constexpr unsigned kPlain = ~0u;

  // A cheaper way to make a piece's pixels that gives the same pixels; pieces of one texture
  // that differ in it are drawn apart.
  enum class Shortcut : uint8_t {
    kNone,
    // The piece maps its texture at a scale of 1 or more on both screen axes: filtering never
    // reaches past the base level, so the texture is read without choosing among mip levels.
    kMagnified,
    // A plain fill of full alpha: written without blending, which leaves the same pixel.
    kOpaque,
  };

  struct Draw {
    unsigned texture = 0;
    int firstIndex = 0, indexCount = 0;
    Shortcut shortcut = Shortcut::kNone;
  };

  void clear();

  // Adds a piece: `n` vertices and `indexCount` indices into them (0-based), drawn with
  // `texture` (or kPlain, whose uv is not used).
  void add(unsigned texture, const HudVertex* vertices, int n, const uint32_t* indices, int indexCount,
           Shortcut shortcut = Shortcut::kNone);
  // A convex polygon as a fan.
  void addFan(unsigned texture, const HudVertex* vertices, int n, Shortcut shortcut = Shortcut::kNone);

  // Groups the pieces into draws; vertices(), indices() and draws() are ready afterwards.
  void finish();

  const std::vector<HudVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Draw>& draws() const { return draws_; }
  bool empty() const { return pieces_.empty(); }

 private:
  struct Piece {
    int batch = 0;
    int firstIndex = 0, indexCount = 0;  // in staged_
    int firstVertex = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  struct Batch {
    unsigned texture;
    Shortcut shortcut;
  };
  int batchFor(Batch key, const Piece& p) const;

  std::vector<HudVertex> vertices_;
  std::vector<uint32_t> staged_;   // each piece's indices, in the order added
  std::vector<uint32_t> indices_;  // grouped by draw
  std::vector<Piece> pieces_;
  std::vector<Batch> batches_;
  std::vector<int> batchCount_;  // indices a batch holds, then where it starts
  std::vector<Draw> draws_;
};

}  // namespace render
