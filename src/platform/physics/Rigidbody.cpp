/*
 * Wraps one Bullet rigid body behind the component's calls. Settings are kept in the Impl and
 * pushed into Bullet when they change, so they can be changed whether or not the body is in a
 * world. OnBecameLive hands the Impl to the physics world's State and OnStoppedLive takes it out
 * again. Changes that need the world, such as mass, gravity and the kinematic switch, go through
 * that State once it is known. Velocities and forces go straight to the Bullet body, with degrees
 * turned to radians on the way.
 */
#include "physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {

// Null until OnBecameLive has set the world, so the setters below also work on a body that never
// entered one.
PhysicsWorld::State* StateOf(const Rigidbody::Impl& b) { return b.world ? &b.world->state() : nullptr; }

// One factor per world axis, 0 for locked and 1 for free, so multiplying a vector by it clears the
// locked axes: with only kFreezePositionY set, (3, 5, 0) becomes (3, 0, 0).
btVector3 LinearFactor(std::uint32_t c) {
  return {(c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
          (c & kFreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(std::uint32_t c) {
  return {(c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
          (c & kFreezeRotationZ) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() : Rigidbody(RigidbodySettings{}) {}

Rigidbody::Rigidbody(const RigidbodySettings& settings) : m_Impl(std::make_unique<Impl>()) {
  Impl& b = *m_Impl;
  b.owner = this;
  b.settings = settings;
  // Written as a negated comparison so that NaN, which fails every comparison, also falls back to
  // 1.
  if (!(b.settings.mass > 0.0f) || !std::isfinite(b.settings.mass)) b.settings.mass = 1.0f;
  // Bullet needs a shape and an inertia from construction on, before any collider is known. For
  // mass 1 this sphere gives 0.4 × 1 × 0.05² = 0.001 about each axis.
  b.placeholder = std::make_unique<btSphereShape>(0.05f);
  btVector3 inertia(0, 0, 0);
  b.placeholder->calculateLocalInertia(b.settings.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(b.settings.mass, nullptr, b.placeholder.get(), inertia);
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  info.m_linearDamping = 0.0f;  // drag is applied by the world, see RigidbodySettings
  info.m_angularDamping = 0.0f;
  info.m_linearSleepingThreshold = 0.05f;
  info.m_angularSleepingThreshold = 0.05f;
  b.rb = std::make_unique<btRigidBody>(info);
  // The pointer leads from the Bullet object back to the Impl, whose address stays the same
  // because it is held by unique_ptr.
  b.rb->setUserPointer(&b);
  b.rb->setUserIndex(kKindBody);
  b.rb->setLinearFactor(LinearFactor(b.settings.constraints));
  b.rb->setAngularFactor(AngularFactor(b.settings.constraints));
}

Rigidbody::~Rigidbody() {
  // Normally the body has left in OnStoppedLive; this covers a body removed without that.
  if (m_Impl->live) {
    // The world must let go of the Impl before it is freed with this component.
    if (auto* s = StateOf(*m_Impl)) s->BodyLeft(*m_Impl);
  }
}

void Rigidbody::OnBecameLive() {
  Impl& b = *m_Impl;
  if (b.live) return;
  // The world is stored before BodyEntered runs, since StateOf depends on it.
  b.world = &world().System<PhysicsWorld>();
  b.world->state().BodyEntered(b);
}

void Rigidbody::OnStoppedLive() {
  Impl& b = *m_Impl;
  if (!b.live) return;
  if (auto* s = StateOf(b)) s->BodyLeft(b);
}

bool Rigidbody::isInWorld() const { return m_Impl->live; }

Vector3 Rigidbody::velocity() const { return FromBt(m_Impl->rb->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!Finite(v)) {
    Log::Warning("Rigidbody '" + name() + "': velocity that is not a number ignored.");
    return;
  }
  btRigidBody& rb = *m_Impl->rb;
  // Bullet's factors scale forces and impulses but not a velocity set outright, so the locked axes
  // are cleared here.
  rb.setLinearVelocity(ToBt(v) * LinearFactor(m_Impl->settings.constraints));
  // activate(true) would force even a kinematic body awake, hence the check.
  if (!m_Impl->settings.isKinematic) rb.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return FromBt(m_Impl->rb->getAngularVelocity()) * Mathf::Rad2Deg;
}

void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
  if (!Finite(degreesPerSecond)) {
    Log::Warning("Rigidbody '" + name() + "': angular velocity that is not a number ignored.");
    return;
  }
  // Bullet counts in radians: 180 degrees per second is stored as about 3.14.
  btRigidBody& rb = *m_Impl->rb;
  rb.setAngularVelocity(ToBt(degreesPerSecond * Mathf::Deg2Rad) *
                        AngularFactor(m_Impl->settings.constraints));
  if (!m_Impl->settings.isKinematic) rb.activate(true);
}

Vector3 Rigidbody::position() const {
  // In the world the stored pose answers, so a transform moved by code shows here only after the
  // physics world has taken it over; otherwise the transform itself answers.
  if (m_Impl->live && m_Impl->inBullet) return m_Impl->pose.position;
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (m_Impl->live && m_Impl->inBullet) return m_Impl->pose.rotation;
  return transform().rotation();
}

float Rigidbody::mass() const { return m_Impl->settings.mass; }

void Rigidbody::SetMass(float kg) {
  if (!(kg > 0.0f) || !std::isfinite(kg)) {
    Log::Warning("Rigidbody '" + name() + "': mass " + std::to_string(kg) + " refused (it must be above 0).");
    return;
  }
  if (kg == m_Impl->settings.mass) return;
  m_Impl->settings.mass = kg;
  if (auto* s = StateOf(*m_Impl)) {
    s->ApplyMass(*m_Impl);
  } else {
    // Inertia grows with mass, so both are set together from the shape the body has now. A
    // kinematic body only gets the new value in its settings.
    btVector3 inertia(0, 0, 0);
    m_Impl->rb->getCollisionShape()->calculateLocalInertia(kg, inertia);
    if (!m_Impl->settings.isKinematic) m_Impl->rb->setMassProps(kg, inertia);
  }
}

float Rigidbody::drag() const { return m_Impl->settings.drag; }
void Rigidbody::SetDrag(float drag) {
  // A negative drag becomes 0; NaN or infinity leaves the old value, without a warning.
  if (std::isfinite(drag)) m_Impl->settings.drag = drag < 0.0f ? 0.0f : drag;
}
float Rigidbody::angularDrag() const { return m_Impl->settings.angularDrag; }
void Rigidbody::SetAngularDrag(float drag) {
  if (std::isfinite(drag)) m_Impl->settings.angularDrag = drag < 0.0f ? 0.0f : drag;
}

bool Rigidbody::useGravity() const { return m_Impl->settings.useGravity; }
void Rigidbody::SetUseGravity(bool on) {
  if (m_Impl->settings.useGravity == on) return;
  m_Impl->settings.useGravity = on;
  if (auto* s = StateOf(*m_Impl)) s->ApplyGravity(*m_Impl);
  // Bullet does not move a sleeping body, so without this it would hang where it is although
  // gravity is on again.
  if (on && !m_Impl->settings.isKinematic) m_Impl->rb->activate(true);
}

bool Rigidbody::isKinematic() const { return m_Impl->settings.isKinematic; }
void Rigidbody::SetKinematic(bool on) {
  if (m_Impl->settings.isKinematic == on) return;
  m_Impl->settings.isKinematic = on;
  // In a world the body is rebuilt for the switch; without one only the setting changes.
  if (auto* s = StateOf(*m_Impl)) s->BodyRebuild(*m_Impl);
}

std::uint32_t Rigidbody::constraints() const { return m_Impl->settings.constraints; }
void Rigidbody::SetConstraints(std::uint32_t constraints) {
  m_Impl->settings.constraints = constraints & kFreezeAll;
  btRigidBody& rb = *m_Impl->rb;
  rb.setLinearFactor(LinearFactor(constraints));
  rb.setAngularFactor(AngularFactor(constraints));
  // Motion already under way on a newly locked axis has to be removed here, since the factors
  // would let it run on.
  rb.setLinearVelocity(rb.getLinearVelocity() * LinearFactor(constraints));
  rb.setAngularVelocity(rb.getAngularVelocity() * AngularFactor(constraints));
  if (auto* s = StateOf(*m_Impl)) s->ApplyMass(*m_Impl);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (m_Impl->settings.isKinematic) return;
  if (!Finite(force)) {
    Log::Warning("Rigidbody '" + name() + "': force that is not a number ignored.");
    return;
  }
  btRigidBody& rb = *m_Impl->rb;
  btVector3 f = ToBt(force);
  // Needed only for the two modes that write the velocity themselves; applyCentralForce applies
  // the linear factor on its own.
  btVector3 lock = LinearFactor(m_Impl->settings.constraints);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Multiplying by the mass cancels Bullet's division by it: 3 m/s² on 2 kg is applied as 6 N.
    case ForceMode::Acceleration: rb.applyCentralForce(f * m_Impl->settings.mass); break;
    case ForceMode::Impulse:
      // An impulse of 10 on 2 kg adds 5 m/s at once.
      rb.setLinearVelocity(rb.getLinearVelocity() + f * lock / m_Impl->settings.mass);
      break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f * lock); break;
  }
  rb.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (m_Impl->settings.isKinematic) return;
  if (!Finite(torque)) {
    Log::Warning("Rigidbody '" + name() + "': torque that is not a number ignored.");
    return;
  }
  btRigidBody& rb = *m_Impl->rb;
  btVector3 t = ToBt(torque);
  btVector3 lock = AngularFactor(m_Impl->settings.constraints);
  // The inertia tensor in world axes, for the modes given as angular rates.
  btMatrix3x3 basis = rb.getWorldTransform().getBasis();
  // Bullet keeps the inverse of the inertia. A zero there means the axis cannot be turned, and it
  // stays zero instead of being divided by.
  btVector3 inv = rb.getInvInertiaDiagLocal();
  btVector3 local(inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                  inv.z() > 0 ? 1.0f / inv.z() : 0.0f);
  // Scales along the body's own axes and turns the result into world axes (R × I × Rᵀ), so it is
  // right only for the current rotation and is worked out on each call.
  btMatrix3x3 inertiaWorld = basis.scaled(local) * basis.transpose();
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    // Torque is inertia times angular acceleration, so the inertia cancels out and the body gains
    // the wanted rate whatever its shape.
    case ForceMode::Acceleration: rb.applyTorque(inertiaWorld * (t * Mathf::Deg2Rad)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + t * Mathf::Deg2Rad * lock);
      break;
  }
  rb.activate(true);
}

void Rigidbody::WakeUp() {
  if (!m_Impl->settings.isKinematic) m_Impl->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // A body that Bullet merely wants to deactivate still counts as awake.
  return !m_Impl->settings.isKinematic && m_Impl->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
