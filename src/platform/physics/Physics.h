#pragma once
// Casts against the current world's colliders (World::Current()), and contact data.
//
// Every cast takes a mask of the layers it may hit (bit n stands for layer n). Whether casts hit
// trigger colliders is one switch per world (default: they do). A ray does not report a collider
// its origin lies in; a sphere cast does not report colliders the sphere overlaps at its start (so
// a probe that starts inside its own body's collider never sees that collider). Casts see every
// collider where the last physics step left it, plus changes made since through the physics API;
// call Physics::SyncTransforms() to make them see transforms moved by code since that step.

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
// The layer that casts skip unless a mask asks for it explicitly.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.0f};    // on the surface of the collider hit
  Vector3 normal{0.0f};   // of that surface, pointing back towards the cast
  float distance = 0.0f;  // how far the ray (or the sphere's centre) travelled to the hit
  // The hit collider's object.
  GameObject* gameObject() const;
  // The transform of the hit collider's body if it has one, else of the collider.
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};     // pointing from the other collider towards this one
  float separation = 0.0f;  // negative while the colliders overlap
};

// What OnCollisionEnter/Exit receive: the other side of the contact. Valid during the callback.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  Rigidbody* rigidbody = nullptr;      // its body, or nullptr when it is static
  std::vector<ContactPoint> contacts;  // empty on exit
  // This side's velocity minus the other side's, as they were at the start of the step.
  Vector3 relativeVelocity{0.0f};
  // The other body's object if it has a body, else the other collider's object.
  GameObject* gameObject() const;
  Transform* transform() const;
};

class Physics {
 public:
  // Nearest hit of a ray from `origin` along `direction` (normalised inside; a zero direction hits
  // nothing), up to maxDistance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, LayerMask mask = kDefaultRaycastLayers);
  // Nearest hit of a sphere of `radius` swept from `origin` along `direction`, up to maxDistance.
  // Colliders the sphere already overlaps at its start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, LayerMask mask = kDefaultRaycastLayers);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  // Metres per second squared; (0, -9.81, 0) unless changed.
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Moves bodies and colliders to where their transforms are now (otherwise done at every step).
  static void SyncTransforms();
};

}  // namespace engine
