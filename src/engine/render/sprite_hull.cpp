/*
 * Bounds the visible texels of a texture with an octagon, then cuts polygons down to it so that
 * less transparent area is drawn. hullOf() scans the alpha once for the limits of x, y, x + y and
 * x - y; clipToHull() turns those eight limits into half planes and clips against them in turn.
 */
#include "engine/render/sprite_hull.h"

#include <algorithm>
#include <cmath>

namespace render {

SpriteHull hullOf(const eng::Texture& t) {
  SpriteHull h;
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4) return h;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minS = 1e9f, maxS = -1e9f, minD = 1e9f,
        maxD = -1e9f;
  for (int y = 0; y < t.height; ++y) {
    const uint8_t* row = t.pixels.data() + static_cast<size_t>(y) * t.width * 4;
    for (int x = 0; x < t.width; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
      minX = std::min(minX, fx);
      maxX = std::max(maxX, fx + 1);
      minY = std::min(minY, fy);
      maxY = std::max(maxY, fy + 1);
      // A texel covers a whole square, so the diagonal limits use its outer corners: texel (3, 1)
      // gives sums 4 to 6 and differences 1 to 3.
      minS = std::min(minS, fx + fy);
      maxS = std::max(maxS, fx + fy + 2);
      minD = std::min(minD, fx - fy - 1);
      maxD = std::max(maxD, fx - fy + 1);
    }
  }
  if (minX > maxX) return h;
  return {false, minX, maxX, minY, maxY, minS, maxS, minD, maxD};
}

namespace {

// Keeps the part of the convex polygon where a.x * p.x + a.y * p.y <= c.
int clipHalfPlane(eng::Vec2 a, float c, const eng::Vec2* in, int n, eng::Vec2* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const eng::Vec2 p = in[i], q = in[(i + 1) % n];
    const float dp = a.x * p.x + a.y * p.y - c, dq = a.x * q.x + a.y * q.y - c;
    if (dp <= 0) out[m++] = p;
    // dp and dq have opposite signs here, so -1 and 3 cut the edge a quarter of the way along. A
    // corner exactly on the line is kept above and not added twice.
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out[m++] = p + (q - p) * (dp / (dp - dq));
  }
  return m;
}

}  // namespace

int clipToHull(const SpriteHull& h, int width, int height, float margin, eng::Vec2* pts, int n) {
  if (h.empty || width <= 0 || height <= 0) return 0;
  const auto w = static_cast<float>(width), hh = static_cast<float>(height);
  // In texels, where the diagonals are at 45 degrees.
  eng::Vec2 a[24], b[24];
  // Each plane adds at most one corner to a convex polygon, so n may be up to 16 here, and pts
  // needs room for n + 8.
  for (int i = 0; i < n; ++i) a[i] = {pts[i].x * w, pts[i].y * hh};
  // The diagonal normals have length sqrt(2), so the limit moves by that much more to give the
  // same distance.
  const float md = margin * std::sqrt(2.0f);
  const struct {
    eng::Vec2 normal;
    float c;
  } planes[] = {
      {{-1, 0}, -(h.minX - margin)}, {{1, 0}, h.maxX + margin},  {{0, -1}, -(h.minY - margin)},
      {{0, 1}, h.maxY + margin},     {{-1, -1}, -(h.minS - md)}, {{1, 1}, h.maxS + md},
      {{-1, 1}, -(h.minD - md)},     {{1, -1}, h.maxD + md},
  };
  eng::Vec2* cur = a;
  eng::Vec2* next = b;
  int m = n;
  for (const auto& p : planes) {
    m = clipHalfPlane(p.normal, p.c, cur, m, next);
    std::swap(cur, next);
    if (m < 3) return 0;
  }
  for (int i = 0; i < m; ++i) pts[i] = {cur[i].x / w, cur[i].y / hh};
  return m;
}

}  // namespace render
