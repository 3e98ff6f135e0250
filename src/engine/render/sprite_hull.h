// Where a sprite's picture lies in its texture: the octagon round every texel that is not fully
// transparent. A round button drawn as its whole square blends its empty corners for nothing;
// on a software renderer every blended pixel counts, so the UI draws only the octagon (grown by
// what texture filtering can spread), which leaves every pixel on the screen as it was.
#pragma once

#include "engine/graphics.h"
#include "engine/math.h"

namespace render {

// Bounds in texels (texel (x, y) covers [x, x + 1] x [y, y + 1]) of the texels with alpha > 0,
// across, along and along both diagonals (s = x + y, d = x - y).
struct SpriteHull {
  bool empty = true;
  float minX = 0, maxX = 0, minY = 0, maxY = 0, minS = 0, maxS = 0, minD = 0, maxD = 0;
};

SpriteHull hullOf(const eng::Texture& t);

// Clips the convex polygon `pts` (n points in texture fractions, 0..1 from the bottom left; room
// for at least n + 8) to `hull` grown by `margin` texels. The number of points left; fewer than
// 3 when nothing of the picture is inside.
int clipToHull(const SpriteHull& hull, int width, int height, float margin, eng::Vec2* pts, int n);

}  // namespace render
