#pragma once
// Easing curves of the tweening library: linear and the sine, quad, cubic, quart, quint, expo,
// circ, elastic, back and bounce families, each in, out and in-out. Every curve maps 0 to 0 and
// 1 to 1; back and elastic overshoot in between. Out-quad is what a tween uses when none is set.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased progress for t in [0, 1] (t is clamped).
float EaseValue(Ease ease, float t);

// "OutQuad" for Ease::OutQuad.
const char* EaseName(Ease ease);

// Reads an ease by its name as designer data writes it: "OutQuad", "outQuad", "out-quad" and
// "out_quad" all name Ease::OutQuad (case, '-', '_' and spaces are ignored).
std::optional<Ease> TryEaseFromName(std::string_view name);
// As TryEaseFromName; an unknown name logs a warning that quotes it and gives `fallback`.
Ease EaseFromName(std::string_view name, Ease fallback = kDefaultEase);

}  // namespace engine
