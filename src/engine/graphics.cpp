/*
 * Holds the data that gets drawn, without drawing it: named textures and materials, lists of the
 * enabled renderers, cameras, lights and emitters, the camera maths and a particle simulation.
 * Textures and materials sit in process-wide maps of owning pointers, so the raw pointers handed
 * out stay valid until Resources::clear(). Components enter their list in onEnable() and leave it
 * in onDisable(); all() returns the list itself by reference, so enabling or disabling a component
 * while looping over it invalidates the loop. Particles move on only when simulate() is called
 * with a positive time step.
 */
#include "engine/graphics.h"

#include "engine/input.h"
#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

template <class T>
void addTo(std::vector<T*>& list, T* item) {
  // The membership test keeps a second enabling from listing an item twice.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Textures

void Texture::setPixel(int x, int y, Color c) {
  // Writes outside the image are dropped and leave the version as it was.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Rows lie one after another, four bytes a pixel: at width 4, pixel (1, 2) starts at byte (2 * 4
  // + 1) * 4 = 36.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  pixels[i] = colourByte(c.r);
  pixels[i + 1] = colourByte(c.g);
  pixels[i + 2] = colourByte(c.b);
  pixels[i + 3] = colourByte(c.a);
  ++version;
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

void Texture::fill(Color c) {
  const uint8_t px[4] = {colourByte(c.r), colourByte(c.g), colourByte(c.b), colourByte(c.a)};
  // Four equal bytes, as in opaque white or clear black, allow one plain byte fill; other colours
  // are copied pixel by pixel. Both ways leave a trailing partial pixel alone.
  if (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]) {
    std::fill(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 4 * 4), px[0]);
  } else {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::memcpy(&pixels[i], px, 4);
  }
  ++version;
}

std::map<std::string, std::unique_ptr<Texture>, std::less<>>& Resources::textures() {
  static std::map<std::string, std::unique_ptr<Texture>, std::less<>> t;
  return t;
}
std::map<std::string, std::unique_ptr<Material>, std::less<>>& Resources::materials() {
  static std::map<std::string, std::unique_ptr<Material>, std::less<>> m;
  return m;
}

// Adding a name again rewrites the existing Texture in place, so materials that point to it show
// the new image. The version is not reset but goes up through fill(), which also needs the buffer
// sized first.
Texture* Resources::addTexture(std::string name, int width, int height, Color fill) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The map copies the key here, which is why the name can still be moved into the texture below.
  auto& slot = textures()[name];
  if (!slot) slot = std::make_unique<Texture>();
  Texture& t = *slot;
  t.name = std::move(name);
  t.width = width;
  t.height = height;
  t.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  t.fill(fill);
  return &t;
}

Material* Resources::addMaterial(std::string name, Color color, Texture* mainTexture) {
  auto& slot = materials()[name];
  if (!slot) slot = std::make_unique<Material>();
  Material& m = *slot;
  // Resets every field of a reused material while its address, and so every pointer to it, stays
  // the same.
  m = Material{};
  m.name = std::move(name);
  m.color = color;
  m.mainTexture = mainTexture;
  return &m;
}

Texture* Resources::texture(std::string_view name) {
  auto& t = textures();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second.get();
}

Material* Resources::material(std::string_view name) {
  auto& m = materials();
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second.get();
}

Texture* Resources::solid(std::string name, Color c, int size) {
  return addTexture(std::move(name), size, size, c);
}

Texture* Resources::stripes(std::string name, Color a, Color b, int count, int size, bool horizontal) {
  Texture* t = addTexture(std::move(name), size, size, a);
  count = std::max(count, 1);
  for (int y = 0; y < t->height; ++y)
    for (int x = 0; x < t->width; ++x) {
      const int along = horizontal ? y : x;
      // Integer division gives the band number: with size 8 and count 4, positions 0 to 7 fall in
      // bands 0,0,1,1,2,2,3,3, and the odd ones get colour b.
      const int band = along * count / size;
      if (band % 2 == 1) t->setPixel(x, y, b);
    }
  return t;
}

Texture* Resources::checker(std::string name, Color a, Color b, int cells, int size) {
  Texture* t = addTexture(std::move(name), size, size, a);
  cells = std::max(cells, 1);
  for (int y = 0; y < t->height; ++y)
    for (int x = 0; x < t->width; ++x)
      if (((x * cells / size) + (y * cells / size)) % 2 == 1) t->setPixel(x, y, b);
  return t;
}

