/*
 * Finds the shortest signed turn from the angle to the middle of the arc, then removes only the
 * part that exceeds half the arc's width.
 */
#include "race/ClampAngle.h"

#include <algorithm>
#include <cmath>

float ClampAngle(float current, float min, float max) {
  // std::fmod keeps the sign of the dividend.
  const float range = std::fabs(std::fmod(min - max + 180.0f, 360.0f) - 180.0f);
  const float half = range / 2.0f;
  const float mid = min + half;

  // Shortest signed angle from current to mid.
  float delta = (mid - current) - std::floor((mid - current) / 360.0f) * 360.0f;
  delta = std::clamp(delta, 0.0f, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;

  // For -60 to 60, half is 60 and mid is 0: an angle of 80 has delta -80 and offset 20, so the
  // result is 60.
  const float offset = std::fabs(delta) - half;
  if (offset <= 0.0f) return current;

  if (-offset < delta && delta < offset) return mid;
  const float target = current + delta;
  if (std::fabs(target - current) <= offset) return target;
  return current + offset * (target - current >= 0.0f ? 1.0f : -1.0f);
}
