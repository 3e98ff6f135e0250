// The texture levels made on upload: sizes, the chain's length and the renderer's rounding.
#include "engine/render/mipmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An image whose texel (x, y) has every channel `value(x, y)`.
template <class F>
std::vector<uint8_t> grey(int w, int h, F value) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) px[(static_cast<size_t>(y) * w + x) * 4 + k] = value(x, y);
  return px;
}

TEST(Mipmaps, EachTexelAveragesItsBlockRoundingEachRowThenTheRows) {
  struct Case {
    uint8_t a, b, c, d;  // bottom row a b, top row c d
    uint8_t expected;
  };
  // Rows first: (0+1+1)/2 = 1 and (0+0+1)/2 = 0, then (1+0+1)/2 = 1, where the plain
  // average of 1/4 would give 0.
  const Case cases[] = {{0, 1, 0, 0, 1}, {10, 20, 30, 40, 25}, {255, 255, 255, 255, 255},
                        {0, 255, 0, 255, 128}, {1, 2, 3, 4, 3}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    const uint8_t v[4] = {c.a, c.b, c.c, c.d};
    auto src = grey(2, 2, [&](int x, int y) { return v[y * 2 + x]; });
    std::vector<uint8_t> out;
    render::halveRgba(src.data(), 2, 2, out);
    ASSERT_EQ(out.size(), 4u);
    for (uint8_t ch : out) EXPECT_EQ(ch, c.expected) << int(c.a) << " " << int(c.b) << " " << int(c.c) << " " << int(c.d);
  }
}

TEST(Mipmaps, OddAndThinImagesHalveToAtLeastOneTexelWithTheEdgeClamped) {
  std::vector<uint8_t> out;
  // 3 x 1: the block of the one result texel is columns 0 and 1 of the single row.
  auto row = grey(3, 1, [](int x, int) { return static_cast<uint8_t>(x * 100); });
  render::halveRgba(row.data(), 3, 1, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 50);
  // 1 x 4 (a thin column) gives 1 x 2.
  auto col = grey(1, 4, [](int, int y) { return static_cast<uint8_t>(y * 10); });
  render::halveRgba(col.data(), 1, 4, out);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[4], 25);

  struct Size {
    int w, h, levels;
  };
  for (Size s : {Size{1, 1, 1}, Size{4, 16, 5}, Size{128, 64, 8}, Size{1024, 2048, 12}, Size{3, 5, 3}})
    EXPECT_EQ(render::mipLevelCount(s.w, s.h), s.levels) << s.w << "x" << s.h;
}

}  // namespace