std::vector<std::string> Resources::textureNames() {
  std::vector<std::string> out;
  for (auto& [n, t] : textures()) out.push_back(n);
  return out;
}

std::vector<std::string> Resources::materialNames() {
  std::vector<std::string> out;
  for (auto& [n, m] : materials()) out.push_back(n);
  return out;
}

void Resources::clear() {
  // Materials go first because they hold raw pointers to textures. All pointers handed out earlier
  // dangle after this.
  materials().clear();
  textures().clear();
}

// ---------------------------------------------------------------------------------------------
// Meshes and renderers

Vec3 Mesh::boundsMin() const {
  Vec3 half = size * 0.5f;
  // A plane has no thickness, so its box is flat at the offset's height whatever size.y says.
  if (kind == MeshKind::Plane) half.y = 0;
  return offset - half;
}
Vec3 Mesh::boundsMax() const {
  Vec3 half = size * 0.5f;
  if (kind == MeshKind::Plane) half.y = 0;
  return offset + half;
}

namespace {
std::vector<MeshRenderer*>& renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> v;
  return v;
}
std::vector<Light*>& lights() {
  static std::vector<Light*> v;
  return v;
}
std::vector<ParticleEmitter*>& emitters() {
  static std::vector<ParticleEmitter*> v = [] {
    std::vector<ParticleEmitter*> r;
    r.reserve(256);  // effects switched on mid-race join it without growing it
    return r;
  }();
  return v;
}
}  // namespace

// The renderer's own override wins over the material's colour; with neither, white.
Color MeshRenderer::color() const {
  if (colorOverride) return *colorOverride;
  return material ? material->color : Color::white();
}
const std::vector<MeshRenderer*>& MeshRenderer::all() { return renderers(); }
void MeshRenderer::onEnable() { addTo(renderers(), this); }
void MeshRenderer::onDisable() { removeFrom(renderers(), this); }

// ---------------------------------------------------------------------------------------------
// Camera

Camera* Camera::main() {
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : cameras()) {
    // A camera's object is already marked inactive before its onDisable() takes it off the list,
    // so being listed is not enough.
    if (!c->isActiveAndEnabled()) continue;
    const bool tagged = c->gameObject()->compareTag("MainCamera");
    // The highest depth wins; at equal depth a tagged camera replaces an untagged one, otherwise
    // the one listed earlier stays.
    if (!best || c->depth > best->depth || (c->depth == best->depth && tagged && !bestTagged)) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

const std::vector<Camera*>& Camera::all() { return cameras(); }
void Camera::onEnable() { addTo(cameras(), this); }
void Camera::onDisable() { removeFrom(cameras(), this); }

Mat4 Camera::viewMatrix() const {
  // Rigid inverse of the camera's pose; scale on a camera object is ignored.
  const Transform& t = transform();
  // The conjugate is the inverse only for a unit quaternion. The translation is applied to a point
  // first, then this rotation.
  const Mat4 rot = glm::mat4_cast(glm::conjugate(t.rotation()));
  return glm::translate(rot, -t.position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(aspect > 0)) aspect = 1;
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
}

// A snapshot of the matrices and screen size, for mapping many points without rebuilding them; it
// goes stale when the camera moves or the screen is resized.
Camera::ScreenMap Camera::screenMap() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  return {viewMatrix(), projectionMatrix(h > 0 ? w / h : 1), w, h};
}

