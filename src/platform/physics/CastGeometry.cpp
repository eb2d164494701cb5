/*
 * Tests a sphere for overlap with a posed sphere, capsule or box, and sweeps one along a ray to
 * find the first contact. Queries move into the shape's own frame, where the shape is grown by the
 * moving sphere's radius so that only its centre needs tracing as a ray. SweepSphere rejects
 * starting overlaps first, because the ray helpers assume an origin outside. Hits are then turned
 * back into world space. Directions must be of unit length, so that ray parameters are distances.
 */
#include "physics/CastGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::cast {

namespace {

// Infinity marks a miss: it loses every std::min against a real hit.
constexpr float kNone = std::numeric_limits<float>::infinity();

// First t >= 0 at which origin + t × dir (dir of unit length) enters the sphere; the origin is
// known to lie outside it.
float RaySphere(const Vector3& o, const Vector3& d, const Vector3& centre, float r) {
  Vector3 oc = o - centre;
  float b = glm::dot(oc, d);
  float c = glm::dot(oc, oc) - r * r;
  // Solves t² + 2bt + c = 0; the smaller root is the entry. From 5 units away, straight at a
  // radius of 1: b = -5, c = 24, h = 1, so t = 5 - 1 = 4.
  float h = b * b - c;
  if (h < 0.0f) return kNone;
  float t = -b - std::sqrt(h);
  return t >= 0.0f ? t : kNone;
}

// First t >= 0 at which the ray enters the capsule around segment a-b of radius r; the origin is
// known to lie outside it.
float RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r) {
  Vector3 ba = b - a;
  Vector3 oa = o - a;
  float baba = glm::dot(ba, ba);
  float best = kNone;
  if (baba > 1e-12f) {
    float bard = glm::dot(ba, d);
    float baoa = glm::dot(ba, oa);
    float rdoa = glm::dot(d, oa);
    float oaoa = glm::dot(oa, oa);
    // Near zero when the ray runs along the axis; it then cannot enter through the side, and only
    // the end spheres are tried.
    float k2 = baba - bard * bard;
    if (k2 > 1e-9f * baba) {
      float k1 = baba * rdoa - baoa * bard;
      float k0 = baba * oaoa - baoa * baoa - r * r * baba;
      float h = k1 * k1 - k2 * k0;
      if (h >= 0.0f) {
        float t = (-k1 - std::sqrt(h)) / k2;
        // Position along the axis scaled by baba, so 0..baba means between the two ends. A side
        // entry there is final, as the capsule lies within the infinite cylinder.
        float y = baoa + t * bard;
        if (t >= 0.0f && y >= 0.0f && y <= baba) best = t;
      }
    }
  }
  if (best == kNone) {
    best = std::min(RaySphere(o, d, a, r), RaySphere(o, d, b, r));
  }
  return best;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ba = b - a;
  float baba = glm::dot(ba, ba);
  // A segment of almost no length counts as a point, which avoids dividing by nearly zero.
  if (baba <= 1e-12f) return a;
  float s = std::clamp(glm::dot(p - a, ba) / baba, 0.0f, 1.0f);
  return a + s * ba;
}

Vector3 AxisVector(int axis) {
  Vector3 v{0.0f};
  v[axis] = 1.0f;
  return v;
}

// Intersects the ray's intervals between the three pairs of faces: it enters at the latest entry
// and leaves at the earliest exit. Across a box from -1 to 1, a ray from x = -3 along +x gives
// tEnter 2, tExit 4 and enterAxis 0. An origin already inside keeps tEnter 0 and enterAxis -1.
bool RayBoxAxis(const Vector3& o, const Vector3& d, const Vector3& lo, const Vector3& hi, float& tEnter,
                float& tExit, int& enterAxis) {
  tEnter = 0.0f;
  tExit = std::numeric_limits<float>::max();
  enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray is between them for its whole length or not at all,
    // and dividing by d[i] would break down.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (lo[i] - o[i]) * inv;
    float t2 = (hi[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
    }
    tExit = std::min(tExit, t2);
    // Also rejects a box behind the origin, whose exit is negative while tEnter is at least 0.
    if (tEnter > tExit) return false;
  }
  return true;
}

struct Local {
  Vector3 o;
  Vector3 d;
};

Local ToLocal(const Pose& pose, const Vector3& origin, const Vector3& direction) {
  // The conjugate undoes the rotation only for a unit quaternion. With no scaling involved,
  // distances along the ray are the same in both frames.
  Quaternion inv = glm::conjugate(pose.rotation);
  return {inv * (origin - pose.position), inv * direction};
}

void CapsuleEnds(const Shape& s, Vector3& a, Vector3& b) {
  Vector3 axis = AxisVector(s.axis) * s.halfSegment;
  a = -axis;
  b = axis;
}

}  // namespace

bool RayBox(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi,
            float& tEnter, float& tExit) {
  int axis;
  return RayBoxAxis(origin, direction, lo, hi, tEnter, tExit, axis);
}

