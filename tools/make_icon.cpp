// Draws the game's application icon at build time: a rider on a red sports bike, seen from the
// side, over the evening desert road. Every shape is a signed distance in icon units (0..1, y
// down), sampled 4x4 per pixel so edges are smooth at every size.
//
//   make_icon OUT.png SIZE
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Distances (negative inside).
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float ring(float x, float y, float cx, float cy, float r, float w) {
  return std::fabs(circle(x, y, cx, cy, r)) - w;
}

float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A thick line segment (capsule) from (ax, ay) to (bx, by).
float segment(float x, float y, float ax, float ay, float bx, float by, float w) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return std::hypot(px - dx * t, py - dy * t) - w;
}

// A convex polygon given counter-clockwise or clockwise; the distance is approximate outside but
// exact in sign, which is all the coverage needs.
float polygon(float x, float y, const std::vector<std::array<float, 2>>& p) {
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    float ex = p[i][0] - p[j][0], ey = p[i][1] - p[j][1];
    float wx = x - p[j][0], wy = y - p[j][1];
    float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    if (((p[i][1] > y) != (p[j][1] > y)) && (x < ex * (y - p[j][1]) / ey + p[j][0])) inside = !inside;
  }
  return inside ? -d : d;
}

// Paints one layer over the colour when the point is inside the shape.
void over(Rgba& c, float dist, Rgba paint) {
  if (dist < 0) c = mix(c, paint, paint.a);
}

Rgba sample(float x, float y) {
  Rgba c{0, 0, 0, 0};
  // The tile: sky from violet to orange, sun, dunes and the road.
  if (roundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.12f) < 0) {
    c = mix(Rgba{0.28f, 0.16f, 0.42f, 1}, Rgba{0.98f, 0.55f, 0.22f, 1}, clamp01(y / 0.62f));
    over(c, circle(x, y, 0.80f, 0.25f, 0.09f), {1.0f, 0.86f, 0.45f, 1});
    float dune = 0.60f + 0.03f * std::sin(x * 9.0f);
    if (y > dune) c = {0.86f, 0.62f, 0.36f, 1};
    if (y > 0.70f) c = {0.22f, 0.22f, 0.25f, 1};                             // road
    over(c, roundedBox(x, y, 0.5f, 0.86f, 0.42f, 0.008f, 0.004f), {0.95f, 0.85f, 0.3f, 1});
  }
  const Rgba tyre{0.08f, 0.08f, 0.09f, 1}, rim{0.75f, 0.76f, 0.8f, 1}, paint{0.86f, 0.10f, 0.12f, 1};
  const Rgba dark{0.12f, 0.12f, 0.14f, 1}, skin{0.93f, 0.74f, 0.58f, 1}, shirt{0.15f, 0.35f, 0.85f, 1};
  // Wheels.
  for (float cx : {0.27f, 0.73f}) {
    over(c, ring(x, y, cx, 0.74f, 0.105f, 0.035f), tyre);
    over(c, ring(x, y, cx, 0.74f, 0.055f, 0.012f), rim);
    over(c, circle(x, y, cx, 0.74f, 0.022f), rim);
  }
  // Frame, fork and exhaust.
  over(c, segment(x, y, 0.27f, 0.74f, 0.45f, 0.62f, 0.018f), dark);
  over(c, segment(x, y, 0.73f, 0.74f, 0.66f, 0.50f, 0.016f), rim);
  over(c, segment(x, y, 0.30f, 0.69f, 0.52f, 0.69f, 0.016f), rim);
  // Body: tank, seat and fairing.
  over(c, polygon(x, y, {{0.36f, 0.60f}, {0.44f, 0.50f}, {0.62f, 0.47f}, {0.72f, 0.53f}, {0.66f, 0.64f}, {0.42f, 0.66f}}), paint);
  over(c, polygon(x, y, {{0.22f, 0.56f}, {0.40f, 0.54f}, {0.42f, 0.60f}, {0.24f, 0.61f}}), dark);
  over(c, polygon(x, y, {{0.64f, 0.47f}, {0.70f, 0.40f}, {0.76f, 0.44f}, {0.74f, 0.53f}}), {0.55f, 0.75f, 0.95f, 0.85f});
  // Rider leaning forward: leg, body, arm, helmet.
  over(c, segment(x, y, 0.36f, 0.53f, 0.46f, 0.60f, 0.04f), {0.1f, 0.12f, 0.2f, 1});
  over(c, segment(x, y, 0.46f, 0.60f, 0.44f, 0.68f, 0.03f), {0.1f, 0.12f, 0.2f, 1});
  over(c, segment(x, y, 0.34f, 0.51f, 0.52f, 0.36f, 0.055f), shirt);
  over(c, segment(x, y, 0.50f, 0.38f, 0.64f, 0.47f, 0.022f), shirt);
  over(c, circle(x, y, 0.64f, 0.47f, 0.02f), skin);
  over(c, circle(x, y, 0.57f, 0.29f, 0.065f), {0.96f, 0.96f, 0.96f, 1});
  over(c, polygon(x, y, {{0.58f, 0.27f}, {0.635f, 0.265f}, {0.63f, 0.31f}, {0.585f, 0.31f}}), {0.1f, 0.1f, 0.12f, 1});
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "make_icon: SIZE must be 16 to 4096\n");
    return 2;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  constexpr int kSub = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          Rgba s = sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
          sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
        }
      unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float a = sum.a / (kSub * kSub);
      const float inv = sum.a > 0 ? 1.0f / sum.a : 0.0f;  // un-premultiply
      out[0] = static_cast<unsigned char>(std::lround(clamp01(sum.r * inv) * 255));
      out[1] = static_cast<unsigned char>(std::lround(clamp01(sum.g * inv) * 255));
      out[2] = static_cast<unsigned char>(std::lround(clamp01(sum.b * inv) * 255));
      out[3] = static_cast<unsigned char>(std::lround(a * 255));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[1], 0, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
