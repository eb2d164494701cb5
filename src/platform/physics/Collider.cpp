/*
 * Keeps a collider's settings and passes changes on to the state of the physics world.
 * OnBecameLive looks up that world and enters the collider; until then a setter just stores its
 * value, because the state is told only while the collider is live. Setters drop a change that
 * leaves the value as it was, so repeating a call costs no update. Size changes go through
 * ShapeChanged, which also marks the shape dirty, while centre and trigger changes leave that mark
 * alone.
 */
#include "physics/Collider.h"

#include <atomic>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/PhysicsInternal.h"

namespace engine {

// Hands out 1, 2, 3 and so on; the atomic counter keeps the values distinct even when several
// threads ask at once.
std::uint64_t NextPhysicsSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

namespace {
std::uint64_t g_BodyEpoch = 1;
}  // namespace

std::uint64_t BodyEpoch() { return g_BodyEpoch; }
void BodiesChanged() { ++g_BodyEpoch; }

namespace {

// Mirrors a negative size and replaces NaN or infinity: with fallback 1, -2 gives 2 and NaN gives
// 1. Zero passes through.
float Sane(float v, float fallback) { return std::isfinite(v) ? std::abs(v) : fallback; }

}  // namespace

Collider::Collider() : m_Impl(std::make_unique<Impl>()) { m_Impl->owner = this; }

Collider::~Collider() {
  // Normally the collider has left in OnStoppedLive; this covers one removed without that.
  if (m_Impl->live && m_Impl->world) m_Impl->world->state().ColliderLeft(*m_Impl, false);
}

void Collider::OnBecameLive() {
  if (m_Impl->live) return;
  m_Impl->world = &world().System<PhysicsWorld>();
  m_Impl->world->state().ColliderEntered(*m_Impl);
}

void Collider::OnStoppedLive() {
  if (!m_Impl->live || !m_Impl->world) return;
  m_Impl->world->state().ColliderLeft(*m_Impl, true);
}

void Collider::SetTrigger(bool trigger) {
  if (m_IsTrigger == trigger) return;
  m_IsTrigger = trigger;
  if (m_Impl->live && m_Impl->world) m_Impl->world->state().ColliderChanged(*m_Impl);
}

void Collider::SetCenter(const Vector3& c) {
  // One component that is not finite rejects the whole vector, so the old centre stays complete.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || c == m_Center) return;
  m_Center = c;
  if (m_Impl->live && m_Impl->world) m_Impl->world->state().ColliderChanged(*m_Impl);
}

void Collider::ShapeChanged() {
  m_Impl->shapeDirty = true;
  if (m_Impl->live && m_Impl->world) m_Impl->world->state().ColliderChanged(*m_Impl);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!m_Impl->live || !m_Impl->world) return nullptr;
  // Pending changes are applied first, since they may alter which body the collider belongs to.
  m_Impl->world->state().Flush();
  return m_Impl->body ? m_Impl->body->owner : nullptr;
}

bool Collider::isInWorld() const { return m_Impl->live; }

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) {
  m_Size = {Sane(size.x, 1.0f), Sane(size.y, 1.0f), Sane(size.z, 1.0f)};
  SetCenter(center);
}

void BoxCollider::SetSize(const Vector3& s) {
  // The fallback is the current edge, so a bad component keeps its old length: (1, 2, 3) set to
  // (NaN, -4, 3) becomes (1, 4, 3).
  Vector3 size{Sane(s.x, m_Size.x), Sane(s.y, m_Size.y), Sane(s.z, m_Size.z)};
  if (size == m_Size) return;
  m_Size = size;
  ShapeChanged();
}

SphereCollider::SphereCollider(float radius, const Vector3& center) : m_Radius(Sane(radius, 0.5f)) {
  SetCenter(center);
}

void SphereCollider::SetRadius(float r) {
  float radius = Sane(r, m_Radius);
  if (radius == m_Radius) return;
  m_Radius = radius;
  ShapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, Axis axis, const Vector3& center)
    : m_Radius(Sane(radius, 0.5f)), m_Height(Sane(height, 2.0f)), m_Axis(axis) {
  SetCenter(center);
}

void CapsuleCollider::SetRadius(float r) {
  float radius = Sane(r, m_Radius);
  if (radius == m_Radius) return;
  m_Radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  float height = Sane(h, m_Height);
  if (height == m_Height) return;
  m_Height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis a) {
  if (a == m_Axis || a < X || a > Z) return;
  m_Axis = a;
  ShapeChanged();
}

}  // namespace engine
