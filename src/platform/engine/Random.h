#pragma once
// The one shared random generator. Seeded from the command line or by tests; the same seed gives
// the same sequence on every machine (our own distributions, not the standard library's).

#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Random {
 public:
  static void Seed(std::uint32_t seed);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [min, max): the upper end is excluded; returns min when max <= min.
  static int Range(int min, int max);
  // Uniform in [0, 1].
  static float Value();
  static Vector3 InsideUnitSphere();
  static Vector2 InsideUnitCircle();
  static std::uint32_t NextU32();
};

}  // namespace engine
