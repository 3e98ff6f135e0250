// Triangle meshes for the primitive shapes the scenes are made of (CPU side, no GL).
#pragma once

#include "engine/graphics.h"

#include <cstdint>
#include <vector>

namespace render {

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, wound so that (b - a) x (c - a) points outwards
};

// Unit shapes (a 1 x 1 x 1 box around the origin, cylinders and spheres of diameter 1,
// a wedge rising from -z to +z, a plane facing +y); the renderer scales them by Mesh::size.
// A capsule cannot be scaled from a unit shape without squashing its caps: it is built with
// diameter 1 and total height `capsuleHeightRatio` (height / diameter, at least 1).
MeshData buildUnitMesh(eng::MeshKind kind, int segments, float capsuleHeightRatio = 2.0f);

// The sides a round shape (cylinder, sphere, capsule) of `segments` sides needs when its radius
// covers `screenRadius` pixels: the fewest of 4, 6, 8, 12 that keep its outline within half a
// pixel of the full shape's (a regular n-gon of radius r strays r(1 - cos(pi / n)) inside the
// circle), never more than `segments`. Far shapes of a few pixels then cost a few triangles
// instead of hundreds; the picture does not change.
int lodSegments(int segments, float screenRadius);

// The sides a shape has drawn near: 16 for cylinders and spheres, a capsule's own; 0 for the
// shapes that are not round.
int fullSegments(const eng::Mesh& m);

// One key per distinct unit mesh: the kind, the sides (round shapes) and a capsule's height
// ratio to a tenth.
uint32_t meshKey(const eng::Mesh& m, int segments);
// The unit mesh a key stands for (see buildUnitMesh).
MeshData buildKeyedMesh(uint32_t key);

// The scale that turns the unit mesh of `m` into `m` (capsules: see above).
eng::Vec3 unitScale(const eng::Mesh& m);
float capsuleRatio(const eng::Mesh& m);

}  // namespace render
