#pragma once
// The two casts a shape makes per tick: the ground probe (a sphere cast along minus the shape's up
// vector) and the front probe (a ray or sphere cast along its forward vector). Offsets are in
// world axes from the shape's position; every layer except the shape's ignore mask is hit.

#include <string_view>

#include "engine/Math.h"
#include "engine/Object.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// One cast's size. A radius of 0 makes it a ray.
struct ProbeSettings {
  engine::Vector3 offset{0.0f};
  float radius = 0.0f;
  float maxDistance = 0.0f;
};

// What a probe found. Kept between ticks by the controllers; the collider reads as none once it
// has been destroyed, so an old result never dangles.
struct ProbeHit {
  engine::Ref<engine::Collider> collider;
  engine::Vector3 point{0.0f};
  engine::Vector3 normal{0.0f};
  float distance = 0.0f;

  bool hit() const { return collider.Get() != nullptr; }
  // The hit collider carries `tag` (its object's tag, compared exactly).
  bool IsTagged(std::string_view tag) const;
  engine::GameObject* gameObject() const;
};

// Casts along minus `shape`'s up vector from its position plus `probe.offset`.
ProbeHit CastDown(const engine::Transform& shape, const ProbeSettings& probe, engine::LayerMask ignore);
// Casts along `shape`'s forward vector from its position plus `probe.offset`.
ProbeHit CastForward(const engine::Transform& shape, const ProbeSettings& probe, engine::LayerMask ignore);
// Straight-line distance from `shape`'s position to the probe's hit point (the height above
// ground for a ground probe).
float HeightAbove(const engine::Transform& shape, const ProbeHit& ground);