Vec3 Camera::ScreenMap::operator()(Vec3 world) const {
  const Vec4 v = view * Vec4(world, 1);
  const Vec4 clip = projection * v;
  // With this projection w equals the depth in front of the camera, so a point level with the
  // camera has no screen position and gets the centre instead of a division by almost zero.
  if (std::abs(clip.w) < 1e-6f) return {width * 0.5f, height * 0.5f, v.z};
  const float nx = clip.x / clip.w, ny = clip.y / clip.w;
  // Maps -1..1 to pixels: nx = 0.5 at width 800 gives 600. A negative z means the point is behind
  // the camera, where x and y come out mirrored.
  return {(nx * 0.5f + 0.5f) * width, (ny * 0.5f + 0.5f) * height, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return screenMap()(world); }

// ---------------------------------------------------------------------------------------------
// Lights and settings

const std::vector<Light*>& Light::all() { return lights(); }
void Light::onEnable() { addTo(lights(), this); }
void Light::onDisable() { removeFrom(lights(), this); }

RenderSettings& RenderSettings::current() {
  static RenderSettings s;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Particles

const std::vector<ParticleEmitter*>& ParticleEmitter::all() { return emitters(); }

// An effect made switched off (a coin's sparkle) wakes at its first use in the middle of a race:
// room for a pool of the usual size is made with the scene.
ParticleEmitter::ParticleEmitter() { particles_.reserve(64); }

void ParticleEmitter::awake() {
  // A per-emitter stream, so effects never disturb the game's seeded random numbers.
  seed_ ^= slot() * 0x85ebca6bu + 0x27d4eb2fu;
  // Its pool is made with the scene, not at its first puff in the middle of a race.
  particles_.resize(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleEmitter::onEnable() {
  addTo(emitters(), this);
  // Runs at every enabling, not just the first.
  if (playOnAwake) play();
}

void ParticleEmitter::onDisable() {
  removeFrom(emitters(), this);
  stop(true);
}

// Restarts the cycle but keeps the particles still alive.
void ParticleEmitter::play() {
  playing_ = true;
  cycleTime_ = 0;
  toEmit_ = 0;
}

// Without clearing, live particles age out in later simulate() calls.
void ParticleEmitter::stop(bool clearParticles) {
  playing_ = false;
  toEmit_ = 0;
  if (clearParticles) count_ = 0;
}

float ParticleEmitter::rand01() {
  // xorshift32
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The top 24 bits fit a float exactly, so the result is in [0, 1) and never rounds up to 1.
  return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::spawnOne() {
  const int cap = std::max(maxParticles, 0);
  // Makes room if maxParticles was raised after awake(). The vector is the pool; only its first
  // count_ entries are alive.
  if (particles_.size() < static_cast<size_t>(cap)) particles_.resize(static_cast<size_t>(cap));
  // A full pool drops the new particle silently.
  if (count_ >= cap) return;
  Particle& p = particles_[static_cast<size_t>(count_++)];
  const Transform& t = transform();
  p.position = t.position();
  const Vec3 jitter{(rand01() * 2 - 1) * spread, (rand01() * 2 - 1) * spread, 0};
  // Normalizing after the jitter makes spread change the direction but not the speed.
  p.velocity = t.rotation() * normalized(vec3::forward + jitter) * speed;
  p.age = 0;
  // Varies by a quarter either way: a lifetime of 2 gives 1.5 to 2.5 seconds. The floor keeps it
  // above zero.
  p.lifetime = std::max(lifetime * (0.75f + 0.5f * rand01()), 0.01f);
  p.size = size;
}

void ParticleEmitter::emit(int n) {
  for (int i = 0; i < n; ++i) spawnOne();
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0) return;
  // Age and move, dropping the dead by swapping in the last live one.
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, so the particle moved in is aged and moved in this same pass. The
      // order of particles is not kept.
      p = particles_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  // Checked after the move, so a stopped emitter still lets its live particles finish.
  if (!playing_) return;
  cycleTime_ += dt;
  if (emission) {
    toEmit_ += rate * dt;
    const int n = static_cast<int>(toEmit_);
    // The fraction carries over, so low rates work at any frame length: rate 10 and dt 0.25 give
    // 2.5, which emits 2 and keeps 0.5, and the next step emits 3.
    toEmit_ -= static_cast<float>(n);
    emit(n);
  }
  // Tested after emitting, so the step that reaches the duration still gives its particles.
  if (!looping && cycleTime_ >= duration) {
    playing_ = false;
    toEmit_ = 0;
  }
}

// Both colours are read from the emitter now, so changing them recolours live particles.
Color ParticleEmitter::colorAt(const Particle& p) const {
  const float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
  return {lerpUnclamped(color.r, endColor.r, t), lerpUnclamped(color.g, endColor.g, t),
          lerpUnclamped(color.b, endColor.b, t), lerpUnclamped(color.a, endColor.a, t)};
}

// The start size was stored at spawning, while endSize is read live.
float ParticleEmitter::sizeAt(const Particle& p) const {
  const float t = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
  return lerpUnclamped(p.size, endSize, t);
}

}  // namespace eng
