/*
 * Builds and takes apart rotations, and supplies the scalar and vector helpers for interpolation,
 * wrapping and smoothing. Euler conversion both ways rests on one order, y * x * z, so a change to
 * it must reach QuatFromEuler, EulerRotation and EulerFromQuat together. Angles are wrapped by
 * Repeat and DeltaAngle, on which SmoothDampAngle builds. The smoothing functions keep no state of
 * their own: the caller's velocity carries it.
 */
#include "engine/Math.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  float len = glm::length(axis);
  // An axis this short has no usable direction, and dividing by its length could give NaN.
  if (len < 1e-12f) return kIdentity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

namespace {
// AngleAxis about an axis of length 1, which it would divide by its length (exactly 1).
Quaternion AboutUnitAxis(float degrees, const Vector3& unit) {
  return glm::angleAxis(degrees * Mathf::Deg2Rad, unit);
}
}  // namespace

Quaternion QuatFromEuler(const Vector3& d) {
  // The rightmost factor acts first, hence z, x, y when read backwards.
  return AboutUnitAxis(d.y, Vec3::up) * AboutUnitAxis(d.x, Vec3::right) * AboutUnitAxis(d.z, Vec3::forward);
}

Quaternion EulerRotation::operator()(const Vector3& d) {
  static constexpr Vector3 kAxes[3] = {Vec3::right, Vec3::up, Vec3::forward};
  bool changed = !m_Valid;
  for (int i = 0; i < 3; ++i) {
    // Comparing bits rather than values keeps the cache exact: 0 and -0 count as different, and an
    // unchanged NaN counts as the same.
    const auto bits = std::bit_cast<std::uint32_t>(d[i]);
    // m_Valid stays false throughout the first call, so all three axes are computed even when an
    // angle's bits equal the zeroed m_Bits.
    if (m_Valid && bits == m_Bits[i]) continue;
    m_Bits[i] = bits;
    m_About[i] = AboutUnitAxis(d[i], kAxes[i]);
    changed = true;
  }
  m_Valid = true;
  if (changed) m_Result = m_About[1] * m_About[0] * m_About[2];
  return m_Result;
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360, which this brings back
  // to 0.
  if (r >= 360.0f) r -= 360.0f;
  // Values a hair below 360 after rounding read as 0.
  if (r > 359.9999f) r = 0.0f;
  return r;
}
}  // namespace

Vector3 EulerFromQuat(const Quaternion& q) {
  // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto r = [&](int row, int col) { return m[col][row]; };
  // Element (1, 2) is -sin x. Rounding can push it just past 1, where asin would return NaN.
  float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = ±90 degrees cos x vanishes and y and z turn about the same axis, so only their
  // combination can be recovered. The other branch puts it all in y: (90, 30, 10) comes back as
  // (90, 20, 0), the same rotation.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    z = 0.0f;
    y = std::atan2(-r(2, 0), r(0, 0));
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return kIdentity;
  Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: pick any right vector.
    r = glm::cross(Vec3::forward, f);
    // Still zero when `f` itself runs along z; x is then perpendicular to it.
    if (glm::length(r) < 1e-6f) r = Vec3::right;
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the rotated x, y and z axes
  return glm::normalize(glm::quat_cast(m));
}

namespace Mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a descending range: (10, 0, 2.5) gives -7.5 / -10 = 0.75. Equal ends give 0
// instead of a division by zero.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters when maxDistance is negative: the first test then fails even at the
  // target, and the step would divide by zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }

// floor rather than truncation makes negatives wrap upwards: -30 over 360 gives -30 + 360 = 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20, the short way back.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

bool Approximately(float a, float b) {
  // The tolerance is 8e-6 up to magnitude 8 and grows in proportion beyond it, to 1e-4 at 100.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) and stays between 0 and 1 for x >= 0, so a long frame damps more instead
  // of becoming unstable.
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Capping the gap is what limits the speed: maxSpeed 10 with smoothTime 0.5 chases a point at
  // most 5 away. The real target is kept for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  float result = target + (change + temp) * k;
  // Equal truth values mean the result passed the target going up, or reached or passed it going
  // down.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    velocity = 0.0f;
  }
  return result;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Scales the whole vector, so the cap keeps its direction, which clamping each component would
  // not.
  if (len > maxChange && len > 0.0f) change = change / len * maxChange;
  Vector3 t = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  Vector3 result = t + (change + temp) * k;
  // Never overshoot: if the result lies past the target, stop at the target.
  if (glm::dot(originalTarget - current, result - originalTarget) > 0.0f) {
    result = originalTarget;
    velocity = Vec3::zero;
  }
  return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  // Restates the target next to `current`: from 350 to 10 it becomes 370, so the result is not
  // wrapped to 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Mathf
}  // namespace engine
