// The painted icons and what a texture stores of a colour. The icon painter visits only the
// pixels each shape can reach and writes bytes itself; it must give the very bytes of painting
// every pixel over every shape and storing each colour with lround, as the game's art always
// was: the reference below is that plain painter.
#include "engine/graphics.h"
#include "scenes/ui_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using scenes::ui::IconShape;

uint8_t lroundByte(float v) { return static_cast<uint8_t>(std::lround(eng::clamp01(v) * 255.0f)); }

// Every pixel over every shape, in order, with the pixel's colour stored by lround.
std::vector<uint8_t> referencePaint(int size, const std::vector<IconShape>& shapes, eng::Color outline,
                                    float outlinePx) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  const float n = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const eng::Vec2 p{x + 0.5f, y + 0.5f};
      eng::Color c{0, 0, 0, 0};
      for (const IconShape& s : shapes) {
        const eng::Rect box{s.box.x * n, s.box.y * n, s.box.width * n, s.box.height * n};
        const float reach = outlinePx + 0.5f;
        if (s.radius >= 0 && (p.x < box.x - reach || p.x > box.xMax() + reach || p.y < box.y - reach ||
                              p.y > box.yMax() + reach))
          continue;
        const eng::Vec2 m = box.center();
        const float r = s.radius * n;
        const float hx = box.width * 0.5f - r, hy = box.height * 0.5f - r;
        const float qx = std::fabs(p.x - m.x) - hx, qy = std::fabs(p.y - m.y) - hy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
        const float outer = std::clamp(0.5f - (d - outlinePx), 0.0f, 1.0f);
        if (outer <= 0) continue;
        const float inner = std::clamp(0.5f - d, 0.0f, 1.0f);
        const eng::Color ink{outline.r + (s.fill.r - outline.r) * inner, outline.g + (s.fill.g - outline.g) * inner,
                             outline.b + (s.fill.b - outline.b) * inner, 1};
        const float alpha = outer * (outline.a + (s.fill.a - outline.a) * inner);
        const float a = alpha + c.a * (1 - alpha);
        if (a <= 0) {
          c = {0, 0, 0, 0};
          continue;
        }
        auto mix = [&](float t, float u) { return (t * alpha + u * c.a * (1 - alpha)) / a; };
        c = {mix(ink.r, c.r), mix(ink.g, c.g), mix(ink.b, c.b), a};
      }
      uint8_t* o = &px[(static_cast<size_t>(y) * size + x) * 4];
      o[0] = lroundByte(c.r), o[1] = lroundByte(c.g), o[2] = lroundByte(c.b), o[3] = lroundByte(c.a);
    }
  return px;
}

