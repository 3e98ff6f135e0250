#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

using eng::Vec2;
using eng::Vec3;

uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A flat quad a-b-c-d (in order around its edge) facing `n`.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const uint32_t i = addVertex(m, a, n, {0, 0});
  addVertex(m, b, n, {1, 0});
  addVertex(m, c, n, {1, 1});
  addVertex(m, d, n, {0, 1});
  // Pick the winding that faces n, whatever order the caller gave.
  if (eng::dot(eng::cross(b - a, c - a), n) >= 0) {
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  } else {
    m.indices.insert(m.indices.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
  }
}

void addTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  const uint32_t i = addVertex(m, a, n, {0, 0});
  addVertex(m, b, n, {1, 0});
  addVertex(m, c, n, {0, 1});
  if (eng::dot(eng::cross(b - a, c - a), n) >= 0) m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
  else m.indices.insert(m.indices.end(), {i, i + 2, i + 1});
}

void buildBox(MeshData& m) {
  const float h = 0.5f;
  addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

void buildWedge(MeshData& m) {
  const float h = 0.5f;
  // Bottom, the tall back face at +z, the slope from the front edge up to the back, two sides.
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, eng::normalized({0, 1, -1}));
  addTriangle(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
  addTriangle(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
}

void buildPlane(MeshData& m) {
  const float h = 0.5f;
  addQuad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
}

// A ring of `seg` vertices at height y with radius r and the given normals.
void buildCylinder(MeshData& m, int seg) {
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < seg; ++i) {
    const float a0 = 2 * eng::kPi * i / seg, a1 = 2 * eng::kPi * (i + 1) / seg;
    const Vec3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
    const Vec3 n0 = p0 / r, n1 = p1 / r;
    const uint32_t b = static_cast<uint32_t>(m.vertices.size());
    const float u0 = static_cast<float>(i) / seg, u1 = static_cast<float>(i + 1) / seg;
    addVertex(m, p0 + Vec3{0, -h, 0}, n0, {u0, 0});
    addVertex(m, p1 + Vec3{0, -h, 0}, n1, {u1, 0});
    addVertex(m, p1 + Vec3{0, h, 0}, n1, {u1, 1});
    addVertex(m, p0 + Vec3{0, h, 0}, n0, {u0, 1});
    // Outward winding: check with the side's mid normal.
    const Vec3 q0 = p0 + Vec3{0, -h, 0}, q1 = p1 + Vec3{0, -h, 0}, q2 = p1 + Vec3{0, h, 0};
    if (eng::dot(eng::cross(q1 - q0, q2 - q0), n0 + n1) >= 0)
      m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    else
      m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    addTriangle(m, {0, h, 0}, p0 + Vec3{0, h, 0}, p1 + Vec3{0, h, 0}, {0, 1, 0});
    addTriangle(m, {0, -h, 0}, p0 + Vec3{0, -h, 0}, p1 + Vec3{0, -h, 0}, {0, -1, 0});
  }
}

// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower half lowered by it
// (stretch 0 is a sphere; > 0 is a capsule with a cylinder of length 2 * stretch).
void buildSphere(MeshData& m, int seg, float stretch) {
  const float r = 0.5f;
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Rings from the bottom pole to the top; the equator is duplicated so the cylinder part
  // (between the two copies) is flat-sided.
  std::vector<std::pair<float, float>> rows;  // (polar angle, y offset)
  const int half = std::max(2, seg / 4);  // rows per hemisphere
  for (int j = 0; j <= half; ++j) rows.push_back({eng::kPi - eng::kPi / 2 * j / half, -stretch});
  for (int j = 0; j <= half; ++j) rows.push_back({eng::kPi / 2 - eng::kPi / 2 * j / half, stretch});
  const int cols = seg + 1;
  for (size_t j = 0; j < rows.size(); ++j) {
    const float theta = rows[j].first;
    for (int i = 0; i < cols; ++i) {
      const float phi = 2 * eng::kPi * i / seg;
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      addVertex(m, n * r + Vec3{0, rows[j].second, 0}, n,
                {static_cast<float>(i) / seg, static_cast<float>(j) / (rows.size() - 1)});
    }
  }
  for (size_t j = 0; j + 1 < rows.size(); ++j) {
    for (int i = 0; i < seg; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j * cols + i), b = a + 1;
      const uint32_t c = a + static_cast<uint32_t>(cols), d = c + 1;
      // Wind outwards (checked against the vertex normal), skipping degenerate pole triangles.
      auto tri = [&](uint32_t x, uint32_t y, uint32_t z) {
        const Vertex &vx = m.vertices[x], &vy = m.vertices[y], &vz = m.vertices[z];
        const Vec3 px{vx.position[0], vx.position[1], vx.position[2]};
        const Vec3 py{vy.position[0], vy.position[1], vy.position[2]};
        const Vec3 pz{vz.position[0], vz.position[1], vz.position[2]};
        const Vec3 cr = eng::cross(py - px, pz - px);
        if (eng::sqrMagnitude(cr) < 1e-12f) return;
        const Vec3 n{vx.normal[0] + vy.normal[0] + vz.normal[0], vx.normal[1] + vy.normal[1] + vz.normal[1],
                     vx.normal[2] + vy.normal[2] + vz.normal[2]};
        if (eng::dot(cr, n) >= 0) m.indices.insert(m.indices.end(), {x, y, z});
        else m.indices.insert(m.indices.end(), {x, z, y});
      };
      tri(a, b, d);
      tri(a, d, c);
    }
  }
}

