// What a camera sees of the scene, worked out before anything is drawn and without GL: the
// meshes inside the view and short of the fog's end, in the order they are drawn, each with the
// unit mesh it is drawn with. Round shapes far away are drawn with fewer sides (see
// lodSegments), so a cactus of three pixels costs a few triangles rather than hundreds.
#pragma once

#include "engine/graphics.h"
#include "engine/math.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace render {

// A world-space axis-aligned box.
struct Bounds {
  eng::Vec3 min{0, 0, 0};
  eng::Vec3 max{0, 0, 0};
  eng::Vec3 center() const { return (min + max) * 0.5f; }
  eng::Vec3 extents() const { return (max - min) * 0.5f; }
};

// World bounds of a mesh drawn with `model` (local bounds transformed, then boxed).
Bounds worldBounds(const eng::Mesh& mesh, const eng::Mat4& localToWorld);

// The six planes of a view-projection's frustum; a box is visible unless wholly outside one.
struct Frustum {
  eng::Vec4 planes[6];
  explicit Frustum(const eng::Mat4& viewProj);
  bool visible(const Bounds& b) const;
};

struct DrawItem {
  const eng::MeshRenderer* r;
  eng::Mat4 model;
  float distance;   // from the camera to the centre of its bounds
  float reach;      // from the camera to the farthest its bounds can reach
  float footprint;  // half-extents x times z of its bounds
  float thickness;  // the height of its bounds
  float top;        // the top of its bounds
  uint32_t mesh;    // the unit mesh drawn (meshKey)
};

// A layer of the ground: a wide flat surface.
bool isGround(const DrawItem& it);

// The rows of a width x height picture, counted from the bottom, in which every point of the
// level plane at height `y` lies nearer to the camera at `camPos` than `distance`: 0 when even
// the bottom corners see it farther (or not at all). What a camera sees nearer than a distance
// on a plane is convex on the screen, so a band is wholly inside once its four corners are.
int rowsNearerThan(const eng::Mat4& viewProj, const eng::Vec3& camPos, float y, float distance, int width,
                   int height);

class FramePlan {
 public:
  FramePlan();

  // Plans the picture `cam` takes of the active mesh renderers at width x height pixels:
  // opaque meshes front to back with the ground (wide flat surfaces) last and its layers from
  // the top down, so what lies on it and over it is drawn first and the depth test spares
  // shading its hidden part; transparent ones back to front.
  void build(const eng::Camera& cam, int width, int height);

  const std::vector<DrawItem>& opaque() const { return opaque_; }
  const std::vector<DrawItem>& transparent() const { return transparent_; }
  const eng::Mat4& view() const { return view_; }
  const eng::Mat4& viewProj() const { return viewProj_; }
  const eng::Vec3& camPos() const { return camPos_; }
  int culled() const { return culled_; }
  // The triangles of the planned meshes: what drawing them submits.
  int64_t triangles();
  // The triangles of one unit mesh.
  int trianglesOf(uint32_t meshKey);

 private:
  std::vector<DrawItem> opaque_, transparent_;
  eng::Mat4 view_{1.0f}, viewProj_{1.0f};
  eng::Vec3 camPos_{0, 0, 0};
  int culled_ = 0;
  std::unordered_map<uint32_t, int> triangles_;  // by mesh key
};

}  // namespace render
