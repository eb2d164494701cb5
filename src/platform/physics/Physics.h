#pragma once
// Casts against the current world's colliders, and contact data. Every cast takes a mask of the
// layers it may hit; whether casts hit trigger colliders is one global switch (default: they do).

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};  // pointing from the other collider towards this one
  float separation = 0.0f;
};

// What OnCollisionEnter/Exit receive: the other side of the contact.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;  // empty on exit
  Vector3 relativeVelocity{0.0f};
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Physics {
 public:
  // Nearest hit of a ray from `origin` along `direction` (normalised inside), up to maxDistance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = 1e30f, LayerMask mask = kAllLayers);
  // Nearest hit of a sphere of `radius` swept from `origin` along `direction`, up to maxDistance.
  // Colliders the sphere already overlaps at its start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = 1e30f, LayerMask mask = kAllLayers);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
};

}  // namespace engine
