// The HUD's triangles: how pieces are grouped into draws without changing what ends up on top,
// and the sprite atlas's cells, which must sample as the sprite's own repeating texture does.
#include "engine/render/hud_mesh.h"
#include "engine/render/hud_pass.h"
#include "engine/render/mipmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using render::HudMesh;
using render::HudVertex;

// A quad over [x0, x1] x [y0, y1] whose vertices carry `id` as their colour, so each draw's
// pieces can be told apart and put in order.
using Shortcut = HudMesh::Shortcut;

void addQuad(HudMesh& m, unsigned texture, float x0, float y0, float x1, float y1, uint32_t id,
             Shortcut shortcut = Shortcut::kNone) {
  const HudVertex v[4] = {{x0, y0, 0.5f, 0.5f, id}, {x1, y0, 0.5f, 0.5f, id},
                          {x1, y1, 0.5f, 0.5f, id}, {x0, y1, 0.5f, 0.5f, id}};
  m.addFan(texture, v, 4, shortcut);
}

// Each draw as its texture (P: plain; then m: magnified, o: opaque) and the ids of its pieces
// in drawing order, e.g. "1:ac 2:b 1m:d Po:e".
std::string drawsOf(const HudMesh& m) {
  std::string s;
  for (const HudMesh::Draw& d : m.draws()) {
    if (!s.empty()) s += ' ';
    s += d.texture == HudMesh::kPlain ? std::string("P") : std::to_string(d.texture);
    s += d.shortcut == Shortcut::kMagnified ? "m:" : d.shortcut == Shortcut::kOpaque ? "o:" : ":";
    uint32_t last = 0;
    for (int i = d.firstIndex; i < d.firstIndex + d.indexCount; ++i) {
      const uint32_t id = m.vertices()[m.indices()[static_cast<size_t>(i)]].rgba;
      if (id != last) s += static_cast<char>(id), last = id;
    }
  }
  return s;
}

TEST(HudMesh, PiecesShareADrawOnlyWhereNothingDrawnBetweenCoversThem) {
  struct Piece {
    unsigned texture;
    float x0, y0, x1, y1;
    Shortcut shortcut = Shortcut::kNone;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;  // ids a, b, c, ... in this order
    const char* draws;
  } cases[] = {
      {"apart: one draw a texture", {{1, 0, 0, 10, 10}, {2, 20, 0, 30, 10}, {1, 40, 0, 50, 10}, {2, 60, 0, 70, 10}},
       "1:ac 2:bd"},
      {"a label over its button stays over it", {{1, 0, 0, 10, 10}, {2, 0, 0, 10, 10}, {1, 2, 2, 8, 8}},
       "1:a 2:b 1:c"},
      {"edges that touch share no pixel", {{1, 0, 0, 10, 10}, {2, 10, 0, 20, 10}, {1, 20, 0, 30, 10}}, "1:ac 2:b"},
      {"the way back is blocked by any draw between",
       {{1, 0, 0, 10, 10}, {2, 100, 0, 110, 10}, {3, 0, 0, 10, 10}, {1, 100, 0, 110, 10}},
       "1:a 2:b 3:c 1:d"},
      {"plain fills draw apart from textures, together where nothing covers them between",
       {{1, 0, 0, 10, 10}, {HudMesh::kPlain, 0, 0, 10, 10}, {1, 20, 0, 30, 10}, {HudMesh::kPlain, 40, 0, 50, 10}},
       "1:ac P:bd"},
      {"a plain panel under a label stays under it",
       {{HudMesh::kPlain, 0, 0, 10, 10}, {1, 2, 2, 8, 8}, {HudMesh::kPlain, 5, 5, 20, 20}}, "P:a 1:b P:c"},
      {"magnified pieces draw apart from the filtered ones of their texture, plain fills never magnified",
       {{1, 0, 0, 10, 10, Shortcut::kMagnified}, {1, 2, 2, 8, 8}, {1, 20, 0, 30, 10, Shortcut::kMagnified},
        {HudMesh::kPlain, 40, 0, 50, 10, Shortcut::kMagnified}},
       "1m:ac 1:b P:d"},
      {"opaque plain fills draw apart from the blended ones, textured pieces never unblended",
       {{HudMesh::kPlain, 0, 0, 10, 10}, {HudMesh::kPlain, 2, 2, 8, 8, Shortcut::kOpaque},
        {HudMesh::kPlain, 20, 0, 30, 10}, {1, 40, 0, 50, 10, Shortcut::kOpaque}},
       "P:ac Po:b 1:d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudMesh m;
    uint32_t id = 'a';
    for (const Piece& p : c.pieces) addQuad(m, p.texture, p.x0, p.y0, p.x1, p.y1, id++, p.shortcut);
    m.finish();
    EXPECT_EQ(drawsOf(m), c.draws);
  }
}

TEST(HudMesh, TheArraysAreReusedNextFrame) {
  HudMesh m;
  addQuad(m, 7, 0, 0, 10, 10, 'a');
  addQuad(m, HudMesh::kPlain, 0, 0, 5, 5, 'b');
  m.finish();
  EXPECT_EQ(drawsOf(m), "7:a P:b");
  EXPECT_EQ(m.indices().size(), 12u);

  m.clear();
  addQuad(m, HudMesh::kPlain, 0, 0, 5, 5, 'c');
  m.finish();
  EXPECT_EQ(drawsOf(m), "P:c");
  EXPECT_EQ(m.vertices().size(), 4u);
  EXPECT_EQ(m.indices().size(), 6u);
}

// A sprite with a different value in every texel and channel.
std::vector<uint8_t> sprite() {
  constexpr int n = render::HudPass::kSprite;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int k = 0; k < 4; ++k)
        px[(static_cast<size_t>(y) * n + x) * 4 + k] = static_cast<uint8_t>((x * 7 + y * 13 + k * 61) ^ (x * y));
  return px;
}

