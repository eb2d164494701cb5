#pragma once
// A curve of one value over time, by keyframes: cubic between keys (Hermite, from each key's in
// and out slopes), flat before the first key and after the last. Animation clips key their
// transform values with these; UI code may evaluate one directly (a button's press curve).

#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per second) arriving at and leaving the key. An infinite out slope holds the
  // key's value until the next key (a step), as does an infinite in slope of the next key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  // How the slopes of keys given as plain points are chosen.
  enum class Interpolation {
    Linear,  // straight lines between keys
    Smooth,  // through each key with the slope of its neighbours, flat at the ends
    Step,    // each key's value holds until the next key
  };

  AnimationCurve() = default;
  // Keys in increasing time order, with their own slopes.
  explicit AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {}
  // Keys from (time, value) points, slopes set by `interpolation`.
  static AnimationCurve FromPoints(const std::vector<std::pair<float, float>>& points,
                                   Interpolation interpolation = Interpolation::Linear);
  static AnimationCurve Constant(float value) { return FromPoints({{0.0f, value}}); }
  static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
    return FromPoints({{t0, v0}, {t1, v1}});
  }
  // Flat at both ends: starts and stops gently.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  // The same value, looked up from `segment` (the index of the key that ends the span last read,
  // kept by the caller between reads): a curve read at times that move forward little by little
  // finds its span again without a search. Any `segment` gives the same result.
  float Evaluate(float time, std::size_t& segment) const;

  const std::vector<Keyframe>& keys() const { return m_Keys; }
  bool empty() const { return m_Keys.empty(); }

 private:
  std::vector<Keyframe> m_Keys;
};

}  // namespace engine
