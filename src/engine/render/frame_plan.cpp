#include "engine/render/frame_plan.h"

#include "engine/game_object.h"
#include "engine/render/meshes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// A flat surface (at most this thick) this wide (half-extents x times z, square units) is a
// layer of the ground: the road, its shoulders and verges, the sand they lie on.
constexpr float kGroundThickness = 0.02f;
constexpr float kGroundFootprint = 50;

}  // namespace

bool isGround(const DrawItem& it) { return it.footprint > kGroundFootprint && it.thickness <= kGroundThickness; }

int rowsNearerThan(const eng::Mat4& viewProj, const eng::Vec3& camPos, float y, float distance, int width,
                   int height) {
  const float h = camPos.y - y;
  if (width <= 0 || height <= 0 || h <= 0 || distance <= 0) return 0;
  const eng::Mat4 inv = glm::inverse(viewProj);
  // Through a corner of the picture (in pixels from the bottom left) to the far plane, then to
  // the plane along that line: nearer than `distance` there?
  auto nearAt = [&](float px, float py) {
    const eng::Vec4 far = inv * eng::Vec4(2 * px / static_cast<float>(width) - 1, 2 * py / static_cast<float>(height) - 1, 1, 1);
    if (far.w == 0) return false;
    const eng::Vec3 d = eng::Vec3(far) / far.w - camPos;
    if (d.y >= 0) return false;  // level with or above the horizon: it never meets the plane
    return h * eng::magnitude(d) < distance * -d.y;
  };
  const float w = static_cast<float>(width);
  if (!nearAt(0, 0) || !nearAt(w, 0)) return 0;
  auto bandNear = [&](int rows) { return nearAt(0, static_cast<float>(rows)) && nearAt(w, static_cast<float>(rows)); };
  int lo = 0, hi = height;  // lo is known near
  if (bandNear(hi)) return height;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (bandNear(mid) ? lo : hi) = mid;
  }
  return lo;
}

Bounds worldBounds(const eng::Mesh& mesh, const eng::Mat4& m) {
  const eng::Vec3 lmin = mesh.boundsMin(), lmax = mesh.boundsMax();
  const eng::Vec3 c = (lmin + lmax) * 0.5f, e = (lmax - lmin) * 0.5f;
  const eng::Vec3 wc = eng::Vec3(m * eng::Vec4(c, 1));
  // Extents of a transformed box: |M| * e, column by column.
  eng::Vec3 we{0, 0, 0};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) we[row] += std::fabs(m[col][row]) * e[col];
  return {wc - we, wc + we};
}

Frustum::Frustum(const eng::Mat4& vp) {
  // Rows of the matrix (glm is column-major: vp[col][row]).
  auto row = [&](int r) { return eng::Vec4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
  const eng::Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
}

bool Frustum::visible(const Bounds& b) const {
  const eng::Vec3 c = b.center(), e = b.extents();
  for (const eng::Vec4& p : planes) {
    const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    const float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
    if (d + r < 0) return false;
  }
  return true;
}

FramePlan::FramePlan() {
  opaque_.reserve(1024);
  transparent_.reserve(256);
}

void FramePlan::build(const eng::Camera& cam, int width, int height) {
  opaque_.clear();
  transparent_.clear();
  culled_ = 0;
  const eng::RenderSettings& rs = eng::RenderSettings::current();
  view_ = cam.viewMatrix();
  viewProj_ = cam.projectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(1, height))) * view_;
  camPos_ = cam.transform().position();
  const eng::Vec3 forward = cam.transform().forward();
  const Frustum frustum(viewProj_);
  // Anything past the fog's end is drawn in the fog colour anyway: skip it.
  const float farthest = rs.fog ? std::min(cam.farClip, rs.fogEnd) : cam.farClip;
  // Pixels per unit of size at one unit in front of the camera.
  const float focal = static_cast<float>(height) * 0.5f / std::tan(cam.fieldOfView * 0.5f * eng::kDeg2Rad);

  for (const eng::MeshRenderer* r : eng::MeshRenderer::all()) {
    const eng::Transform& t = r->gameObject()->transform();
    const Bounds b = worldBounds(r->mesh, t.localToWorld());
    const eng::Vec3 e = b.extents();
    const float dist = eng::distance(b.center(), camPos_);
    if (dist - eng::magnitude(e) > farthest || !frustum.visible(b)) {
      ++culled_;
      continue;
    }
    int segments = fullSegments(r->mesh);
    if (segments > 0) {
      // The widest half-extent stands for the radius, and the depth is taken at the shape's
      // nearest possible point: the size on screen is never underestimated.
      const float radius = std::max({e.x, e.y, e.z});
      const float depth = eng::dot(b.center() - camPos_, forward) - radius;
      if (depth > cam.nearClip) segments = lodSegments(segments, radius * focal / depth);
    }
    const eng::Mat4 model = t.localToWorld() * glm::translate(eng::Mat4(1.0f), r->mesh.offset) *
                            glm::scale(eng::Mat4(1.0f), unitScale(r->mesh));
    const bool clear = (r->material && r->material->transparent) || r->color().a < 0.999f;
    (clear ? transparent_ : opaque_)
        .push_back({r, model, dist, dist + eng::magnitude(e), e.x * e.z, 2 * e.y, b.max.y, meshKey(r->mesh, segments)});
  }
  // The ground after everything else, its layers from the top down: a road laid over the sand
  // then hides the sand under it from shading (the depth test) instead of being painted over it.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ga = isGround(a), gb = isGround(b);
    if (ga != gb) return gb;
    if (ga && a.top != b.top) return a.top > b.top;
    if (ga && a.footprint != b.footprint) return a.footprint < b.footprint;
    return a.distance < b.distance;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

int FramePlan::trianglesOf(uint32_t key) {
  auto it = triangles_.find(key);
  if (it == triangles_.end())
    it = triangles_.emplace(key, static_cast<int>(buildKeyedMesh(key).indices.size() / 3)).first;
  return it->second;
}

int64_t FramePlan::triangles() {
  int64_t n = 0;
  for (const auto* list : {&opaque_, &transparent_})
    for (const DrawItem& it : *list) n += trianglesOf(it.mesh);
  return n;
}

}  // namespace render