// A table of the shapes that find the edges of the visiting: shapes over the image's borders
// and wholly off it, translucent ones over each other (order matters), a negative radius (no
// bound can be drawn round it), no outline and a thick one, sizes of one pixel and odd ones.
TEST(IconArt, PaintsTheBytesOfPaintingEveryPixelOverEveryShape) {
  constexpr eng::Color ink{0.08f, 0.07f, 0.06f, 1}, red{0.82f, 0.2f, 0.14f, 1}, glass{0.75f, 0.88f, 1, 0.5f},
      shade{0, 0, 0, 0.42f}, white{1, 1, 1, 0.85f};
  struct Case {
    const char* what;
    int size;
    std::vector<IconShape> shapes;
    eng::Color outline;
    float outlinePx;
  };
  const std::vector<Case> cases = {
      {"a hand of overlapping boxes",
       128,
       {{{0.32f, 0.04f, 0.38f, 0.22f}, 0.04f, red},
        {{0.22f, 0.18f, 0.58f, 0.44f}, 0.12f, {0.96f, 0.76f, 0.58f, 1}},
        {{0.20f, 0.50f, 0.155f, 0.34f}, 0.075f, {1, 0.84f, 0.68f, 1}},
        {{0.14f, 0.34f, 0.46f, 0.18f}, 0.09f, {0.9f, 0.68f, 0.5f, 1}}},
       ink,
       4},
      {"translucent glass over translucent shade", 96,
       {{{0.1f, 0.1f, 0.6f, 0.6f}, 0.3f, shade}, {{0.3f, 0.3f, 0.6f, 0.6f}, 0.1f, glass}}, white, 3},
      {"shapes over every border and one wholly off the image", 64,
       {{{-0.2f, 0.4f, 0.5f, 0.2f}, 0.05f, red},
        {{0.8f, -0.1f, 0.4f, 0.3f}, 0.1f, glass},
        {{0.3f, 0.9f, 0.3f, 0.4f}, 0.02f, shade},
        {{1.3f, 1.3f, 0.2f, 0.2f}, 0.05f, red},
        {{-0.01f, -0.01f, 1.02f, 1.02f}, 0.5f, {1, 1, 1, 0.3f}}},
       ink, 2},
      {"a negative radius is painted everywhere", 48,
       {{{0.2f, 0.2f, 0.3f, 0.3f}, -0.05f, red}, {{0.5f, 0.5f, 0.2f, 0.2f}, 0.1f, glass}}, ink, 2},
      {"no outline, a disc and a ring", 256,
       {{{0.01f, 0.01f, 0.98f, 0.98f}, 0.49f, {0.96f, 0.52f, 0.1f, 1}},
        {{0.13f, 0.13f, 0.74f, 0.74f}, 0.37f, {0.1f, 0.08f, 0.07f, 1}}},
       {0.96f, 0.52f, 0.1f, 1}, 0},
      {"a thick outline reaching past the image", 37, {{{0.4f, 0.4f, 0.2f, 0.2f}, 0.05f, red}}, ink, 30},
      {"a sliver thinner than a pixel", 33, {{{0.5f, 0.1f, 0.004f, 0.8f}, 0.002f, red}}, white, 0.7f},
      {"one pixel", 1, {{{0, 0, 1, 1}, 0.2f, glass}}, ink, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const eng::Texture* t =
        scenes::ui::paintIcon("iconArtTest" + std::to_string(i), c.size, c.shapes, c.outline, c.outlinePx);
    ASSERT_NE(t, nullptr) << c.what;
    ASSERT_EQ(t->width, c.size) << c.what;
    const std::vector<uint8_t> want = referencePaint(c.size, c.shapes, c.outline, c.outlinePx);
    ASSERT_EQ(t->pixels.size(), want.size()) << c.what;
    size_t differ = 0, first = want.size();
    for (size_t k = 0; k < want.size(); ++k)
      if (t->pixels[k] != want[k]) differ += 1, first = std::min(first, k);
    EXPECT_EQ(differ, 0u) << c.what << ": first at pixel " << first / 4 << " channel " << first % 4;
  }
}

TEST(IconArt, RepaintingATextureShowsTheNewPictureAndTellsTheRenderer) {
  const IconShape red{{0.1f, 0.1f, 0.8f, 0.8f}, 0.1f, {1, 0, 0, 1}}, blue{{0.1f, 0.1f, 0.8f, 0.8f}, 0.1f, {0, 0, 1, 1}};
  const eng::Texture* t = scenes::ui::paintIcon("iconArtRepaint", 32, {&red, 1}, {0, 0, 0, 1}, 1);
  const uint32_t painted = t->version;
  const size_t middle = (16 * 32 + 16) * 4;
  EXPECT_EQ(t->pixels[middle], 255);
  t = scenes::ui::paintIcon("iconArtRepaint", 32, {&blue, 1}, {0, 0, 0, 1}, 1);
  EXPECT_NE(t->version, painted);
  EXPECT_EQ(t->pixels[middle], 0);
  EXPECT_EQ(t->pixels[middle + 2], 255);
  EXPECT_EQ(t->pixels, referencePaint(32, {blue}, {0, 0, 0, 1}, 1));
}

// Stored as lround stores it, at and around every half step (where a quicker rounding goes
// wrong first), and for what lies outside 0..1.
TEST(IconArt, AColourIsStoredAsLroundStoresIt) {
  std::vector<float> values = {0, 1, 0.5f, -0.25f, 1.5f, std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::nextafter(0.5f, 0.0f) / 255.0f};
  for (int k = 0; k <= 255; ++k) {
    float up = (static_cast<float>(k) + 0.5f) / 255.0f, down = up;
    for (int i = 0; i < 64; ++i) {
      values.push_back(up), values.push_back(down);
      up = std::nextafter(up, 2.0f), down = std::nextafter(down, -1.0f);
    }
  }
  for (float v : values) EXPECT_EQ(eng::colourByte(v), lroundByte(v)) << v;
  EXPECT_EQ(eng::colourByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
