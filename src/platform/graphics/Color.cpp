/*
 * Converts colours between hex text and float channels, and blends them. Both parsers share
 * TryFromHex, which reports bad text as nullopt; FromHex turns that into an exception.
 */
#include "graphics/Color.h"

#include <cstdio>
#include <stdexcept>

#include "engine/Math.h"

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::TryFromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]);
    int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "5E" is 5 * 16 + 14 = 94, stored as 94 / 255, about 0.369.
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::FromHex(std::string_view hex) {
  if (auto c = TryFromHex(hex)) return *c;
  throw std::invalid_argument("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + std::string(hex) +
                              "\"");
}

std::string Color::ToHex() const {
  // The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128, written "80". Clamping
  // keeps each channel to two digits.
  auto byte = [](float v) { return static_cast<unsigned>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  char buf[16];
  if (a < 1.0f) {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
  } else {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(r), byte(g), byte(b));
  }
  return buf;
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
  t = Mathf::Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace engine
