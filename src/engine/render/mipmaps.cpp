/*
 * Box-filters an RGBA8 level into the next and counts the levels down to 1 x 1; both halve with
 * integer division, so a loop over the count gets matching sizes.
 */
#include "engine/render/mipmaps.h"

#include <algorithm>

namespace render {

// `src` must not point into `out`: the resize may move that storage before it is read.
void halveRgba(const uint8_t* src, int width, int height, std::vector<uint8_t>& out) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  out.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const uint8_t* a = src + (static_cast<size_t>(y0) * width + x0) * 4;
      const uint8_t* b = src + (static_cast<size_t>(y0) * width + x1) * 4;
      const uint8_t* c = src + (static_cast<size_t>(y1) * width + x0) * 4;
      const uint8_t* d = src + (static_cast<size_t>(y1) * width + x1) * 4;
      uint8_t* o = out.data() + (static_cast<size_t>(y) * w + x) * 4;
      for (int k = 0; k < 4; ++k) {
        // Both steps round up: 0, 1, 0, 0 gives top 1, bottom 0 and result 1, though the plain
        // average is 0.25.
        const int top = (a[k] + b[k] + 1) >> 1, bottom = (c[k] + d[k] + 1) >> 1;
        o[k] = static_cast<uint8_t>((top + bottom + 1) >> 1);
      }
    }
  }
}

int mipLevelCount(int width, int height) {
  int levels = 1;
  for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
  return levels;
}

}  // namespace render
