// What the renderer plans to draw, without a window: the sides far round shapes are drawn with,
// culling and order, and the triangles of real race frames.
#include "app/cli.h"
#include "app/game.h"
#include "app/replay.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/render/frame_plan.h"
#include "engine/render/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(MeshLod, FarRoundShapesKeepTheirOutlineWithinHalfAPixel) {
  // (sides asked for, radius on screen in pixels)
  const struct {
    int segments;
    float radius;
  } cases[] = {{16, 0.2f}, {16, 1}, {16, 2.5f}, {16, 4}, {16, 6}, {16, 10}, {16, 14}, {16, 20},
               {16, 40}, {16, 400}, {5, 1}, {5, 50}, {3, 0.1f}, {32, 30}, {32, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " sides, " << c.radius << " px");
    const int n = render::lodSegments(c.segments, c.radius);
    EXPECT_LE(n, c.segments);
    EXPECT_GE(n, std::min(c.segments, 4));
    // Fewer sides only while the outline stays within half a pixel of the full shape's.
    if (n < c.segments) {
      EXPECT_LE(c.radius * (1 - std::cos(eng::kPi / static_cast<float>(n))), 0.5f);
    }
  }
  // Nearer is never coarser, and a shape of a few dozen pixels keeps all its sides.
  int last = 0;
  for (float r = 0.1f; r < 60; r *= 1.2f) {
    const int n = render::lodSegments(16, r);
    EXPECT_GE(n, last) << r;
    last = n;
  }
  EXPECT_EQ(render::lodSegments(16, 30), 16);
  EXPECT_EQ(render::lodSegments(16, 1), 4);
}

TEST(MeshLod, EveryLevelOfEveryRoundShapeIsClosedAndFacesOutwards) {
  for (const eng::Mesh& shape : {eng::Mesh::cylinder(1, 1), eng::Mesh::sphere(1), eng::Mesh::capsule(1, 3)}) {
    for (int sides : {4, 6, 8, 12, 16}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(shape.kind) << " with " << sides << " sides");
      const uint32_t key = render::meshKey(shape, sides);
      const render::MeshData m = render::buildKeyedMesh(key);
      const render::MeshData direct = render::buildUnitMesh(shape.kind, sides, render::capsuleRatio(shape));
      EXPECT_EQ(m.indices, direct.indices);  // the key stands for exactly that mesh
      ASSERT_GT(m.indices.size(), 0u);
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        auto p = [&](size_t k) {
          const auto& v = m.vertices[m.indices[i + k]].position;
          return eng::Vec3{v[0], v[1], v[2]};
        };
        const eng::Vec3 n = eng::cross(p(1) - p(0), p(2) - p(0));
        EXPECT_GE(eng::dot(n, (p(0) + p(1) + p(2)) / 3.0f), -1e-6f) << "triangle " << i / 3;
      }
    }
  }
  // Different sides, kinds and capsule proportions never share a key.
  EXPECT_NE(render::meshKey(eng::Mesh::sphere(1), 8), render::meshKey(eng::Mesh::sphere(1), 16));
  EXPECT_NE(render::meshKey(eng::Mesh::sphere(1), 8), render::meshKey(eng::Mesh::cylinder(1, 1), 8));
  EXPECT_NE(render::meshKey(eng::Mesh::capsule(1, 2), 8), render::meshKey(eng::Mesh::capsule(1, 3), 8));
}

