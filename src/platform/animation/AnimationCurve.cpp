/*
 * Builds curves by giving each key its slopes, then reads them by finding the two keys around a
 * time and blending between them. Infinite slopes mark steps and bypass the cubic.
 */
#include "animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

AnimationCurve AnimationCurve::FromPoints(const std::vector<std::pair<float, float>>& points,
                                          Interpolation interpolation) {
  std::vector<Keyframe> keys;
  keys.reserve(points.size());
  for (auto [t, v] : points) keys.push_back({t, v, 0.0f, 0.0f});
  const std::size_t n = keys.size();
  // Keys at the same time, or out of order, give slope 0 instead of a division by zero.
  auto slope = [&](std::size_t a, std::size_t b) {
    float dt = keys[b].time - keys[a].time;
    return dt > 0.0f ? (keys[b].value - keys[a].value) / dt : 0.0f;
  };
  for (std::size_t i = 0; i < n; ++i) {
    Keyframe& k = keys[i];
    switch (interpolation) {
      case Interpolation::Linear:
        k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
        break;
      case Interpolation::Smooth:
        // For points (0, 0), (1, 2), (2, 2) the middle key gets (2 - 0) / (2 - 0) = 1.
        k.inTangent = k.outTangent = (i > 0 && i + 1 < n) ? slope(i - 1, i + 1) : 0.0f;
        break;
      case Interpolation::Step:
        k.inTangent = 0.0f;
        k.outTangent = std::numeric_limits<float>::infinity();
        break;
    }
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return FromPoints({{t0, v0}, {t1, v1}}, Interpolation::Smooth);
}

namespace {
// The cubic between keys a and b at `time`, a.time <= time < b.time.
float Between(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.time - a.time;
  // A step holds a's value; infinity in the cubic below would give no usable number.
  if (dt <= 0.0f || std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Weights of the two values and two slopes. With flat slopes from 0 to 1, s = 0.25 gives h01 =
  // 0.1875 - 0.03125 = 0.15625. Slopes are per second, hence the factor dt.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  std::size_t segment = 0;
  return Evaluate(time, segment);
}

float AnimationCurve::Evaluate(float time, std::size_t& segment) const {
  if (m_Keys.empty()) return 0.0f;
  if (time <= m_Keys.front().time) return m_Keys.front().value;
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  // The segment [a, b] holding `time`: b is the first key after it.
  std::size_t b = segment;
  // The caller's index is only a hint and is checked in full, so a stale one costs a search but
  // not a wrong value.
  if (b == 0 || b >= m_Keys.size() || !(m_Keys[b - 1].time <= time && time < m_Keys[b].time)) {
    // Time is past the first key and before the last here, so the search gives 1 to size - 1 and b
    // - 1 is valid. Among inner keys sharing a time, the last one starts the span.
    b = static_cast<std::size_t>(std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                                  [](float t, const Keyframe& k) { return t < k.time; }) -
                                 m_Keys.begin());
    segment = b;
  }
  return Between(m_Keys[b - 1], m_Keys[b], time);
}

}  // namespace engine
