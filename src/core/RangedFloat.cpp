#include "core/RangedFloat.h"

#include <algorithm>

#include "engine/Random.h"

namespace Vorning {

float RangedFloat::GetRandom() const {
  const float value = engine::Random::Range(min, max);
  // Rounding in the draw must not step outside the range.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace Vorning
