#include <gtest/gtest.h>

#include <limits>

#include "animation/AnimationCurve.h"

using namespace engine;

namespace {

using Interp = AnimationCurve::Interpolation;

TEST(AnimationCurve, LinearPassesThroughKeysAndHoldsOutside) {
  auto c = AnimationCurve::FromPoints({{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 6.0f}});
  EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 8.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 6.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 6.0f);
}

TEST(AnimationCurve, StepHoldsEachKeyUntilTheNext) {
  auto c = AnimationCurve::FromPoints({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}, Interp::Step);
  EXPECT_FLOAT_EQ(c.Evaluate(0.49f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, SmoothIsFlatAtTheEndsAndSymmetric) {
  auto c = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 0.5f);
  EXPECT_LT(c.Evaluate(0.1f), 0.05f * 0.5f);  // slower than a straight line near the start
  EXPECT_NEAR(c.Evaluate(0.5f) + c.Evaluate(1.5f), 1.0f, 1e-6f);
  // Through a peak the smooth curve has a zero slope: it does not overshoot the peak.
  auto swing = AnimationCurve::FromPoints({{0.0f, 80.0f}, {0.8f, -80.0f}, {1.6f, 80.0f}}, Interp::Smooth);
  for (float t = 0.0f; t <= 1.6f; t += 0.05f) {
    EXPECT_LE(swing.Evaluate(t), 80.0f + 1e-3f);
    EXPECT_GE(swing.Evaluate(t), -80.0f - 1e-3f);
  }
}

TEST(AnimationCurve, GivenSlopesShapeTheSegment) {
  // A slope of 1 leaving 0 and arriving at 1 over one second is the straight line.
  AnimationCurve line({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}});
  EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);
  AnimationCurve held({{0.0f, 2.0f, 0.0f, std::numeric_limits<float>::infinity()}, {1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(held.Evaluate(0.9f), 2.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(3.0f).Evaluate(-5.0f), 3.0f);
}

// A read from a remembered segment gives exactly what a plain read gives, whatever the segment
// holds (stale, out of range, from another curve) and wherever the time lands (keys included).
TEST(AnimationCurve, ReadsFromARememberedSegmentEqualPlainReads) {
  auto c = AnimationCurve::FromPoints(
      {{0.0f, 1.0f}, {0.5f, 3.0f}, {0.5f, 4.0f}, {1.25f, -2.0f}, {2.0f, 0.0f}}, Interp::Smooth);
  const float times[] = {-1.0f, 0.0f, 0.1f, 0.5f, 0.7f, 1.25f, 1.9f, 2.0f, 3.0f, 0.2f, 1.3f, 0.4999f};
  for (std::size_t start :
       {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{99}}) {
    std::size_t segment = start;
    for (float t : times)
      EXPECT_EQ(c.Evaluate(t, segment), c.Evaluate(t)) << "time " << t << " from " << start;
  }
}

}  // namespace
