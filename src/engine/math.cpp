/*
 * Turns Euler angles, axes and directions into quaternions and back, and steps numbers, angles,
 * vectors and rotations towards targets. Angle functions find the short way round through
 * repeat(), directly or by way of deltaAngle(), and then use the plain scalar code, so their
 * results may lie outside [0, 360). Nothing is stored between calls: the only state is the
 * velocity that smoothDamp() takes by reference and rewrites, so the caller must pass the same
 * variable back each step.
 */
#include "engine/math.h"

#include <cmath>

namespace eng {

Quat euler(Vec3 d) {
  // A turn about one axis (spinning wheels and pickups): the product below multiplies that
  // axis's quaternion by identities, which gives exactly its values with the other parts +0.
  if (d.x == 0 && d.z == 0) {
    const Quat q = glm::angleAxis(d.y * kDeg2Rad, Vec3{0, 1, 0});
    return Quat(q.w, 0, q.y, 0);
  }
  if (d.y == 0 && d.z == 0) {
    const Quat q = glm::angleAxis(d.x * kDeg2Rad, Vec3{1, 0, 0});
    return Quat(q.w, q.x, 0, 0);
  }
  if (d.x == 0 && d.y == 0) {
    const Quat q = glm::angleAxis(d.z * kDeg2Rad, Vec3{0, 0, 1});
    return Quat(q.w, 0, 0, q.z);
  }
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3{0, 0, 1});
  return qy * qx * qz;
}

// fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here. A tiny negative value
// plus 360 can round to exactly 360, which the last test turns into 0.
static float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 eulerAngles(Quat q) {
  // Decomposes R = Ry * Rx * Rz. With m = R as rows: m[1][2] = -sin(x).
  q = glm::normalize(q);
  const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  const float m12 = m[2][1];              // row 1, column 2
  float sx = -m12;
  sx = clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  // Near x = ±90 degrees both arguments of each atan2 below shrink to zero, so y and z can no
  // longer be told apart.
  if (std::fabs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);  // row0 col2, row2 col2
    z = std::atan2(m[0][1], m[1][1]);  // row1 col0, row1 col1
  } else {
    // Gimbal lock: put everything into y.
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, normalized(axis)); }

Quat lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = normalized(forward);
  if (sqrMagnitude(f) < 1e-12f) return kIdentity;
  Vec3 r = cross(up, f);
  // With forward and up both (0, 1, 0), r becomes (0, 0, 1) and then (-1, 0, 0), which gives an up
  // of (0, 0, 1). The 0.9 test avoids crossing f with an axis nearly parallel to it. A zero up
  // vector also ends here.
  if (sqrMagnitude(r) < 1e-12f) {
    // Forward parallel to up: pick any perpendicular right.
    r = std::fabs(f.x) < 0.9f ? cross(Vec3{1, 0, 0}, f) : cross(Vec3{0, 0, 1}, f);
    r = cross(r, f);
  }
  r = normalized(r);
  const Vec3 u = cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; otherwise equal
  // rotations could read as 360 degrees apart.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d > 0.9999999f ? 0.0f : 2.0f * std::acos(clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  const float a = angle(from, to);
  // Equal rotations must leave here, before the division by a. For rotations 90 degrees apart and
  // a limit of 30, the slerp fraction is 1/3.
  if (a <= 0) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

// Also works with a above b: for a = 10, b = 0, v = 7.5 it gives -2.5 / -10 = 0.25.
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float repeat(float t, float length) {
  // floor, unlike truncation, brings negative input into range: -30 with length 360 gives -30 +
  // 360 = 330. The clamp absorbs rounding error.
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float a, float b) {
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// From 350 to 10 at t = 0.5, d is 20 and the result is 360, not 0.
float lerpAngle(float a, float b, float t) {
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = magnitude(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  const float d = deltaAngle(current, target);
  // Within reach the target is returned as given, not as current + d. From 350 to 10 with a step
  // of 5, d is 20 and the result is 355.
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), the decay of the spring over this step.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTarget = target;
  if (maxSpeed >= 0) {
    const float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
  }
  // The spring aims at the target implied by the limited change; originalTarget is kept for the
  // overshoot test.
  target = current - change;
  // temp needs the velocity from before this step, so it is computed before velocity is
  // overwritten.
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  float result = target + (change + temp) * k;
  // No overshoot: stop at the target.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    // result equals originalTarget here, so the velocity becomes 0; the dt test avoids 0 / 0.
    velocity = dt > 0 ? (result - originalTarget) / dt : 0.0f;
  }
  return result;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const Vec3 originalTarget = target;
  // Limits the length of the change rather than each axis, which keeps its direction.
  if (maxSpeed >= 0) change = clampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  const Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  Vec3 result = target + (change + temp) * k;
  // A positive dot product means the result lies beyond the target as seen from current.
  if (dot(originalTarget - current, result - originalTarget) > 0) {
    result = originalTarget;
    velocity = dt > 0 ? (result - originalTarget) / dt : Vec3{0, 0, 0};
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

float roundHalfEven(float v) { return std::nearbyint(v); }  // default FE_TONEAREST: halves to even

int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

bool approximately(float a, float b) {
  // The tolerance is relative: near 1000 it is 0.001, while 0 and 1e-9 count as different. The
  // tiny floor makes two zeros equal under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8);
}

Vec3 normalized(Vec3 v) {
  const float l = magnitude(v);
  return l > 1e-5f ? v / l : Vec3{0, 0, 0};
}

Vec3 clampMagnitude(Vec3 v, float maxLength) {
  const float l2 = sqrMagnitude(v);
  // Squared lengths are compared so that short vectors need no square root. (3, 4, 0) limited to
  // 2.5 becomes (1.5, 2, 0).
  if (l2 > maxLength * maxLength && l2 > 0) return v / std::sqrt(l2) * maxLength;
  return v;
}

}  // namespace eng