// Compares the squared distance from the centre to the nearest point of the shape's core, so
// touching counts as overlap. A centre inside a box is its own nearest point and overlaps at any
// radius.
bool SphereOverlaps(const Shape& shape, const Pose& pose, const Vector3& centre, float radius) {
  Vector3 c = glm::conjugate(pose.rotation) * (centre - pose.position);
  switch (shape.kind) {
    case ShapeKind::Sphere: {
      float r = shape.radius + radius;
      return glm::dot(c, c) <= r * r;
    }
    case ShapeKind::Capsule: {
      Vector3 a, b;
      CapsuleEnds(shape, a, b);
      Vector3 p = ClosestOnSegment(c, a, b);
      float r = shape.radius + radius;
      return glm::dot(c - p, c - p) <= r * r;
    }
    case ShapeKind::Box: {
      Vector3 e = shape.halfExtents;
      Vector3 p = glm::clamp(c, -e, e);
      return glm::dot(c - p, c - p) <= radius * radius;
    }
  }
  return false;
}

// Fills hit only when it returns true. The reported point lies on the shape's surface, not at the
// swept sphere's centre.
bool SweepSphere(const Shape& shape, const Pose& pose, const Vector3& origin, const Vector3& direction,
                 float radius, float maxDistance, SweepHit& hit) {
  if (SphereOverlaps(shape, pose, origin, radius)) return false;
  Local l = ToLocal(pose, origin, direction);
  float t = kNone;
  Vector3 localPoint{0.0f}, localNormal{0.0f};
  switch (shape.kind) {
    case ShapeKind::Sphere: {
      t = RaySphere(l.o, l.d, Vector3{0.0f}, shape.radius + radius);
      if (t == kNone || t > maxDistance) return false;
      Vector3 q = l.o + t * l.d;
      localNormal = glm::normalize(q);
      localPoint = localNormal * shape.radius;
      break;
    }
    case ShapeKind::Capsule: {
      Vector3 a, b;
      CapsuleEnds(shape, a, b);
      t = RayCapsule(l.o, l.d, a, b, shape.radius + radius);
      if (t == kNone || t > maxDistance) return false;
      Vector3 q = l.o + t * l.d;
      Vector3 p = ClosestOnSegment(q, a, b);
      localNormal = glm::normalize(q - p);
      localPoint = p + localNormal * shape.radius;
      break;
    }
    case ShapeKind::Box: {
      Vector3 e = shape.halfExtents;
      // This box contains the rounded one but has sharp edges, so entering it is only a first
      // estimate near edges and corners.
      Vector3 fat = e + Vector3{radius};
      float tEnter, tExit;
      int axis;
      // Starting inside the fat box but outside the rounded one (axis < 0) leaves only the rounded
      // edges and corners to hit.
      if (!RayBoxAxis(l.o, l.d, -fat, fat, tEnter, tExit, axis)) return false;
      if (axis < 0 && radius <= 0.0f) return false;
      t = tEnter;
      if (radius > 0.0f) {
        // Rounded box: where the entry point of the fat box lies beyond two or three faces of the
        // box, the true surface there is the rounded edge (or corner) of that region.
        Vector3 q = l.o + t * l.d;
        int outside[3];
        int count = 0;
        for (int i = 0; i < 3; ++i) {
          if (std::abs(q[i]) > e[i]) outside[count++] = i;
        }
        // With at most one axis outside, the flat face of the fat box is the true surface and
        // tEnter stands. For half extents 1 and radius 0.5, entry at (-1.5, 1.2, 0) is outside on
        // x and y, so the edge along z at x = -1, y = 1 is tested.
        if (count >= 2) {
          Vector3 sign{q.x < 0.0f ? -1.0f : 1.0f, q.y < 0.0f ? -1.0f : 1.0f, q.z < 0.0f ? -1.0f : 1.0f};
          Vector3 corner = sign * e;
          float best = kNone;
          // The edges along each axis that passes through the region's corner (count 3) or along
          // the one free axis (count 2).
          for (int k = 0; k < 3; ++k) {
            bool free = count == 3 || (k != outside[0] && k != outside[1]);
            if (!free) continue;
            Vector3 a = corner, b = corner;
            a[k] = -e[k];
            b[k] = e[k];
            best = std::min(best, RayCapsule(l.o, l.d, a, b, radius));
          }
          // The ray only cut through the gap between the sharp corner and the rounded surface.
          if (best == kNone) return false;
          t = best;
        }
      }
      // Checked after the rounding step, which can move the contact further along the ray.
      if (t > maxDistance) return false;
      Vector3 q = l.o + t * l.d;
      Vector3 p = glm::clamp(q, -e, e);
      Vector3 diff = q - p;
      float len = glm::length(diff);
      // The centre sits on the box itself when the radius is zero, leaving no offset to give a
      // normal; the entered face, turned against the ray, supplies it instead.
      if (len > 1e-6f) {
        localNormal = diff / len;
      } else {
        localNormal = Vector3{0.0f};
        if (axis >= 0) {
          localNormal[axis] = l.d[axis] > 0.0f ? -1.0f : 1.0f;
        } else {
          localNormal = -l.d;
        }
      }
      localPoint = p;
      break;
    }
  }
  hit.distance = t;
  hit.point = pose.position + pose.rotation * localPoint;
  // A normal is a direction, so it is rotated but not moved by the position.
  hit.normal = pose.rotation * localNormal;
  return true;
}

}  // namespace engine::cast
