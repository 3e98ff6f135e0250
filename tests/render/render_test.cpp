#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/render/input_map.h"
#include "engine/render/meshes.h"
#include "engine/render/mixer.h"
#include "engine/render/png.h"
#include "engine/render/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using eng::Vec3;

Vec3 pos(const render::Vertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

TEST(Meshes, EveryShapeIsClosedOutwardAndInsideItsBounds) {
  struct Case {
    eng::MeshKind kind;
    eng::Mesh mesh;
  } cases[] = {
      {eng::MeshKind::Box, eng::Mesh::box({1, 1, 1})},
      {eng::MeshKind::Wedge, eng::Mesh::wedge({1, 1, 1})},
      {eng::MeshKind::Plane, eng::Mesh::plane(1, 1)},
      {eng::MeshKind::Cylinder, eng::Mesh::cylinder(1, 1)},
      {eng::MeshKind::Sphere, eng::Mesh::sphere(1)},
      {eng::MeshKind::Capsule, eng::Mesh::capsule(1, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const render::MeshData m = render::buildUnitMesh(c.kind, 16, render::capsuleRatio(c.mesh));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    const Vec3 scale = render::unitScale(c.mesh);
    const Vec3 lo = c.mesh.boundsMin() / scale - 1e-4f, hi = c.mesh.boundsMax() / scale + 1e-4f;
    for (const auto& v : m.vertices) {
      const Vec3 p = pos(v);
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)))
          << p.x << " " << p.y << " " << p.z;
    }
    // Every triangle faces away from the centre (the renderer culls by winding).
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = pos(m.vertices[m.indices[i]]), b = pos(m.vertices[m.indices[i + 1]]),
                 d = pos(m.vertices[m.indices[i + 2]]);
      const Vec3 n = eng::cross(b - a, d - a);
      const Vec3 centroid = (a + b + d) / 3.0f;
      if (c.kind == eng::MeshKind::Plane) EXPECT_GT(n.y, 0);
      else EXPECT_GE(eng::dot(n, centroid), -1e-6f) << "triangle " << i / 3;
    }
  }
}