bool isRound(eng::MeshKind k) {
  return k == eng::MeshKind::Cylinder || k == eng::MeshKind::Sphere || k == eng::MeshKind::Capsule;
}

}  // namespace

MeshData buildUnitMesh(eng::MeshKind kind, int segments, float capsuleHeightRatio) {
  MeshData m;
  const int seg = std::clamp(segments, 3, 64);
  switch (kind) {
    case eng::MeshKind::Box: buildBox(m); break;
    case eng::MeshKind::Wedge: buildWedge(m); break;
    case eng::MeshKind::Plane: buildPlane(m); break;
    case eng::MeshKind::Cylinder: buildCylinder(m, seg); break;
    case eng::MeshKind::Sphere: buildSphere(m, seg, 0); break;
    case eng::MeshKind::Capsule:
      buildSphere(m, seg, std::max(0.0f, capsuleHeightRatio - 1) * 0.5f);
      break;
  }
  return m;
}

int lodSegments(int segments, float screenRadius) {
  constexpr int kLevels[] = {4, 6, 8, 12};
  for (int n : kLevels) {
    if (n >= segments) break;
    if (screenRadius * (1 - std::cos(eng::kPi / static_cast<float>(n))) <= 0.5f) return n;
  }
  return segments;
}

int fullSegments(const eng::Mesh& m) {
  // Cylinders and spheres are drawn with 16 sides, as they always were; a capsule with its own.
  if (!isRound(m.kind)) return 0;
  return m.kind == eng::MeshKind::Capsule ? std::clamp(m.segments, 3, 64) : 16;
}

uint32_t meshKey(const eng::Mesh& m, int segments) {
  const auto kind = static_cast<uint32_t>(m.kind);
  if (!isRound(m.kind)) return kind;
  const auto seg = static_cast<uint32_t>(std::clamp(segments, 3, 64));
  const uint32_t ratio = m.kind == eng::MeshKind::Capsule ? static_cast<uint32_t>(std::lround(capsuleRatio(m) * 10)) : 0;
  return kind | seg << 3 | ratio << 10;
}

MeshData buildKeyedMesh(uint32_t key) {
  const auto kind = static_cast<eng::MeshKind>(key & 7);
  return buildUnitMesh(kind, static_cast<int>(key >> 3 & 127), static_cast<float>(key >> 10) / 10.0f);
}

float capsuleRatio(const eng::Mesh& m) {
  const float d = std::max(1e-4f, m.size.x);
  return std::max(1.0f, m.size.y / d);
}

eng::Vec3 unitScale(const eng::Mesh& m) {
  switch (m.kind) {
    case eng::MeshKind::Capsule: return {m.size.x, m.size.x, m.size.z};
    case eng::MeshKind::Plane: return {m.size.x, 1, m.size.z};
    default: return m.size;
  }
}

}  // namespace render
