/*
 * Models a wheel by a single ray cast, without a shape of its own in the simulation. After each
 * step AfterStep casts the ray through ProbeFrom, which stores the ground contact and the
 * suspension travel, then derives the rolling speed from the velocity of the body found by
 * LiveBody. The pose and ground queries read that stored result and cast a ray themselves only
 * when none has been made since the wheel went live.
 */
#include "physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {

// The radius must stay above zero because AfterStep divides by it; NaN, infinity, zero and
// negatives give the fallback.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

}  // namespace

WheelCollider::WheelCollider(float radius, float suspensionDistance, const Vector3& center)
    : m_Radius(Positive(radius, 0.5f)),
      m_Suspension(std::isfinite(suspensionDistance) ? std::abs(suspensionDistance) : 0.3f),
      m_Center(center) {}

void WheelCollider::SetRadius(float r) { m_Radius = Positive(r, m_Radius); }

void WheelCollider::SetSuspensionDistance(float d) {
  // The sign is dropped, so -0.3 means 0.3; a value that is not finite changes nothing.
  if (std::isfinite(d)) m_Suspension = std::abs(d);
}

void WheelCollider::OnBecameLive() {
  if (m_Registered) return;
  m_Physics = &world().System<PhysicsWorld>();
  m_Physics->state().WheelEntered(*this);
  m_Registered = true;
  // The last result may belong to an old pose, so the next query probes afresh.
  m_Probed = false;
}

void WheelCollider::OnStoppedLive() {
  if (!m_Registered) return;
  // The pointer is already null when the physics world went first, and then there is nothing to
  // leave.
  if (m_Physics) m_Physics->state().WheelLeft(*this);
  m_Physics = nullptr;
  m_Registered = false;
  m_BodyEpoch = 0;
}

// The remembered transforms are compared by address only and not read through, so an entry whose
// object is gone does no harm.
Rigidbody* WheelCollider::LiveBody() {
  const std::uint64_t epoch = BodyEpoch();
  if (m_BodyEpoch == epoch) {
    // Same bodies in the worlds: the answer stands while the chain of parents is the same.
    int i = 0;
    const Transform* t = &transform();
    for (; t && i < m_BodyChainLength; t = t->parent(), ++i) {
      if (m_BodyChain[static_cast<std::size_t>(i)] != t) break;
    }
    // Both ends must be reached together: a chain that grew leaves t set, one that shrank leaves i
    // short.
    if (!t && i == m_BodyChainLength) return m_Body;
  }
  m_BodyEpoch = 0;
  m_Body = nullptr;
  int length = 0;
  bool fits = true;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (length < kChainLimit) {
      m_BodyChain[static_cast<std::size_t>(length++)] = t;
    } else {
      // With more than 8 transforms the chain cannot be checked later, so the epoch stays 0 and
      // each call searches again.
      fits = false;
    }
    // The walk goes on to the root after the body is found, because the whole chain has to be
    // recorded.
    if (m_Body) continue;
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        // A body outside the world is passed over, and the search goes on to the parents.
        if (rb->isInWorld()) {
          m_Body = rb;
          break;
        }
      }
    }
  }
  m_BodyChainLength = length;
  if (fits) m_BodyEpoch = epoch;
  return m_Body;
}

void WheelCollider::Probe() {
  const Transform& t = transform();
  ProbeFrom(t.TransformPoint(m_Center), t.up(), LiveBody());
}

void WheelCollider::ProbeFrom(const Vector3& top, const Vector3& up, Rigidbody* body) {
  m_Probed = true;
  // The state of a wheel in the air is set first, so it holds when there is no physics world or
  // the ray hits nothing.
  m_Grounded = false;
  m_Travel = m_Suspension;
  m_HitCollider.Reset();
  PhysicsWorld* physics = m_Physics ? m_Physics : world().FindSystem<PhysicsWorld>();
  if (!physics) return;
  QueryFilter filter;
  filter.mask = m_Mask;
  filter.ignoreBody = body;
  filter.triggers = QueryFilter::Triggers::Ignore;
  RaycastHit hit;
  if (physics->Raycast(top, -up, hit, m_Suspension + m_Radius, filter)) {
    m_Grounded = true;
    // With radius 0.5 and suspension 0.3 the ray is 0.8 long: a hit at 0.6 gives a travel of 0.1,
    // and one at 0.4 is clamped to 0.
    m_Travel = std::clamp(hit.distance - m_Radius, 0.0f, m_Suspension);
    m_Hit = hit;
    m_HitCollider = hit.collider;
  }
}

void WheelCollider::AfterStep(float interval) {
  const Transform& t = transform();
  const Quaternion rotation = t.rotation();
  const Vector3 up = rotation * Vec3::up;
  const Vector3 top = t.TransformPoint(m_Center);
  Rigidbody* body = LiveBody();
  ProbeFrom(top, up, body);
  if (!m_Grounded) return;  // a wheel in the air keeps turning as it was
  if (!body) return;
  Quaternion steer = AngleAxis(m_Steer, up);
  Vector3 forward = steer * (rotation * Vec3::forward);
  // Velocity of the body at the wheel's centre.
  Vector3 w = body->angularVelocity() * Mathf::Deg2Rad;
  Vector3 at = top - body->position();
  // The turning of the body adds to the speed at the wheel, so in a bend the outer wheels roll
  // faster than the inner ones.
  float speed = glm::dot(body->velocity() + glm::cross(w, at), forward);
  float degreesPerSecond = speed / m_Radius * Mathf::Rad2Deg;
  // One revolution per minute is 6 degrees per second: 5 m/s on a radius of 0.5 is 10 rad/s, about
  // 573 degrees per second or 95.5 rpm.
  m_Rpm = degreesPerSecond / 6.0f;
  m_SpinDegrees = Mathf::Repeat(m_SpinDegrees + degreesPerSecond * interval, 360.0f);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) {
  position = WorldPosition();
  // Read from the right: the wheel spins about its axle, is then steered, then turned with the
  // object. Another order would tilt the axle with the spin.
  rotation = transform().rotation() * AngleAxis(m_Steer, Vec3::up) * AngleAxis(m_SpinDegrees, Vec3::right);
}

Vector3 WheelCollider::WorldPosition() {
  if (!m_Probed) Probe();
  const Transform& t = transform();
  return t.TransformPoint(m_Center) - (t.rotation() * Vec3::up) * m_Travel;
}

bool WheelCollider::isGrounded() {
  if (!m_Probed) Probe();
  return m_Grounded && m_HitCollider;
}

bool WheelCollider::GetGroundHit(RaycastHit& hit) {
  if (!isGrounded()) return false;
  hit = m_Hit;
  return true;
}

}  // namespace engine
