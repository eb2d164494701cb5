#pragma once
// Exact geometry of the casts against the three collider shapes, in world space. The physics world
// finds the candidates in Bullet's broad phase and asks these for the hit; a ray is a sphere of
// radius zero. Module-internal, but free of Bullet so it can be tested on its own.

#include "engine/Math.h"

namespace engine::cast {

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape with its scale applied. Box: halfExtents. Sphere: radius. Capsule: radius and
// halfSegment (half the distance between the two cap centres) along `axis` (0 x, 1 y, 2 z).
struct Shape {
  ShapeKind kind = ShapeKind::Box;
  Vector3 halfExtents{0.5f};
  float radius = 0.5f;
  float halfSegment = 0.5f;
  int axis = 1;
};

struct Pose {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Whether a sphere of `radius` (zero: a point) at `centre` overlaps or touches the shape.
bool SphereOverlaps(const Shape& shape, const Pose& pose, const Vector3& centre, float radius);

struct SweepHit {
  float distance = 0.0f;  // travel of the sphere's centre
  Vector3 point{0.0f};    // on the shape's surface
  Vector3 normal{0.0f};   // of the surface at the point, unit length
};

// Sweeps a sphere of `radius` from `origin` along the unit vector `direction` for at most
// `maxDistance`. Reports the first touch. A sphere that overlaps the shape at its start reports
// nothing (test with SphereOverlaps first when the difference matters).
bool SweepSphere(const Shape& shape, const Pose& pose, const Vector3& origin, const Vector3& direction,
                 float radius, float maxDistance, SweepHit& hit);

// Entry and exit of the ray origin + t × direction through the box [lo, hi] (any direction, not
// necessarily unit), clipped to t >= 0. False when it misses.
bool RayBox(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi,
            float& tEnter, float& tExit);

}  // namespace engine::cast
