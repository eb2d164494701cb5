#pragma once
// A rigid body on Bullet. The object's transform follows the body after every physics step; a
// transform moved by code (a teleport, a rotation set by code) moves the body before the next step.
// While its object is inactive the body is out of the world; when it becomes active again the body
// re-enters at its transform's pose, at rest, before the object's OnEnable callbacks run.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ForceMode {
  Force,          // continuous force, newtons, applied over the tick (scaled by mass)
  Acceleration,   // continuous acceleration, ignores mass
  Impulse,        // instant change of momentum: velocity changes by impulse / mass
  VelocityChange  // instant change of velocity, ignores mass
};

// Rotation and position locks, combinable.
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
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  std::uint32_t constraints = kConstraintNone;
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  explicit Rigidbody(const RigidbodySettings& settings);
  ~Rigidbody() override;

  // Metres per second, world axes. Set outright: the next step starts from this velocity.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // Degrees per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& degreesPerSecond);

  float mass() const;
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

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void WakeUp();
  bool IsSleeping() const;

  struct Impl;
  Impl& impl() const { return *m_Impl; }

 protected:
  void OnBecameLive() override;
  void OnStoppedLive() override;
  void OnDestroy() override;

 private:
  Impl* m_Impl;  // owned by the physics world's storage; see Rigidbody.cpp
};

}  // namespace engine
