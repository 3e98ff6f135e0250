#include "engine/render/scene_renderer.h"

#include "engine/effects.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/gl_util.h"
#include "engine/render/mipmaps.h"
#include "engine/render/pass_timer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The lean lit surfaces: light per vertex (exact on the flat faces most meshes are made of),
// the fog from the interpolated offset to the camera (exact: it is linear across a triangle).
// Without FOG the same for a mesh wholly nearer than the fog's start (or with the fog off), where
// it would mix in nothing: the offset is then neither interpolated nor measured. The fog's range
// comes as its reciprocal: a software renderer divides per pixel what the uniform could.
// With EMISSIVE the same for unlit surfaces (coins, lamps, glowing bands): their colour, times
// the texture's where they have one (a rival's health cells).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec2 uTexScale;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
out vec3 vLight;
out vec3 vView;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vView = w.xyz - uCamPos;
  vec3 n = normalize(uNormalMat * aNormal);
  vLight = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  vUv = aUv * uTexScale;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vLight;
in vec3 vView;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec4 uEmission;   // EMISSIVE: the unlit colour (times the texture, if any)
uniform vec2 uFog;        // FOG: start, 1 / (end - start)
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 base = uColor;
#ifdef TEXTURED
  vec4 t = texture(uTex, vUv);
  base *= t;
#endif
#ifdef EMISSIVE
  vec3 c = uEmission.rgb;
#ifdef TEXTURED
  c *= t.rgb;
#endif
#else
  vec3 c = base.rgb * vLight;
#endif
#ifdef FOG
  float f = clamp((length(vView) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, f), base.a);
#else
  fragColor = vec4(c, base.a);
#endif
}
)";

