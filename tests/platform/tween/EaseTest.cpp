/*
 * Checks the easing curves and the reading of their names. One parameterised suite puts each Ease
 * value through the rules that all curves share, and a second compares single points with values
 * worked out from the curve formulas. Plain tests cover the two name readers: TryEaseFromName
 * answers an unknown name with an empty optional, while EaseFromName logs a warning and returns a
 * fallback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/LogCapture.h"
#include "tween/Ease.h"

using namespace engine;

namespace {

// Casts 0 to kEaseCount - 1, so the enum has to run from 0 without gaps. A new ease is tested
// without further work once the count includes it.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i < kEaseCount; ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

class EveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEase, StartsAtZeroEndsAtOneAndClampsOutside) {
  const Ease e = GetParam();
  EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
  EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
  EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);
  EXPECT_FLOAT_EQ(EaseValue(e, 2.0f), 1.0f) << EaseName(e);
  // Close to the ends the curve is close to the end values (no jump at either end).
  EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 0.01f) << EaseName(e);
  // The tolerance is far wider than the step because some curves are steep at an end: InCirc is
  // still about 0.0014 short of 1 here.
  EXPECT_NEAR(EaseValue(e, 1.0f - 1e-6f), 1.0f, 0.01f) << EaseName(e);
}

TEST_P(EveryEase, NameReadsBack) {
  const Ease e = GetParam();
  auto back = TryEaseFromName(EaseName(e));
  ASSERT_TRUE(back.has_value()) << EaseName(e);
  EXPECT_EQ(*back, e);
}

// The ease name becomes part of the test name, so EaseName must give unique names made of
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(All, EveryEase, ::testing::ValuesIn(AllEases()),
                         [](const auto& p) { return std::string(EaseName(p.param)); });

// The sample is not always at one half: Linear and InOutQuad are read at 0.25, where the middle
// would not tell them from other curves.
struct Midpoint {
  Ease ease;
  float t;
  float value;
};

class KnownPoints : public ::testing::TestWithParam<Midpoint> {};

TEST_P(KnownPoints, MatchTheCurve) {
  const Midpoint m = GetParam();
  EXPECT_NEAR(EaseValue(m.ease, m.t), m.value, 1e-5f) << EaseName(m.ease) << " at " << m.t;
}

// The power curves follow directly: InCubic is 0.5^3 = 0.125 and OutCubic its mirror, 1 - 0.125 =
// 0.875. InBack dips below 0 and OutBack rises above 1, so only the time may be clamped, not the
// result. OutElastic is read at 0.15, where its sine is at 1, leaving 1 + 2^-1.5, about 1.354.
INSTANTIATE_TEST_SUITE_P(
    Curves, KnownPoints,
    ::testing::Values(Midpoint{Ease::Linear, 0.25f, 0.25f}, Midpoint{Ease::InQuad, 0.5f, 0.25f},
                      Midpoint{Ease::OutQuad, 0.5f, 0.75f}, Midpoint{Ease::InOutQuad, 0.25f, 0.125f},
                      Midpoint{Ease::InCubic, 0.5f, 0.125f}, Midpoint{Ease::OutCubic, 0.5f, 0.875f},
                      Midpoint{Ease::InQuart, 0.5f, 0.0625f}, Midpoint{Ease::OutQuart, 0.5f, 0.9375f},
                      Midpoint{Ease::InQuint, 0.5f, 0.03125f}, Midpoint{Ease::OutQuint, 0.5f, 0.96875f},
                      Midpoint{Ease::InSine, 0.5f, 0.29289322f}, Midpoint{Ease::OutSine, 0.5f, 0.70710678f},
                      Midpoint{Ease::InExpo, 0.5f, 0.03125f}, Midpoint{Ease::OutExpo, 0.5f, 0.96875f},
                      Midpoint{Ease::InCirc, 0.5f, 0.13397460f}, Midpoint{Ease::OutCirc, 0.5f, 0.86602540f},
                      Midpoint{Ease::InBack, 0.5f, -0.08769750f}, Midpoint{Ease::OutBack, 0.5f, 1.08769750f},
                      Midpoint{Ease::InBounce, 0.5f, 0.234375f}, Midpoint{Ease::OutBounce, 0.5f, 0.765625f},
                      Midpoint{Ease::OutElastic, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},
                      // Every in-out curve passes the middle at one half.
                      Midpoint{Ease::InOutSine, 0.5f, 0.5f}, Midpoint{Ease::InOutCubic, 0.5f, 0.5f},
                      Midpoint{Ease::InOutQuart, 0.5f, 0.5f}, Midpoint{Ease::InOutQuint, 0.5f, 0.5f},
                      Midpoint{Ease::InOutExpo, 0.5f, 0.5f}, Midpoint{Ease::InOutCirc, 0.5f, 0.5f},
                      Midpoint{Ease::InOutElastic, 0.5f, 0.5f}, Midpoint{Ease::InOutBack, 0.5f, 0.5f},
                      Midpoint{Ease::InOutBounce, 0.5f, 0.5f}));

TEST(EaseNames, DesignerSpellingsReadTheSame) {
  // Case, hyphens, underscores and spaces make no difference.
  for (const char* name : {"OutQuad", "outQuad", "out-quad", "OUT_QUAD", "out quad"}) {
    EXPECT_EQ(TryEaseFromName(name), Ease::OutQuad) << name;
  }
  EXPECT_EQ(TryEaseFromName("in-out-elastic"), Ease::InOutElastic);
  EXPECT_FALSE(TryEaseFromName("Wobble").has_value());
  EXPECT_FALSE(TryEaseFromName("").has_value());
}

// Three reads but two warnings, since the known InSine logs nothing. Without a second argument the
// fallback is OutQuad.
TEST(EaseNames, UnknownNameWarnsAndFallsBack) {
  test::LogCapture logs;
  EXPECT_EQ(EaseFromName("Wobble"), Ease::OutQuad);
  EXPECT_EQ(EaseFromName("Wobble", Ease::Linear), Ease::Linear);
  EXPECT_EQ(EaseFromName("InSine"), Ease::InSine);
  logs.Stop();
  ASSERT_EQ(logs.warnings.size(), 2u);
  EXPECT_NE(logs.warnings[0].find("'Wobble'"), std::string::npos);
}

}  // namespace