TEST(HudAtlas, ACellsBorderRepeatsTheSpriteAndItsLevelsAreTheSpritesOwn) {
  using render::HudPass;
  const std::vector<uint8_t> tex = sprite();
  std::vector<uint8_t> cell;
  HudPass::padCell(tex.data(), cell);
  constexpr int n = HudPass::kSprite, g = HudPass::kGutter, c = HudPass::kCell;
  auto at = [](const std::vector<uint8_t>& img, int w, int x, int y) {
    return &img[(static_cast<size_t>(y) * w + x) * 4];
  };
  // The border is what a repeating texture shows beyond each edge, corners included.
  const std::pair<int, int> border[] = {{0, 0}, {g - 1, g + 5}, {c - 1, c - 1}, {g + 3, c - 2}, {c - 1, g}};
  for (auto [x, y] : border)
    EXPECT_EQ(0, std::memcmp(at(cell, c, x, y), at(tex, n, (x - g + n) % n, (y - g + n) % n), 4))
        << x << "," << y;
  // Level by level, the sprite's part of the cell is the sprite's own level, with a border a
  // texel wide at least, so filtering reaches what the repeating texture would give.
  std::vector<uint8_t> a = cell, b = tex, next;
  for (int level = 1, size = c, s = n; level < HudPass::kLevels; ++level) {
    render::halveRgba(a.data(), size, size, next), a.swap(next);
    render::halveRgba(b.data(), s, s, next), b.swap(next);
    size /= 2, s /= 2;
    const int off = g >> level;
    ASSERT_GE(off, 1);
    for (int y = 0; y < s; ++y)
      ASSERT_EQ(0, std::memcmp(at(a, size, off, off + y), at(b, s, 0, y), static_cast<size_t>(s) * 4))
          << "level " << level << " row " << y;
    EXPECT_EQ(0, std::memcmp(at(a, size, off - 1, off), at(b, s, s - 1, 0), 4)) << "level " << level;
  }
}

}  // namespace