TEST(Culling, FrustumKeepsWhatIsAheadAndDropsWhatIsBehindOrAside) {
  // A camera at the origin looking along +z, as the engine's cameras do.
  const eng::Mat4 view = glm::lookAtLH(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
  const eng::Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
  const render::Frustum f(proj * view);
  auto box = [](Vec3 c, float h) { return render::Bounds{c - h, c + h}; };
  EXPECT_TRUE(f.visible(box({0, 0, 10}, 1)));
  EXPECT_TRUE(f.visible(box({0, 0, 0.5f}, 1)));      // straddles the near plane
  EXPECT_FALSE(f.visible(box({0, 0, -10}, 1)));      // behind
  EXPECT_FALSE(f.visible(box({100, 0, 10}, 1)));     // far to the side
  EXPECT_FALSE(f.visible(box({0, 0, 600}, 1)));      // past the far plane
  EXPECT_TRUE(f.visible(box({9, 0, 10}, 1.5f)));     // partly inside the right edge
}

TEST(Culling, WorldBoundsFollowRotationAndScale) {
  const eng::Mesh m = eng::Mesh::box({2, 1, 4});
  eng::Mat4 t = glm::translate(eng::Mat4(1.0f), Vec3{10, 0, 0});
  t = glm::rotate(t, glm::radians(90.0f), Vec3{0, 1, 0});
  const render::Bounds b = render::worldBounds(m, t);
  EXPECT_NEAR(b.min.x, 8, 1e-4f);   // the 4-long side now lies along x
  EXPECT_NEAR(b.max.x, 12, 1e-4f);
  EXPECT_NEAR(b.min.z, -1, 1e-4f);
  EXPECT_NEAR(b.max.z, 1, 1e-4f);
}

TEST(SoftwareRenderer, KnownByTheRendererString) {
  // Only a renderer that shades on the CPU gets the frame handed over in batches.
  struct Case {
    const char* renderer;
    bool cpu;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Google SwiftShader", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"Adreno (TM) 640", false}, Case{"", false}})
    EXPECT_EQ(render::shadesOnCpu(c.renderer), c.cpu) << c.renderer;
}

TEST(DesktopInput, KeysTiltWithEasingAndTheStickHasADeadZone) {
  render::TiltInput tilt;
  float v = 0;
  for (int i = 0; i < 6; ++i) v = tilt.update(1, 1 / 60.f);
  EXPECT_GT(v, 0.5f);  // most of the way after 0.1 s
  EXPECT_LT(v, 1.0f);  // but not at once
  for (int i = 0; i < 60; ++i) v = tilt.update(1, 1 / 60.f);
  EXPECT_FLOAT_EQ(v, 1.0f);
  for (int i = 0; i < 60; ++i) v = tilt.update(0, 1 / 60.f);
  EXPECT_FLOAT_EQ(v, 0.0f);  // eases back to level, not past it
  EXPECT_FLOAT_EQ(render::stickValue(3000), 0.0f);
  EXPECT_FLOAT_EQ(render::stickValue(32767), 1.0f);
  EXPECT_FLOAT_EQ(render::stickValue(-32768), -1.0f);
  EXPECT_GT(render::stickValue(16000), 0.3f);
}

TEST(DesktopInput, AccelerometerReadsAsGravityOnTheLandscapeScreen) {
  // Lying flat, face up: SDL reports +g on the device's z.
  const float flat[3] = {0, 0, 9.80665f};
  const Vec3 a = render::accelerometerToLandscape(flat, false);
  EXPECT_NEAR(a.z, -1, 1e-4f);
  // Held in landscape and tipped to the right: gravity pulls towards the screen's right, which
  // is the device's top (+y), so SDL's reaction reads -g there.
  const float right[3] = {0, -9.80665f, 0};
  EXPECT_NEAR(render::accelerometerToLandscape(right, false).x, 1, 1e-4f);
  EXPECT_NEAR(render::accelerometerToLandscape(right, true).x, -1, 1e-4f);
}

TEST(DesktopInput, KeyMapping) {
  // SDL scancodes: A=4, Escape=41, Left=80, F3=60, back=270.
  EXPECT_EQ(render::keyFromScancode(4), eng::Key::A);
  EXPECT_EQ(render::keyFromScancode(41), eng::Key::Escape);
  EXPECT_EQ(render::keyFromScancode(270), eng::Key::Escape);
  EXPECT_EQ(render::keyFromScancode(80), eng::Key::Left);
  EXPECT_EQ(render::keyFromScancode(60), eng::Key::F3);
  EXPECT_EQ(render::keyFromScancode(57), eng::Key::None);  // caps lock
}

class MixerTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  eng::GameObject* obj = engine.createObject("speaker");
  eng::AudioSource* src = obj->addComponent<eng::AudioSource>();
  eng::AudioClip* hum = eng::AudioClips::add("test.hum", eng::SoundKind::EngineHum, 1.0f, 110);
  eng::AudioClip* click = eng::AudioClips::add("test.click", eng::SoundKind::Click, 0.05f, 1200);
  render::Mixer mixer{48000};
  std::vector<float> buf = std::vector<float>(2 * 4800);

  float peak() {
    mixer.mix(buf.data(), 4800);
    float p = 0;
    for (float s : buf) p = std::max(p, std::fabs(s));
    return p;
  }
};

TEST_F(MixerTest, PlayingSourcesSoundAndStoppedOnesFadeAway) {
  engine.tick(1 / 60.f);
  mixer.update(engine);
  EXPECT_EQ(peak(), 0.0f);
  src->clip = hum;
  src->loop = true;
  src->play();
  mixer.update(engine);
  EXPECT_GT(peak(), 0.05f);
  src->stop();
  mixer.update(engine);
  peak();                     // the fade
  EXPECT_LT(peak(), 1e-3f);   // then silence
  mixer.update(engine);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(MixerTest, SilencingAndTheListenerMuteEverything) {
  src->clip = hum;
  src->loop = true;
  src->play();
  mixer.update(engine);
  mixer.setSilenced(true);
  peak();
  EXPECT_LT(peak(), 1e-3f);
  mixer.setSilenced(false);
  EXPECT_GT(peak(), 0.05f);
  eng::AudioListener::setPaused(true);
  mixer.update(engine);
  peak();
  EXPECT_LT(peak(), 1e-3f);
  eng::AudioListener::reset();
}

TEST_F(MixerTest, OneShotsPlayOnceAndEnd) {
  src->playOneShot(click, 1);
  mixer.update(engine);
  EXPECT_EQ(mixer.voiceCount(), 1);
  EXPECT_GT(peak(), 0.01f);   // 0.1 s of mixing covers the whole 50 ms click
  mixer.update(engine);
  EXPECT_EQ(mixer.voiceCount(), 0);
  EXPECT_EQ(peak(), 0.0f);
}

TEST(Png, WritesAndReadsBackTheSamePixels) {
  const std::string path = testing::TempDir() + "/mm_png_test.png";
  std::vector<uint8_t> px(3 * 2 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 10);
  ASSERT_TRUE(render::writePng(path, 3, 2, px));
  int w = 0, h = 0;
  std::vector<uint8_t> back;
  ASSERT_TRUE(render::readPng(path, w, h, back));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, px);
  EXPECT_FALSE(render::readPng(path + ".missing", w, h, back));
}

// Renders the fixture scene in a virtual X server and checks the picture has content.
TEST(RenderSmoke, FixtureSceneDrawsAPictureUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir = testing::TempDir() + "/mm_render_smoke";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/shot.png";
  const std::string cmd = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' '" MM_BINARY_DIR
                          "/motomelee' --scene fixture --data-dir '" + dir + "/data' --screenshot '" + png +
                          "' --frames 30 > '" + dir + "/out.txt' 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << "see " << dir << "/out.txt";
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(render::readPng(png, w, h, px));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Not blank: many distinct colours, and the sky (top) differs from the ground (bottom).
  std::vector<uint32_t> colours;
  for (size_t i = 0; i < px.size(); i += 4 * 97)
    colours.push_back(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 50u);
  auto at = [&](int x, int y) { const size_t i = (static_cast<size_t>(y) * w + x) * 4; return std::array<int, 3>{px[i], px[i + 1], px[i + 2]}; };
  EXPECT_NE(at(640, 200), at(640, 700));

  // Without a sound device the window says so in one line of its own, and nothing more.
  std::ifstream out(dir + "/out.txt");
  int soundLines = 0;
  for (std::string line; std::getline(out, line);) {
    EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
    soundLines += line.find("sound") != std::string::npos;
  }
  EXPECT_LE(soundLines, 1);
}

}  // namespace
