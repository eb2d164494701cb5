#pragma once
// An sRGB colour with alpha, each channel in [0, 1]. Colours are written and stored as the palette
// gives them ("#5EC8F2"); lighting works on these values directly.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional). Throws std::invalid_argument naming the text.
  static Color FromHex(std::string_view hex);
  static std::optional<Color> TryFromHex(std::string_view hex);
  // "#RRGGBB", or "#RRGGBBAA" when alpha is below 1.
  std::string ToHex() const;

  static Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Vector4 ToVector4() const { return {r, g, b, a}; }

  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr bool operator==(const Color& x, const Color& y) = default;
};

namespace Colors {
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace Colors

}  // namespace engine