// A blob shadow: a soft dark disc, its alpha falling off with the square of the distance from
// the centre of the quad. Its own program: a software renderer shades every branch of a shader
// it is given, so the general program's lighting and fog would be paid for under each shadow.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kShadowFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  float d = length(vUv * 2.0 - 1.0);
  float a = clamp(1.0 - d, 0.0, 1.0);
  fragColor = vec4(0.0, 0.0, 0.0, uColor.a * a * a);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float d = length(vUv * 2.0 - 1.0);
  float a = clamp(1.0 - d, 0.0, 1.0);
  vec3 c = vColor.rgb;
  if (uFog.z > 0.5) {
    float f = clamp((distance(vWorld, uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  fragColor = vec4(c, vColor.a * a);
}
)";

// A software renderer bins what it is given and shades nothing until it is flushed, then on
// worker threads while the caller goes on: the frame is handed over in batches of this many
// draws, so the first are shaded while the next are submitted rather than all at the swap.
constexpr int kDrawsPerBatch = 40;

// What is nearer than this share of the fog's start is drawn without the fog: the margin covers
// the rounding of the interpolated offset to the camera.
constexpr float kFogMargin = 0.99f;

void setColor(int loc, const eng::Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

bool additive(const std::string& kind) {
  return kind == "flame" || kind == "fire" || kind == "spark" || kind == "sparks" ||
         kind == "explosion" || kind == "boost";
}

}  // namespace

bool shadesOnCpu(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

SceneRenderer::~SceneRenderer() { shutdown(); }

bool SceneRenderer::init(bool gles, std::string& error) {
  // The mesh variants in the order of Variant: lit, lit textured, emissive, emissive textured,
  // each in the fog and then without it.
  for (int v = 0; v < kShadow; ++v) {
    std::string defines;
    if (v < kLitNear) defines += "#define FOG 1\n";
    const int kind = v % kLitNear;
    if (kind >= kEmissive) defines += "#define EMISSIVE 1\n";
    if (kind == kLitTextured || kind == kEmissiveTextured) defines += "#define TEXTURED 1\n";
    programs_[v].id = linkProgram(kLitVertex, (defines + kLitFragment).c_str(), gles, error);
    if (!programs_[v].id) return false;
  }
  programs_[kShadow].id = linkProgram(kShadowVertex, kShadowFragment, gles, error);
  if (!programs_[kShadow].id) return false;
  particleProgram_ = linkProgram(kParticleVertex, kParticleFragment, gles, error);
  if (!particleProgram_) return false;
  blur_.init(gles);  // without it the game draws on, unblurred
  for (Program& p : programs_) {
    auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.uModel = loc("uModel");
    p.uViewProj = loc("uViewProj");
    p.uNormalMat = loc("uNormalMat");
    p.uTexScale = loc("uTexScale");
    p.uColor = loc("uColor");
    p.uTex = loc("uTex");
    p.uEmission = loc("uEmission");
    p.uLightDir = loc("uLightDir");
    p.uLightColor = loc("uLightColor");
    p.uAmbient = loc("uAmbient");
    p.uCamPos = loc("uCamPos");
    p.uFog = loc("uFog");
    p.uFogColor = loc("uFogColor");
  }
  use(kLit);
  pViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
  pCamPos_ = glGetUniformLocation(particleProgram_, "uCamPos");
  pFog_ = glGetUniformLocation(particleProgram_, "uFog");
  pFogColor_ = glGetUniformLocation(particleProgram_, "uFogColor");

  // The shapes every scene draws, ready before the first frame.
  for (int k = 0; k < 6; ++k) {
    eng::Mesh m;
    m.kind = static_cast<eng::MeshKind>(k);
    meshFor(meshKey(m, fullSegments(m)));
  }

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  shadesOnCpu_ = rendererName && shadesOnCpu(rendererName);
  blobs_.reserve(128);
  particleVerts_.reserve(64 * 6 * 9 * 8);
  ready_ = true;
  return true;
}

void SceneRenderer::shutdown() {
  if (!ready_) return;
  auto freeMesh = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = {};
  };
  for (auto& [k, m] : meshes_) freeMesh(m);
  meshes_.clear();
  for (auto& [t, g] : textures_) glDeleteTextures(1, &g.id);
  textures_.clear();
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  for (Program& p : programs_) {
    glDeleteProgram(p.id);
    p = {};
  }
  glDeleteProgram(particleProgram_);
  blur_.shutdown();
  ready_ = false;
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
               m.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  g.count = static_cast<int>(m.indices.size());
  return g;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(uint32_t key) {
  // Shapes of the same kind, sides and (capsules) proportions share one mesh.
  auto it = meshes_.find(key);
  if (it == meshes_.end()) it = meshes_.emplace(key, upload(buildKeyedMesh(key))).first;
  return it->second;
}

unsigned SceneRenderer::textureFor(const eng::Texture* t) {
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
    return 0;
  GpuTexture& g = textures_[t];
  if (g.id && g.version == t->version) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Texture rows go up from the bottom, as GL expects.
  // The whole chain is made here rather than with glGenerateMipmap (see mipmaps.h).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t->pixels.data());
  const int levels = mipLevelCount(t->width, t->height);
  int w = t->width, h = t->height;
  const uint8_t* src = t->pixels.data();
  for (int level = 1; level < levels; ++level) {
    std::vector<uint8_t>& next = mipScratch_[level % 2];
    halveRgba(src, w, h, next);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    src = next.data();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // Generated art is small and crisp: magnify without blurring its edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->width <= 64 ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  g.version = t->version;
  return g.id;
}

void SceneRenderer::render(int width, int height) {
  stats_ = {};
  const eng::RenderSettings& rs = eng::RenderSettings::current();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);  // the ground's bands set it; the clear is of the whole picture
  glClearColor(rs.sky.r, rs.sky.g, rs.sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The sky (the clear) is filled on the worker threads while the frame is planned.
  handOver();
  PassTimer::mark(Pass::Clear);
  eng::Camera* cam = eng::Camera::main();
  if (!ready_ || !cam || width <= 0 || height <= 0) return;

  plan_.build(*cam, width, height);
  stats_.culled = plan_.culled();
  viewProj_ = plan_.viewProj();
  const eng::Mat4& view = plan_.view();
  const eng::Vec3 camPos = plan_.camPos();

  eng::Vec3 lightDir = eng::normalized({0.35f, -1.0f, 0.45f});
  eng::Vec3 lightColor{0.8f, 0.8f, 0.8f};
  for (const eng::Light* l : eng::Light::all()) {
    if (l->kind != eng::LightKind::Directional) continue;
    lightDir = eng::normalized(l->transform().forward());
    lightColor = eng::Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world is left-handed: outward-facing triangles come out clockwise on the screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // The frame's values go to every program once; drawing then only switches between them.
  for (int v = kVariants - 1; v >= 0; --v) {
    use(static_cast<Variant>(v));
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3f(uLightDir_, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(uLightColor_, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(uAmbient_, rs.ambient.r, rs.ambient.g, rs.ambient.b);
    glUniform3f(uCamPos_, camPos.x, camPos.y, camPos.z);
    glUniform2f(uFog_, rs.fogStart, 1.0f / std::max(rs.fogEnd - rs.fogStart, 0.001f));
    glUniform3f(uFogColor_, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1i(uTex_, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  fogOn_ = rs.fog;
  fogStart_ = rs.fogStart;

  bool ground = false;
  int batch = 0;
  for (const DrawItem& it : plan_.opaque()) {
    if (!ground && PassTimer::enabled() && isGround(it)) {
      PassTimer::mark(Pass::Opaque);
      ground = true;
    }
    if (fogOn_ && isGround(it) && !fogFree(it))
      drawGround(it, width, height);
    else
      drawItem(it);
    if (++batch == kDrawsPerBatch) {
      handOver();
      batch = 0;
    }
  }
  PassTimer::mark(ground ? Pass::Ground : Pass::Opaque);
  drawShadows(camPos);
  PassTimer::mark(Pass::Shadows);
  if (!plan_.transparent().empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& it : plan_.transparent()) drawItem(it);
    glDepthMask(GL_TRUE);
  }
  PassTimer::mark(Pass::Transparent);
  drawParticles(view, camPos);
  PassTimer::mark(Pass::Particles);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(0);
  const auto* blur = cam->getComponent<eng::MotionBlur>();
  stats_.blurred = blur && blur->isActiveAndEnabled();
  if (stats_.blurred)
    blur_.apply(width, height, blur->amount);
  else
    blur_.idle();
  PassTimer::mark(Pass::Blur);
  handOver();  // the scene is shaded while the HUD is laid out and submitted
}

void SceneRenderer::handOver() {
  if (shadesOnCpu_) glFlush();
}

// Wholly short of the fog (with a margin for the interpolated offset), the fog would be 0 on
// every pixel and mix in nothing: the fog-free program draws the same picture for less.
bool SceneRenderer::fogFree(const DrawItem& it) const { return !fogOn_ || it.reach < fogStart_ * kFogMargin; }

SceneRenderer::Variant SceneRenderer::variantOf(const eng::Material* mat, bool textured, bool fogFree) {
  int v = mat && mat->emission ? (textured ? kEmissiveTextured : kEmissive) : (textured ? kLitTextured : kLit);
  if (fogFree) v += kLitNear;
  return static_cast<Variant>(v);
}

void SceneRenderer::use(Variant v) {
  const Program& p = programs_[v];
  current_ = v;
  glUseProgram(p.id);
  uModel_ = p.uModel;
  uViewProj_ = p.uViewProj;
  uNormalMat_ = p.uNormalMat;
  uTexScale_ = p.uTexScale;
  uColor_ = p.uColor;
  uTex_ = p.uTex;
  uEmission_ = p.uEmission;
  uLightDir_ = p.uLightDir;
  uLightColor_ = p.uLightColor;
  uAmbient_ = p.uAmbient;
  uCamPos_ = p.uCamPos;
  uFog_ = p.uFog;
  uFogColor_ = p.uFogColor;
}

void SceneRenderer::drawGround(const DrawItem& it, int width, int height) {
  // A layer of the ground runs on into the fog, but most of its pixels lie in the rows at the
  // bottom of the picture, all of which see it short of the fog: those rows are drawn with the
  // fog-free program, the rest with the fog. Each pixel is shaded once, by the same triangles,
  // so the picture is the same as one draw in the fog would make.
  const int rows = rowsNearerThan(viewProj_, plan_.camPos(), it.top - it.thickness, fogStart_ * kFogMargin, width, height);
  ++stats_.drawn;  // one mesh, in one draw or two
  if (rows <= 0) {
    submit(it, false);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, width, rows);
  submit(it, true);
  if (rows < height) {
    glScissor(0, rows, width, height - rows);
    submit(it, false);
  }
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawItem(const DrawItem& it) {
  ++stats_.drawn;
  submit(it, fogFree(it));
}

void SceneRenderer::submit(const DrawItem& it, bool fogFree) {
  const eng::MeshRenderer* r = it.r;
  const eng::Material* mat = r->material;
  const GpuMesh& mesh = meshFor(it.mesh);
  const unsigned tex = mat ? textureFor(mat->mainTexture) : 0;
  if (const Variant v = variantOf(mat, tex != 0, fogFree); v != current_) use(v);
  const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(it.model));
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(it.model));
  glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, glm::value_ptr(normalMat));
  setColor(uColor_, r->color());
  if (tex) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform2f(uTexScale_, mat->textureScale.x, mat->textureScale.y);
  } else {
    glUniform2f(uTexScale_, 1, 1);
  }
  if (mat && mat->emission) setColor(uEmission_, {mat->emission->r, mat->emission->g, mat->emission->b, 1});
  else glUniform4f(uEmission_, 0, 0, 0, 0);
  // Planes are seen from both sides (ground seen from below is rare, signs are not).
  const bool twoSided = r->mesh.kind == eng::MeshKind::Plane;
  if (twoSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  if (twoSided) glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
  stats_.triangles += mesh.count / 3;
}

void SceneRenderer::drawShadows(const eng::Vec3& camPos) {
  // One soft dark disc under each moving body, sized by the meshes it carries.
  constexpr float kShadowDistance = 80;
  constexpr float kMaxFootprint = 8;
  blobs_.clear();
  for (const DrawItem& it : plan_.opaque()) {
    if (!it.r->castShadows || it.distance > kShadowDistance) continue;
    const eng::RigidBody* body = it.r->gameObject()->getComponentInParent<eng::RigidBody>();
    if (!body) continue;
    const Bounds b = worldBounds(it.r->mesh, it.r->gameObject()->transform().localToWorld());
    auto found = std::find_if(blobs_.begin(), blobs_.end(), [&](const Blob& x) { return x.body == body; });
    if (found == blobs_.end()) {
      blobs_.push_back({body, b});
    } else {
      found->bounds.min = glm::min(found->bounds.min, b.min);
      found->bounds.max = glm::max(found->bounds.max, b.max);
    }
  }
  if (blobs_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  glDisable(GL_CULL_FACE);
  use(kShadow);
  eng::Mesh planeShape;
  planeShape.kind = eng::MeshKind::Plane;
  const GpuMesh& plane = meshFor(meshKey(planeShape, 0));
  glBindVertexArray(plane.vao);
  for (const Blob& blob : blobs_) {
    const eng::Vec3 size = blob.bounds.max - blob.bounds.min;
    const float footprint = std::max(size.x, size.z);
    if (footprint > kMaxFootprint || footprint <= 0.01f) continue;
    const eng::Vec3 c = blob.bounds.center();
    const eng::Vec3 from{c.x, blob.bounds.min.y + 0.05f, c.z};
    // The ground is the nearest solid surface below that is not part of the body itself.
    hits_.clear();
    eng::Physics::raycastAllAsStepped(from, {0, -1, 0}, 30, eng::kAllLayers, hits_);
    float groundY = 0;
    float best = 1e9f;
    bool found = false;
    for (const eng::RaycastHit& h : hits_) {
      if (!h.collider || h.collider->isTrigger() || h.rigidbody == blob.body) continue;
      if (h.distance < best) {
        best = h.distance;
        groundY = h.point.y;
        found = true;
      }
    }
    if (!found) continue;
    const float height = from.y - groundY;
    const float fade = std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f) *
                       std::clamp((kShadowDistance - eng::distance(c, camPos)) / 20.0f, 0.0f, 1.0f);
    if (fade <= 0.01f) continue;
    const eng::Mat4 model = glm::scale(glm::translate(eng::Mat4(1.0f), {c.x, groundY + 0.02f, c.z}),
                                       {size.x * 1.3f + 0.2f, 1, size.z * 1.15f + 0.2f});
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4f(uColor_, 0, 0, 0, 0.55f * fade);
    glDrawElements(GL_TRIANGLES, plane.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadows;
    ++stats_.drawCalls;
    stats_.triangles += plane.count / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const eng::Mat4& view, const eng::Vec3& camPos) {
  const auto& emitters = eng::ParticleEmitter::all();
  if (emitters.empty()) return;
  // Camera right and up in world space: the first two rows of the view rotation.
  const eng::Vec3 right{view[0][0], view[1][0], view[2][0]};
  const eng::Vec3 up{view[0][1], view[1][1], view[2][1]};
  const eng::RenderSettings& rs = eng::RenderSettings::current();
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(pViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
  glUniform3f(pCamPos_, camPos.x, camPos.y, camPos.z);
  glUniform3f(pFog_, rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
  glUniform3f(pFogColor_, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  for (int pass = 0; pass < 2; ++pass) {  // blended smoke first, then glowing additive kinds
    particleVerts_.clear();
    for (const eng::ParticleEmitter* e : emitters) {
      if (additive(e->kind) != (pass == 1)) continue;
      for (int i = 0; i < e->particleCount(); ++i) {
        const auto& p = e->particle(i);
        const eng::Color col = e->colorAt(p);
        const float h = e->sizeAt(p) * 0.5f;
        const eng::Vec3 c[4] = {p.position + (-right - up) * h, p.position + (right - up) * h,
                                p.position + (right + up) * h, p.position + (-right + up) * h};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
          particleVerts_.insert(particleVerts_.end(), {c[k].x, c[k].y, c[k].z, uv[k][0], uv[k][1],
                                                       col.r, col.g, col.b, col.a});
        ++stats_.particles;
      }
    }
    if (particleVerts_.empty()) continue;
    glBlendFunc(GL_SRC_ALPHA, pass == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(float)),
                 particleVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts_.size() / 9));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(particleVerts_.size() / 27);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace render
