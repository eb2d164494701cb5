#pragma once
// A rigid body. The object's transform follows the body after every physics step; a transform moved
// by code (a teleport, a rotation set by code, a parent moved) moves the body at the start of the
// next step. While the body is out of the world (object inactive, component disabled) it keeps its
// settings; when it comes back it re-enters at its transform's pose, at rest, before the object's
// OnEnable callbacks run, so they can give it a velocity. A velocity set while it was out is kept.
//
// The centre of mass is the object's origin; inertia comes from the body's solid colliders.

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ForceMode {
  Force,          // continuous force in newtons, applied over the next step
  Acceleration,   // continuous acceleration, ignores mass
  Impulse,        // instant change of momentum: velocity changes by impulse / mass
  VelocityChange  // instant change of velocity, ignores mass
};

// Position and rotation locks along / about the world axes, combinable.
enum RigidbodyConstraints : std::uint32_t {
  kConstraintNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct RigidbodySettings {
  float mass = 1.0f;
  // Each step multiplies the velocity by 1 / (1 + drag × interval); the same for angularDrag and
  // the angular velocity.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // A kinematic body is moved only by its transform; forces and velocities do not move it, but it
  // pushes dynamic bodies and reports triggers.
  bool isKinematic = false;
  std::uint32_t constraints = kConstraintNone;
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  explicit Rigidbody(const RigidbodySettings& settings);
  ~Rigidbody() override;

  // Metres per second, world axes. Set outright: the next step starts from this velocity (less the
  // axes locked by the constraints). Setting a velocity wakes the body.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // Degrees per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& degreesPerSecond);

  // The body's pose as the last step (or teleport) left it.
  Vector3 position() const;
  Quaternion rotation() const;

  float mass() const;
  // Kilograms, above zero; other values are refused with a warning.
  void SetMass(float kg);
  float drag() const;
  void SetDrag(float drag);
  float angularDrag() const;
  void SetAngularDrag(float drag);
  bool useGravity() const;
  void SetUseGravity(bool on);
  bool isKinematic() const;
  void SetKinematic(bool on);
  std::uint32_t constraints() const;
  void SetConstraints(std::uint32_t constraints);

  // Force and Acceleration act during the next physics step; Impulse and VelocityChange change the
  // velocity at once. Ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Torque in newton metres (Force), newton metre seconds (Impulse), or degrees per second squared
  // (Acceleration) and degrees per second (VelocityChange), about the world axes.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void WakeUp();
  bool IsSleeping() const;

  // True between the body entering the physics world and leaving it.
  bool isInWorld() const;

  // The physics module's own state of the body (opaque outside the module).
  struct Impl;
  Impl& impl() const { return *m_Impl; }

 protected:
  void OnBecameLive() override;
  void OnStoppedLive() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
