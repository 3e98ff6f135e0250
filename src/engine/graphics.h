// What the renderer draws, as plain data: textures and materials made in code, primitive meshes,
// mesh renderers, cameras, lights, scene-wide render settings and particle effects.
//
// Nothing here touches the GPU. The renderer (engine/render) reads these each frame:
//   MeshRenderer::all(), Camera::main() / Camera::all(), Light::all(), ParticleEmitter::all(),
//   RenderSettings::current(), Resources (textures and materials by name).
// The registries list only components that are active and enabled, so a renderer switched off
// with setEnabled(false) (or an inactive object) is simply not in the list.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Textures and materials

// An RGBA8 image made in code; pixel (0, 0) is the bottom-left corner, rows go up.
// A colour channel as a texture stores it: clamped to 0..1, times 255, rounded to the nearest
// with halves up (lround's rounding, without the library call: for x >= 0 the fraction
// x - trunc(x) is exact). NaN stores 0.
inline uint8_t colourByte(float v) {
  const float x = clamp01(v) * 255.0f;
  if (!(x >= 0)) return 0;
  const int whole = static_cast<int>(x);
  return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA
  // Bumped whenever the pixels change so the renderer knows to upload them again.
  uint32_t version = 1;

  void setPixel(int x, int y, Color c);  // ignores points outside the image
  Color pixel(int x, int y) const;       // clear for points outside
  void fill(Color c);
};

struct Material {
  std::string name;
  Color color = Color::white();
  Texture* mainTexture = nullptr;      // nullptr: plain colour
  Vec2 textureScale{1, 1};             // tiling of the main texture
  std::optional<Color> emission;       // glows with this colour, unaffected by light
  bool transparent = false;            // drawn after opaque objects, blended by alpha
};

// Process-wide registry of textures and materials by name; they outlive scene loads.
// Pointers stay valid until the entry is replaced or removed, or clear() is called.
class Resources {
 public:
  // Adds or replaces (an existing name keeps its object, so pointers to it stay valid).
  static Texture* addTexture(std::string name, int width, int height, Color fill = Color::white());
  static Material* addMaterial(std::string name, Color color, Texture* mainTexture = nullptr);
  // nullptr when absent.
  static Texture* texture(std::string_view name);
  static Material* material(std::string_view name);
  static bool hasTexture(std::string_view name) { return texture(name) != nullptr; }
  static bool hasMaterial(std::string_view name) { return material(name) != nullptr; }

  // Generated art. Each returns the registered texture (replacing one of the same name).
  static Texture* solid(std::string name, Color c, int size = 4);
  // `count` bands of alternating colours; vertical bands (across x) unless horizontal.
  static Texture* stripes(std::string name, Color a, Color b, int count, int size = 64,
                          bool horizontal = false);
  // `cells` x `cells` squares of alternating colours.
  static Texture* checker(std::string name, Color a, Color b, int cells, int size = 64);

  static std::vector<std::string> textureNames();
  static std::vector<std::string> materialNames();
  static void clear();

 private:
  static std::map<std::string, std::unique_ptr<Texture>, std::less<>>& textures();
  static std::map<std::string, std::unique_ptr<Material>, std::less<>>& materials();
};

// ---------------------------------------------------------------------------------------------
// Meshes

enum class MeshKind : uint8_t { Box, Cylinder, Wedge, Capsule, Sphere, Plane };

// A primitive shape in the object's local space, centred on the origin.
//   Box       size = (width x, height y, depth z)
//   Cylinder  size = (diameter x, height y, diameter z); axis along y
//   Wedge     size like a box; a ramp rising from the front (-z, height 0) to the back (+z)
//   Capsule   size = (diameter x, total height y, diameter z); axis along y
//   Sphere    size = diameters along x, y, z
//   Plane     size = (width x, unused, depth z); faces +y
struct Mesh {
  MeshKind kind = MeshKind::Box;
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};  // centre in local space
  int segments = 16;     // round shapes: sides around the axis

  static Mesh box(Vec3 size) { return {MeshKind::Box, size}; }
  static Mesh cylinder(float diameter, float height) { return {MeshKind::Cylinder, {diameter, height, diameter}}; }
  static Mesh wedge(Vec3 size) { return {MeshKind::Wedge, size}; }
  static Mesh capsule(float diameter, float height) { return {MeshKind::Capsule, {diameter, height, diameter}}; }
  static Mesh sphere(float diameter) { return {MeshKind::Sphere, {diameter, diameter, diameter}}; }
  static Mesh plane(float width, float depth) { return {MeshKind::Plane, {width, 0, depth}}; }

  // Local-space bounds (min, max), for culling and shadows.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
};

// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
 public:
  ENG_COMPONENT(MeshRenderer)
  MeshRenderer() = default;
  MeshRenderer(Mesh m, Material* mat) : mesh(m), material(mat) {}

  Mesh mesh;
  Material* material = nullptr;        // nullptr draws plain white
  std::optional<Color> colorOverride;  // replaces the material's colour for this renderer only
  bool castShadows = true;

  Color color() const;  // the colour drawn: the override, else the material's, else white

  // Active and enabled renderers, in the order they were enabled.
  static const std::vector<MeshRenderer*>& all();

  void onEnable() override;
  void onDisable() override;
};

// ---------------------------------------------------------------------------------------------
// Camera and lights

class Camera : public Component {
 public:
  ENG_COMPONENT(Camera)
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;   // m
  float farClip = 1000;    // m
  float depth = 0;         // the enabled camera with the highest depth is the main one
  Color background{0.55f, 0.75f, 0.95f, 1};

  // The enabled camera on an active object with the highest depth; among equal depths one
  // tagged "MainCamera" wins, then the earliest enabled. nullptr when there is none.
  static Camera* main();
  static const std::vector<Camera*>& all();

  // World to camera space: x right, y up, z forward (left-handed, like the world).
  Mat4 viewMatrix() const;
  // Camera space to OpenGL clip space (depth -1..1) for the given width/height ratio.
  Mat4 projectionMatrix(float aspect) const;
  // A world point in screen pixels (origin bottom-left) of Screen::width() x height();
  // z is the distance in front of the camera (negative behind it).
  Vec3 worldToScreenPoint(Vec3 world) const;
  // The same map with the camera's matrices worked out once, for several points of one frame.
  struct ScreenMap {
    Mat4 view, projection;
    float width, height;
    Vec3 operator()(Vec3 world) const;
  };
  ScreenMap screenMap() const;

  void onEnable() override;
  void onDisable() override;
};

enum class LightKind : uint8_t { Directional, Point };

class Light : public Component {
 public:
  ENG_COMPONENT(Light)
  LightKind kind = LightKind::Directional;  // directional lights shine along transform().forward()
  Color color = Color::white();
  float intensity = 1;
  float range = 10;  // point lights, m
  bool shadows = true;

  static const std::vector<Light*>& all();

  void onEnable() override;
  void onDisable() override;
};

// Scene-wide look: ambient light, fog and sky. One per process; scene builders set it.
struct RenderSettings {
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  bool fog = false;
  Color fogColor{0.8f, 0.75f, 0.65f, 1};
  float fogStart = 60;   // m from the camera: fog begins
  float fogEnd = 300;    // m: fully fogged
  Color sky{0.55f, 0.75f, 0.95f, 1};

  static RenderSettings& current();
  static void reset() { current() = RenderSettings{}; }
};

// ---------------------------------------------------------------------------------------------
// Particle effects

// A simple particle effect (flames, smoke, sparks, explosions). It simulates its particles on
// scaled game time (advanced by the engine after the frame's updates) so headless runs see the
// same state as the window; the renderer draws each live particle as a camera-facing quad.
class ParticleEmitter : public Component {
 public:
  ENG_COMPONENT(ParticleEmitter)
  ParticleEmitter();
  struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;  // m/s
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
  };

  std::string kind = "smoke";  // what it looks like: "flame", "smoke", "spark", "explosion", ...
  Color color{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
  bool playOnAwake = true;
  bool looping = true;
  float duration = 1;          // s of emission per cycle when not looping
  float rate = 20;             // particles per second while emitting
  float lifetime = 1;          // s
  float speed = 1;             // m/s along the emitter's forward, spread by `spread`
  float spread = 0.3f;         // 0 straight, 1 about 45 degrees
  float size = 0.2f;           // m
  float endSize = 0.4f;        // m at the end of a particle's life
  Vec3 gravity{0, 0, 0};       // m/s^2 on every particle
  int maxParticles = 64;

  void play();                 // starts (or restarts) emitting
  void stop(bool clear = false);  // stops emitting; live particles fade out unless cleared
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || count_ > 0; }
  // Emission on/off without stopping the effect (live particles carry on).
  bool emission = true;
  void emit(int count);        // a burst now, also when stopped
  void clear() { count_ = 0; }

  int particleCount() const { return count_; }
  const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
  Color colorAt(const Particle& p) const;  // colour over life
  float sizeAt(const Particle& p) const;

  // Advances by dt seconds (called by the engine once per frame with scaled time).
  void simulate(float dt);

  static const std::vector<ParticleEmitter*>& all();

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void spawnOne();
  float rand01();
  std::vector<Particle> particles_;
  int count_ = 0;
  bool playing_ = false;
  float cycleTime_ = 0;
  float toEmit_ = 0;
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace eng
