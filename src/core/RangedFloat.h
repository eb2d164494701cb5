#pragma once
// A closed range of floats with a uniform draw from the engine's shared random generator.

namespace Vorning {

struct RangedFloat {
  float min = 0.0f;
  float max = 0.0f;

  // Uniform from min to max, both ends included (also when min > max: then from max to min).
  float GetRandom() const;
};

}  // namespace Vorning
