/*
 * Draws everything from one shared generator, so each call, in whatever system, shifts the numbers
 * that later callers get. Until Seed is called, it starts from a fixed seed.
 */
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
  static std::mt19937 g(12345u);
  return g;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Gen().seed(seed); }
std::uint32_t Random::NextU32() { return static_cast<std::uint32_t>(Gen()()); }

float Random::Value() {
  // 24 bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Subtracts in 64 bits because max - min can exceed the range of int.
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps the draw unbiased.
  std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
  std::uint32_t r;
  // `limit` is a multiple of span: for span 10 it is 4294967290, and the six values from there up
  // are redrawn.
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    // Braces evaluate left to right, which fixes the order of the draws.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
