// The exact sweeps behind ray and sphere casts, against each shape on its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/CastGeometry.h"

using namespace engine;
using namespace engine::cast;

namespace {

// Takes half sizes: Box({1, 1, 1}) runs from -1 to 1 on each axis.
Shape Box(Vector3 half) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.halfExtents = half;
  return s;
}
Shape Ball(float r) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.radius = r;
  return s;
}
Shape Pill(float r, float halfSegment, int axis) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.radius = r;
  s.halfSegment = halfSegment;
  s.axis = axis;
  return s;
}

// One sweep with its expected outcome. A radius of 0 makes it a ray. When hits is false, distance
// and normal are not compared, so those rows leave them at zero.
struct SweepCase {
  const char* what;
  Shape shape;
  Pose pose;
  Vector3 origin;
  Vector3 direction;  // unit
  float radius;
  float maxDistance;
  bool hits;
  float distance;
  Vector3 normal;
};

const float kS = 0.70710678f;  // sin 45°

std::vector<SweepCase> Cases() {
  Pose at0;
  Pose raised{{0, 2, 0}, kIdentity};
  // Turned by 45 degrees, the box shows the ray an edge at sqrt(2) = 1.4142. At z = 0.2 the
  // slanted face lies 0.2 further back, which gives the 1.2142 in the expected distance.
  Pose turned{{0, 0, 0}, glm::angleAxis(glm::radians(45.0f), Vector3{0, 1, 0})};
  // Two rules run through the table: a sweep that starts inside, on or touching the shape is no
  // hit, whichever way it goes, and a hit exactly at maxDistance counts, as the rows with 3.9 and
  // 4 show.
  return {
      // Rays against a unit box at the origin.
      {"ray straight down onto the top face",
       Box({1, 1, 1}),
       at0,
       {0, 5, 0},
       {0, -1, 0},
       0,
       10,
       true,
       4,
       {0, 1, 0}},
      {"ray along +x onto the side face",
       Box({1, 1, 1}),
       at0,
       {-3, 0.5f, 0},
       {1, 0, 0},
       0,
       10,
       true,
       2,
       {-1, 0, 0}},
      {"ray that stops short", Box({1, 1, 1}), at0, {0, 5, 0}, {0, -1, 0}, 0, 3.9f, false, 0, {}},
      {"ray reaching the face exactly", Box({1, 1, 1}), at0, {0, 5, 0}, {0, -1, 0}, 0, 4, true, 4, {0, 1, 0}},
      {"ray pointing away", Box({1, 1, 1}), at0, {0, 5, 0}, {0, 1, 0}, 0, 10, false, 0, {}},
      {"ray passing beside", Box({1, 1, 1}), at0, {1.5f, 5, 0}, {0, -1, 0}, 0, 10, false, 0, {}},
      {"ray starting inside", Box({1, 1, 1}), at0, {0, 0, 0}, {0, -1, 0}, 0, 10, false, 0, {}},
      {"ray starting on the surface", Box({1, 1, 1}), at0, {0, 1, 0}, {0, -1, 0}, 0, 10, false, 0, {}},
      {"ray against a box turned 45 degrees about y",
       Box({1, 1, 1}),
       turned,
       {-5, 0, 0.2f},
       {1, 0, 0},
       0,
       10,
       true,
       5 - 1.21421356f,
       {-kS, 0, kS}},
      // Spheres against a box.
      {"sphere down onto the top face",
       Box({1, 1, 1}),
       at0,
       {0, 5, 0},
       {0, -1, 0},
       0.5f,
       10,
       true,
       3.5f,
       {0, 1, 0}},
      {"sphere grazing the edge",
       Box({1, 1, 1}),
       at0,
       {1.3f, 5, 0},
       {0, -1, 0},
       0.5f,
       10,
       true,
       4 - 0.4f,
       {0.6f, 0.8f, 0}},
      {"sphere past the edge", Box({1, 1, 1}), at0, {1.6f, 5, 0}, {0, -1, 0}, 0.5f, 10, false, 0, {}},
      {"sphere onto the corner",
       Box({1, 1, 1}),
       at0,
       {1.3f, 5, 1.3f},
       {0, -1, 0},
       0.5f,
       10,
       true,
       4 - std::sqrt(0.25f - 0.18f),
       {0.6f, std::sqrt(0.25f - 0.18f) / 0.5f, 0.6f}},
      {"sphere overlapping at its start",
       Box({1, 1, 1}),
       at0,
       {0, 1.4f, 0},
       {0, -1, 0},
       0.5f,
       10,
       false,
       0,
       {}},
      {"sphere touching at its start", Box({1, 1, 1}), at0, {0, 1.5f, 0}, {0, 1, 0}, 0.5f, 10, false, 0, {}},
      // Spheres and rays against spheres and capsules.
      {"ray onto a raised ball", Ball(1), raised, {0, 10, 0}, {0, -1, 0}, 0, 20, true, 7, {0, 1, 0}},
      {"sphere onto a raised ball", Ball(1), raised, {0, 10, 0}, {0, -1, 0}, 0.5f, 20, true, 6.5f, {0, 1, 0}},
      {"sphere starting inside a ball", Ball(1), raised, {0, 2.5f, 0}, {0, -1, 0}, 0.1f, 20, false, 0, {}},
      {"ray onto the side of an upright capsule",
       Pill(0.5f, 1, 1),
       at0,
       {-4, 0.5f, 0},
       {1, 0, 0},
       0,
       10,
       true,
       3.5f,
       {-1, 0, 0}},
      {"ray down onto the capsule's top cap",
       Pill(0.5f, 1, 1),
       at0,
       {0, 5, 0},
       {0, -1, 0},
       0,
       10,
       true,
       3.5f,
       {0, 1, 0}},
      {"ray along the capsule's axis from below",
       Pill(0.5f, 1, 1),
       at0,
       {0, -5, 0},
       {0, 1, 0},
       0,
       10,
       true,
       3.5f,
       {0, -1, 0}},
      {"sphere onto a capsule lying along x",
       Pill(0.25f, 2, 0),
       at0,
       {1.5f, 3, 0},
       {0, -1, 0},
       0.25f,
       10,
       true,
       2.5f,
       {0, 1, 0}},
      {"ray starting inside the capsule",
       Pill(0.5f, 1, 1),
       at0,
       {0, 1.2f, 0},
       {1, 0, 0},
       0,
       10,
       false,
       0,
       {}},
  };
}

