/*
 * Turns the engine's casts into ProbeHit values for the motion controllers. CastDown and
 * CastForward differ only in direction and share Cast, which picks ray or sphere by the radius.
 * IsTagged and gameObject read through the collider reference, so a miss and a destroyed collider
 * look alike to them.
 */
#include "race/ShapeProbes.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

ProbeHit Cast(const engine::Vector3& origin, const engine::Vector3& direction, const ProbeSettings& probe,
              engine::LayerMask ignore) {
  engine::RaycastHit raw;
  // The cast wants the layers to hit, so the ignore mask is inverted; an ignore mask of 0 hits
  // every layer.
  const engine::LayerMask mask = ~ignore;
  const bool found =
      probe.radius > 0.0f
          ? engine::Physics::SphereCast(origin, probe.radius, direction, raw, probe.maxDistance, mask)
          : engine::Physics::Raycast(origin, direction, raw, probe.maxDistance, mask);
  ProbeHit result;
  if (!found || !raw.collider) return result;
  result.collider = raw.collider;
  result.point = raw.point;
  result.normal = raw.normal;
  result.distance = raw.distance;
  return result;
}

}  // namespace

bool ProbeHit::IsTagged(std::string_view tag) const {
  const engine::Collider* c = collider.Get();
  return c && c->CompareTag(tag);
}

engine::GameObject* ProbeHit::gameObject() const {
  const engine::Collider* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}

ProbeHit CastDown(const engine::Transform& shape, const ProbeSettings& probe, engine::LayerMask ignore) {
  return Cast(shape.position() + probe.offset, -shape.up(), probe, ignore);
}

ProbeHit CastForward(const engine::Transform& shape, const ProbeSettings& probe, engine::LayerMask ignore) {
  return Cast(shape.position() + probe.offset, shape.forward(), probe, ignore);
}

float HeightAbove(const engine::Transform& shape, const ProbeHit& ground) {
  // On a miss the point is the world origin, so the distance means something only after a hit.
  return glm::distance(shape.position(), ground.point);
}
