/*
 * Runs one table of angles through ClampAngle and through the functions of the same name in
 * CarController and TankController. The first test checks the values to within a thousandth; the
 * second demands exactly equal results, so a change made to only one of them fails.
 */
#include <gtest/gtest.h>

#include "race/CarController.h"
#include "race/ClampAngle.h"
#include "race/TankController.h"

namespace {

struct ClampCase {
  float current, min, max, expected;
  const char* what;
};

// The nearer end is judged around the circle, and a result can lie a full turn away from min or
// max: 250 is 50 degrees from 300 but 170 from 60, so it gives 300, not -60.
const ClampCase kCases[] = {
    {350.0f, -60.0f, 60.0f, 350.0f, "inside the arc across 0 stays as it is"},
    {30.0f, -60.0f, 60.0f, 30.0f, "inside the arc"},
    {60.0f, -60.0f, 60.0f, 60.0f, "on the arc's end"},
    {90.0f, -60.0f, 60.0f, 60.0f, "above the arc comes back to its upper end"},
    {250.0f, -60.0f, 60.0f, 300.0f, "below the arc comes back to its lower end (-60 as 300)"},
    {80.0f, -60.0f, 60.0f, 60.0f, "a nose pitched 80 degrees up the wrong way"},
    {-90.0f, -60.0f, 60.0f, -60.0f, "negative angles are kept negative"},
    {350.0f, 0.0f, 0.0f, 360.0f, "an empty arc: 350 reaches 0 the short way, as 360"},
    {10.0f, 0.0f, 0.0f, 0.0f, "an empty arc: 10 comes down to 0"},
    {0.0f, 0.0f, 0.0f, 0.0f, "already level"},
    {180.0f, 0.0f, 90.0f, 90.0f, "a quarter arc: 180 comes back to its upper end"},
    {300.0f, 0.0f, 90.0f, 360.0f, "a quarter arc: 300 comes back to 0 the short way"},
};

TEST(ClampAngleTest, KeepsAnglesOnTheArc) {
  for (const ClampCase& c : kCases) {
    EXPECT_NEAR(ClampAngle(c.current, c.min, c.max), c.expected, 1e-3f) << c.what;
  }
}

TEST(ClampAngleTest, CarAndTankUseTheSameRule) {
  for (const ClampCase& c : kCases) {
    EXPECT_EQ(CarController::ClampAngle(c.current, c.min, c.max), ClampAngle(c.current, c.min, c.max));
    EXPECT_EQ(TankController::ClampAngle(c.current, c.min, c.max), ClampAngle(c.current, c.min, c.max));
  }
}

}  // namespace
