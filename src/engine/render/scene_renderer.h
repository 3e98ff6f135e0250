// The forward renderer for the primitive art the scenes make in code: meshes with a colour or a
// generated texture, one directional light plus ambient, distance fog, blob shadows under moving
// bodies and camera-facing particles. Needs a current OpenGL 3.3 core (or GLES 3.0) context.
#pragma once

#include "engine/render/motion_blur.h"

#include "engine/graphics.h"
#include "engine/math.h"

#include "engine/physics/physics.h"
#include "engine/render/frame_plan.h"
#include "engine/render/meshes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
class RigidBody;
}

namespace render {

// True for a GL_RENDERER string naming a renderer that rasterises on the CPU (Mesa's llvmpipe
// and softpipe, SwiftShader): one that shades a frame only once it is flushed.
bool shadesOnCpu(std::string_view renderer);

class SceneRenderer {
 public:
  struct Stats {
    int drawn = 0;      // meshes drawn
    int culled = 0;     // meshes skipped: outside the view or beyond the fog / far plane
    int shadows = 0;    // blob shadows drawn
    int particles = 0;  // particle quads drawn
    int drawCalls = 0;  // draw calls issued
    int64_t triangles = 0;  // triangles submitted
    bool blurred = false;   // the camera's motion blur was applied
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the unit meshes; false with a reason when GL refuses.
  bool init(bool gles, std::string& error);
  void shutdown();

  // Clears the viewport to the sky and draws the scene as Camera::main() sees it.
  void render(int width, int height);
  const Stats& stats() const { return stats_; }

  // The GL texture of an engine texture (uploaded, or re-uploaded when its version changed);
  // also used by the UI drawing.
  unsigned textureFor(const eng::Texture* t);

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    uint32_t version = 0;
  };
  struct Blob {
    const eng::RigidBody* body;
    Bounds bounds;
  };

  GpuMesh upload(const MeshData& m);
  const GpuMesh& meshFor(uint32_t key);
  void drawItem(const DrawItem& it);
  // One draw call of a mesh, with or without the fog (counted as a draw, not as a mesh).
  void submit(const DrawItem& it, bool fogFree);
  // A layer of the ground that reaches into the fog, drawn without it where it can be.
  void drawGround(const DrawItem& it, int width, int height);
  bool fogFree(const DrawItem& it) const;
  // Lets a software renderer start shading what has been submitted (a no-op on a GPU, where a
  // flush in the middle of a frame can cost a tiler a pass over its tiles).
  void handOver();
  void drawShadows(const eng::Vec3& camPos);
  void drawParticles(const eng::Mat4& view, const eng::Vec3& camPos);

  // The mesh programs: lean ones for the lit surfaces, lit per vertex, for the unlit (emissive)
  // ones and for the blob shadows, all without branches: a software renderer shades every
  // branch of a shader, and the fragment work is nearly all of its frame. The *Near ones leave
  // out the fog, for meshes wholly nearer than where it starts.
  enum Variant {
    kLit, kLitTextured, kEmissive, kEmissiveTextured,
    kLitNear, kLitTexturedNear, kEmissiveNear, kEmissiveTexturedNear,
    kShadow, kVariants
  };
  struct Program {
    unsigned id = 0;
    // Uniform locations, looked up once (-1 where the variant has no such uniform).
    int uModel = -1, uViewProj = -1, uNormalMat = -1, uTexScale = -1, uColor = -1,
        uTex = -1, uEmission = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uCamPos = -1,
        uFog = -1, uFogColor = -1;
  };
  Variant variantOf(const eng::Material* mat, bool textured, bool fogFree);
  void use(Variant v);

  bool ready_ = false;
  bool shadesOnCpu_ = false;
  Program programs_[kVariants];
  Variant current_ = kLit;
  bool fogOn_ = false;
  float fogStart_ = 0;  // this frame's fog
  unsigned particleProgram_ = 0;
  // The locations of the program in use.
  int uModel_ = -1, uViewProj_ = -1, uNormalMat_ = -1, uTexScale_ = -1, uColor_ = -1,
      uTex_ = -1, uEmission_ = -1, uLightDir_ = -1, uLightColor_ = -1,
      uAmbient_ = -1, uCamPos_ = -1, uFog_ = -1, uFogColor_ = -1;
  int pViewProj_ = -1, pCamPos_ = -1, pFog_ = -1, pFogColor_ = -1;
  std::unordered_map<uint32_t, GpuMesh> meshes_;  // by meshKey
  std::unordered_map<const eng::Texture*, GpuTexture> textures_;
  std::vector<uint8_t> mipScratch_[2];  // the levels being made while a texture is uploaded
  unsigned particleVao_ = 0, particleVbo_ = 0;
  std::vector<float> particleVerts_;
  FramePlan plan_;
  std::vector<Blob> blobs_;
  std::vector<eng::RaycastHit> hits_;
  eng::Mat4 viewProj_{1.0f};
  Stats stats_;
  MotionBlurPass blur_;
};

}  // namespace render