TEST(FramePlan, CullsWhatIsBehindOrFoggedOutAndDrawsTheGroundLastAndFarShapesCoarser) {
  eng::Engine e;
  eng::RenderSettings::reset();
  eng::RenderSettings& rs = eng::RenderSettings::current();
  rs.fog = true;
  rs.fogStart = 80;
  rs.fogEnd = 330;
  eng::GameObject* camObj = e.createObject("camera");
  camObj->addComponent<eng::Camera>();  // at the origin, looking along +z
  eng::Material* glass = eng::Resources::addMaterial("planGlass", {1, 1, 1, 0.5f});
  glass->transparent = true;
  auto place = [&](const char* name, eng::Vec3 at, eng::Mesh mesh, eng::Material* mat = nullptr) {
    eng::GameObject* o = e.createObject(name);
    o->transform().setPosition(at);
    return o->addComponent<eng::MeshRenderer>(mesh, mat);
  };
  const auto* ground = place("ground", {0, -1, 100}, eng::Mesh::plane(400, 900));
  const auto* near = place("near", {0, 0, 3}, eng::Mesh::sphere(1));
  const auto* far = place("far", {0, 0, 250}, eng::Mesh::sphere(1));
  place("behind", {0, 0, -10}, eng::Mesh::sphere(1));
  place("fogged out", {0, 0, 400}, eng::Mesh::sphere(1));
  const auto* pane = place("pane", {0, 0, 10}, eng::Mesh::box({1, 1, 0.1f}), glass);
  e.tick(1.0f / 60.0f);

  render::FramePlan plan;
  plan.build(*eng::Camera::main(), 1280, 720);
  EXPECT_EQ(plan.culled(), 2);
  ASSERT_EQ(plan.opaque().size(), 3u);
  EXPECT_EQ(plan.opaque()[0].r, near);
  EXPECT_EQ(plan.opaque()[1].r, far);
  EXPECT_EQ(plan.opaque()[2].r, ground);  // after what lies on it, though it is nearer
  ASSERT_EQ(plan.transparent().size(), 1u);
  EXPECT_EQ(plan.transparent()[0].r, pane);
  // A sphere a metre across fills a fifth of the screen's height at 3 m and about two pixels
  // at 250 m.
  EXPECT_EQ(plan.opaque()[0].mesh, render::meshKey(near->mesh, 16));
  EXPECT_EQ(plan.opaque()[1].mesh, render::meshKey(far->mesh, 4));
  EXPECT_EQ(plan.triangles(), plan.trianglesOf(plan.opaque()[0].mesh) + plan.trianglesOf(plan.opaque()[1].mesh) +
                                  plan.trianglesOf(plan.opaque()[2].mesh) + plan.trianglesOf(plan.transparent()[0].mesh));
  // How far each reaches decides whether it is drawn without the fog: never short of its
  // farthest point. The ground starts 1 m below the camera but runs on into the fog.
  EXPECT_NEAR(plan.opaque()[0].reach, 3 + std::sqrt(3.0f) * 0.5f, 0.01f);
  EXPECT_GE(plan.opaque()[2].reach, std::hypot(200.0f, 1.0f, 550.0f));
  for (const render::DrawItem& it : plan.opaque()) EXPECT_GE(it.reach, it.distance);
  eng::RenderSettings::reset();
}

TEST(FramePlan, TheGroundIsDrawnFromItsTopLayerDown) {
  // Sand under a road under a verge strip, each wide and flat: the top one first, so the depth
  // test hides what lies under it. A kerb (a low box, not flat) is drawn with the scenery.
  eng::Engine e;
  eng::RenderSettings::reset();
  eng::GameObject* camObj = e.createObject("camera");
  camObj->addComponent<eng::Camera>();
  camObj->transform().setPosition({0, 1.5f, 0});
  auto place = [&](const char* name, eng::Vec3 at, eng::Mesh mesh) {
    eng::GameObject* o = e.createObject(name);
    o->transform().setPosition(at);
    return o->addComponent<eng::MeshRenderer>(mesh, nullptr);
  };
  const auto* sand = place("sand", {0, -0.01f, 100}, eng::Mesh::plane(600, 900));
  const auto* verge = place("verge", {-3, 0.012f, 100}, eng::Mesh::plane(4, 900));
  const auto* road = place("road", {0, 0.004f, 100}, eng::Mesh::plane(4, 900));
  const auto* kerb = place("kerb", {-1, 0.02f, 100}, eng::Mesh::box({0.12f, 0.05f, 900}));
  const auto* post = place("post", {2, 1, 20}, eng::Mesh::box({0.2f, 2, 0.2f}));
  e.tick(1.0f / 60.0f);

  render::FramePlan plan;
  plan.build(*eng::Camera::main(), 1280, 720);
  ASSERT_EQ(plan.opaque().size(), 5u);
  EXPECT_EQ(plan.opaque()[0].r, post);
  EXPECT_EQ(plan.opaque()[1].r, kerb);
  EXPECT_EQ(plan.opaque()[2].r, verge);
  EXPECT_EQ(plan.opaque()[3].r, road);
  EXPECT_EQ(plan.opaque()[4].r, sand);
  for (size_t i = 0; i < plan.opaque().size(); ++i) EXPECT_EQ(render::isGround(plan.opaque()[i]), i >= 2) << i;
  eng::RenderSettings::reset();
}

