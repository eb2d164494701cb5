#include "physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {

Rigidbody* LiveBodyOf(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        if (rb->isInWorld()) return rb;
      }
    }
  }
  return nullptr;
}

float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

}  // namespace

WheelCollider::WheelCollider(float radius, float suspensionDistance, const Vector3& center)
    : m_Radius(Positive(radius, 0.5f)),
      m_Suspension(std::isfinite(suspensionDistance) ? std::abs(suspensionDistance) : 0.3f),
      m_Center(center) {}

void WheelCollider::SetRadius(float r) { m_Radius = Positive(r, m_Radius); }

void WheelCollider::SetSuspensionDistance(float d) {
  if (std::isfinite(d)) m_Suspension = std::abs(d);
}

void WheelCollider::OnBecameLive() {
  if (m_Registered) return;
  world().System<PhysicsWorld>().state().WheelEntered(*this);
  m_Registered = true;
  m_Probed = false;
}

void WheelCollider::OnStoppedLive() {
  if (!m_Registered) return;
  if (auto* p = world().FindSystem<PhysicsWorld>()) p->state().WheelLeft(*this);
  m_Registered = false;
}

void WheelCollider::Probe() {
  m_Probed = true;
  m_Grounded = false;
  m_Travel = m_Suspension;
  m_HitCollider.Reset();
  auto* physics = world().FindSystem<PhysicsWorld>();
  if (!physics) return;
  QueryFilter filter;
  filter.mask = m_Mask;
  filter.ignoreBody = LiveBodyOf(*this);
  filter.triggers = QueryFilter::Triggers::Ignore;
  const Transform& t = transform();
  Vector3 top = t.TransformPoint(m_Center);
  RaycastHit hit;
  if (physics->Raycast(top, -t.up(), hit, m_Suspension + m_Radius, filter)) {
    m_Grounded = true;
    m_Travel = std::clamp(hit.distance - m_Radius, 0.0f, m_Suspension);
    m_Hit = hit;
    m_HitCollider = hit.collider;
  }
}

void WheelCollider::AfterStep(float interval) {
  Probe();
  if (!m_Grounded) return;  // a wheel in the air keeps turning as it was
  Rigidbody* body = LiveBodyOf(*this);
  if (!body) return;
  const Transform& t = transform();
  Quaternion steer = AngleAxis(m_Steer, t.up());
  Vector3 forward = steer * t.forward();
  // Velocity of the body at the wheel's centre.
  Vector3 w = body->angularVelocity() * Mathf::Deg2Rad;
  Vector3 at = t.TransformPoint(m_Center) - body->position();
  float speed = glm::dot(body->velocity() + glm::cross(w, at), forward);
  float degreesPerSecond = speed / m_Radius * Mathf::Rad2Deg;
  m_Rpm = degreesPerSecond / 6.0f;
  m_SpinDegrees = Mathf::Repeat(m_SpinDegrees + degreesPerSecond * interval, 360.0f);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) {
  if (!m_Probed) Probe();
  const Transform& t = transform();
  position = t.TransformPoint(m_Center) - t.up() * m_Travel;
  rotation = t.rotation() * AngleAxis(m_Steer, Vec3::up) * AngleAxis(m_SpinDegrees, Vec3::right);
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
