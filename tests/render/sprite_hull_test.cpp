// The octagon the UI draws a sprite within: every texel that shows stays inside it, and the
// empty corners of a round sprite are left out.
#include "engine/graphics.h"
#include "engine/render/sprite_hull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using eng::Vec2;

float area(const Vec2* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return std::fabs(a) / 2;
}

// Whether the point lies in the convex polygon (either winding), with a little slack.
bool inside(const Vec2* p, int n, Vec2 q) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n];
    const float c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    if (std::fabs(c) < 1e-5f) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

eng::Texture painted(int w, int h, const std::function<bool(int, int)>& shows) {
  eng::Texture t;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shows(x, y)) t.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
  return t;
}

TEST(SpriteHull, EveryShowingTexelStaysInsideAndEmptyCornersAreLeftOut) {
  const struct {
    const char* name;
    eng::Texture tex;
    Vec2 quad[4];      // the polygon drawn before clipping (texture fractions)
    float maxShare;    // the most of the quad's area the clipped polygon may keep
  } cases[] = {
      {"disc", painted(64, 64, [](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 30; }),
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.9f},
      {"small icon off centre", painted(128, 96, [](int x, int y) { return x > 70 && x < 100 && y > 10 && y < 30; }),
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2f},
      {"diamond", painted(40, 40, [](int x, int y) { return std::abs(x - 20) + std::abs(y - 20) < 12; }),
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.6f},
      {"opaque", painted(16, 16, [](int, int) { return true; }), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0f},
      {"disc, left half filled", painted(64, 64, [](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 30; }),
       {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}}, 0.95f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const render::SpriteHull hull = render::hullOf(c.tex);
    ASSERT_FALSE(hull.empty);
    Vec2 pts[24];
    std::copy(std::begin(c.quad), std::end(c.quad), pts);
    const int n = render::clipToHull(hull, c.tex.width, c.tex.height, 0, pts, 4);
    ASSERT_GE(n, 3);
    EXPECT_LE(area(pts, n), area(c.quad, 4) * c.maxShare + 1e-5f);
    // Every corner of every showing texel that the unclipped quad covered is still covered.
    const float w = static_cast<float>(c.tex.width), h = static_cast<float>(c.tex.height);
    for (int y = 0; y < c.tex.height; ++y)
      for (int x = 0; x < c.tex.width; ++x) {
        if (c.tex.pixels[(static_cast<size_t>(y) * c.tex.width + x) * 4 + 3] == 0) continue;
        for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
          const Vec2 q{(static_cast<float>(x) + corner.x) / w, (static_cast<float>(y) + corner.y) / h};
          if (inside(c.quad, 4, q)) {
            ASSERT_TRUE(inside(pts, n, q)) << x << "," << y;
          }
        }
      }
  }
}

TEST(SpriteHull, TheMarginGrowsThePolygonAndNothingShowingLeavesNothing) {
  const eng::Texture dot = painted(32, 32, [](int x, int y) { return x >= 15 && x <= 16 && y >= 15 && y <= 16; });
  const render::SpriteHull hull = render::hullOf(dot);
  Vec2 tight[24] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, grown[24] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int nt = render::clipToHull(hull, 32, 32, 0, tight, 4);
  const int ng = render::clipToHull(hull, 32, 32, 4, grown, 4);
  ASSERT_GE(nt, 3);
  ASSERT_GE(ng, 3);
  EXPECT_GT(area(grown, ng), area(tight, nt) * 4);
  // A margin wider than the texture keeps the whole quad.
  Vec2 all[24] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int na = render::clipToHull(hull, 32, 32, 40, all, 4);
  EXPECT_NEAR(area(all, na), 1.0f, 1e-5f);

  const eng::Texture clear = painted(8, 8, [](int, int) { return false; });
  Vec2 none[24] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_TRUE(render::hullOf(clear).empty);
  EXPECT_LT(render::clipToHull(render::hullOf(clear), 8, 8, 2, none, 4), 3);
}

}  // namespace
