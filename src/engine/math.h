// Maths facade over GLM with the game's conventions.
//
// World axes: x right (across the road), y up, z forward (along the road). Angles are in
// degrees. Euler angles (x, y, z) are applied z first, then x, then y, so a rotation is
// Ry * Rx * Rz. `forward` of a rotation q is q * (0, 0, 1).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// An RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open: a point on the right or far edge is outside.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

namespace vec3 {
constexpr Vec3 zero{0, 0, 0};
constexpr Vec3 one{1, 1, 1};
constexpr Vec3 up{0, 1, 0};
constexpr Vec3 down{0, -1, 0};
constexpr Vec3 right{1, 0, 0};
constexpr Vec3 left{-1, 0, 0};
constexpr Vec3 forward{0, 0, 1};
constexpr Vec3 back{0, 0, -1};
}  // namespace vec3

inline const Quat kIdentity{1, 0, 0, 0};

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
// Euler angles in degrees of a rotation, each in [0, 360); the inverse of euler().
Vec3 eulerAngles(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = vec3::up);
// Angle in degrees between two rotations.
float angle(Quat a, Quat b);
Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
// Position of v between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
// Loops t into [0, length).
float repeat(float t, float length);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Interpolates angles the short way round: d = (b - a) mod 360 into [0, 360), minus 360 above
// 180; result a + d * clamp(t, 0, 1).
float lerpAngle(float a, float b, float t);
// Steps current towards target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
float moveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring towards target with smoothing time T (s). `velocity` is the
// caller's state. Never overshoots the target. maxSpeed < 0 means unlimited.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = -1.0f);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = -1.0f);
// smoothDamp for angles in degrees: the target is first moved to current + deltaAngle.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = -1.0f);
// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int roundToInt(float v);
float roundHalfEven(float v);
inline float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
bool approximately(float a, float b);

inline float magnitude(Vec3 v) { return glm::length(v); }
inline float sqrMagnitude(Vec3 v) { return glm::dot(v, v); }
inline float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
Vec3 normalized(Vec3 v);  // zero for a zero vector
inline float dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
inline Vec3 cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }
Vec3 clampMagnitude(Vec3 v, float maxLength);

}  // namespace eng