TEST(CastGeometry, SweepsReportFirstTouchDistanceAndNormal) {
  for (const SweepCase& c : Cases()) {
    // Adds the row's description to any failure below, since the rows share the same checks.
    SCOPED_TRACE(c.what);
    SweepHit hit;
    bool hits = SweepSphere(c.shape, c.pose, c.origin, c.direction, c.radius, c.maxDistance, hit);
    // A wrong answer here ends the whole test, so later rows do not run.
    ASSERT_EQ(hits, c.hits);
    // Without a hit there is no distance, point or normal to compare.
    if (!hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
    // The hit point lies on the shape's surface, one radius from the sphere's centre at the hit.
    Vector3 centre = c.origin + c.direction * hit.distance;
    // For a ray the radius is 0, so the centre and the hit point must coincide.
    EXPECT_NEAR(glm::length(centre - hit.point), c.radius, 1e-4f);
    // The small radius absorbs rounding, as the computed point may lie just off the surface.
    EXPECT_TRUE(SphereOverlaps(c.shape, c.pose, hit.point, 1e-4f));
    // A step of 0.001 along the normal must leave the shape, which fails if the normal points
    // inwards.
    EXPECT_FALSE(SphereOverlaps(c.shape, c.pose, hit.point + hit.normal * 1e-3f, 0.0f));
  }
}

TEST(CastGeometry, OverlapCountsTouchingAndInside) {
  Shape box = Box({1, 2, 3});
  // Centred on x = 10 with a half width of 1, the box ends at x = 11.
  Pose at{{10, 0, 0}, kIdentity};
  EXPECT_TRUE(SphereOverlaps(box, at, {10, 0, 0}, 0.0f));       // centre
  EXPECT_TRUE(SphereOverlaps(box, at, {11, 0, 0}, 0.0f));       // on a face
  EXPECT_FALSE(SphereOverlaps(box, at, {11.01f, 0, 0}, 0.0f));  // just outside
  // The sphere's near side is at 11.5 - 0.5 = 11, exactly on the face. With 0.49 a gap of 0.01 is
  // left.
  EXPECT_TRUE(SphereOverlaps(box, at, {11.5f, 0, 0}, 0.5f));    // touching
  EXPECT_FALSE(SphereOverlaps(box, at, {11.5f, 0, 0}, 0.49f));
  // This capsule lies along z and ends at 1 + 0.5 = 1.5, between the two points tested at 1.4 and
  // 1.6.
  Shape pill = Pill(0.5f, 1, 2);
  EXPECT_TRUE(SphereOverlaps(pill, at, {10, 0, 1.4f}, 0.0f));
  EXPECT_FALSE(SphereOverlaps(pill, at, {10, 0, 1.6f}, 0.0f));
  // The centre is 0.9 from the axis, less than the two radii together, 0.5 + 0.5 = 1.
  EXPECT_TRUE(SphereOverlaps(pill, at, {10, 0.9f, 0}, 0.5f));
}

TEST(CastGeometry, RayBoxClipsToForwardHalf) {
  float t0, t1;
  ASSERT_TRUE(RayBox({-5, 0, 0}, {1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, t0, t1));
  EXPECT_FLOAT_EQ(t0, 4);
  EXPECT_FLOAT_EQ(t1, 6);
  // t counts in lengths of the direction vector, which is 2 long here, so the face at z = 1 is
  // reached at 0.5. The entry behind the origin is clipped to 0.
  ASSERT_TRUE(RayBox({0, 0, 0}, {0, 0, 2}, {-1, -1, -1}, {1, 1, 1}, t0, t1));  // from inside
  EXPECT_FLOAT_EQ(t0, 0);
  EXPECT_FLOAT_EQ(t1, 0.5f);
  // Pointing away, the ray would cross the box at t from -6 to -4, entirely behind its origin.
  EXPECT_FALSE(RayBox({-5, 0, 0}, {-1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, t0, t1));  // behind
  // The direction has no y part, so a ray at y = 3 can never come within -1 to 1, even though it
  // crosses the x range.
  EXPECT_FALSE(RayBox({-5, 3, 0}, {1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, t0, t1));   // parallel, outside
}

}  // namespace