TEST(FramePlan, TheRowsSeenShortOfADistanceHoldNoFartherPointOfThePlane) {
  // A race camera 3 m over the road, looking down the road and, in turns, rolled with the bike
  // or looking up at a ramp; and cameras that see the plane nowhere near.
  const struct {
    eng::Vec3 at;
    eng::Vec3 euler;  // degrees: pitch (down is +), yaw, roll
    float distance;
    bool expectRows;
  } cases[] = {{{0, 3, 0}, {10, 0, 0}, 79, true},   {{2, 3, 5}, {12, 20, 8}, 79, true},
               {{0, 3, 0}, {-5, 0, 0}, 79, true},   {{0, 1.5f, 0}, {25, 0, -15}, 30, true},
               {{0, 3, 0}, {-40, 0, 0}, 79, false}, {{0, -1, 0}, {10, 0, 0}, 79, false},
               {{0, 3, 0}, {10, 0, 0}, 2, false}};
  constexpr int kW = 1280, kH = 720;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera at y " << c.at.y << " pitch " << c.euler.x << " roll " << c.euler.z
                                    << ", nearer than " << c.distance);
    eng::Engine e;
    eng::GameObject* camObj = e.createObject("camera");
    camObj->addComponent<eng::Camera>();
    camObj->transform().setPosition(c.at);
    camObj->transform().setEulerAngles(c.euler);
    e.tick(1.0f / 60.0f);
    render::FramePlan plan;
    plan.build(*eng::Camera::main(), kW, kH);
    const int rows = render::rowsNearerThan(plan.viewProj(), plan.camPos(), 0, c.distance, kW, kH);
    EXPECT_EQ(rows > 0, c.expectRows) << rows;
    EXPECT_LE(rows, kH);
    if (c.expectRows && c.euler.x >= 10 && c.euler.z == 0) {
      EXPECT_GT(rows, kH / 3) << "a race camera's band";
    }
    // Project points of the plane at and beyond the distance (forwards, the other way from how the
    // band was found): none may land in the band.
    int inBand = 0, seen = 0;
    for (float r = c.distance; r < c.distance * 3; r *= 1.05f)
      for (float a = 0; a < 360; a += 1) {
        const eng::Vec3 p = plan.camPos() + eng::Vec3(0, -plan.camPos().y, 0) +
                            eng::Vec3(std::cos(a * eng::kDeg2Rad), 0, std::sin(a * eng::kDeg2Rad)) *
                                std::sqrt(std::max(0.0f, r * r - plan.camPos().y * plan.camPos().y));
        const eng::Vec4 clip = plan.viewProj() * eng::Vec4(p, 1);
        if (clip.w <= 0) continue;
        const float x = (clip.x / clip.w + 1) * 0.5f * kW, y = (clip.y / clip.w + 1) * 0.5f * kH;
        if (x < 0 || x > kW || y < 0 || y > kH) continue;
        ++seen;
        if (y < static_cast<float>(rows)) ++inBand;
      }
    EXPECT_EQ(inBand, 0) << "of " << seen << " points of the plane on screen";
  }
}

// The recorded level-1 race, played headless to a few frames, planned at 1280x720: a budget of
// triangles that a far-away scenery at full detail (about 30k a frame) would break.
TEST(FramePlan, RecordedRaceFramesStayWithinTheTriangleBudget) {
  app::Options o;
  o.headless = true;
  o.replay = MM_SOURCE_DIR "/bench/level01.mmr";
  app::Recording rec;
  std::string error;
  ASSERT_TRUE(app::loadReplay(o, rec, error)) << error;
  auto game = std::make_unique<app::Game>(o);
  game->playBack(std::move(rec));
  ASSERT_TRUE(game->start(error)) << error;
  app::RunReplayer& replay = *game->replayer();
  render::FramePlan plan;
  for (uint32_t at : {600u, 1200u, 1800u}) {
    while (!replay.done() && replay.frame() < at) game->frame(0);
    ASSERT_FALSE(replay.done());
    ASSERT_NE(eng::Camera::main(), nullptr);
    plan.build(*eng::Camera::main(), 1280, 720);
    EXPECT_GT(plan.opaque().size(), 50u) << "frame " << at;  // a real race frame, not an empty road
    EXPECT_LT(plan.triangles(), 20000) << "frame " << at;
  }
}

}  // namespace
