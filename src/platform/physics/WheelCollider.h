#pragma once
// A wheel on a vehicle's body (the nearest rigid body on its object or a parent). After every
// physics step it probes the ground along its object's down axis from its centre: the wheel hangs
// at most suspensionDistance below the centre and rests on the ground when the ground is nearer.
// It rolls with the body's speed along the wheel's forward axis while it touches the ground. It
// does not carry the body: give the vehicle a solid collider that reaches the ground.

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class WheelCollider : public Component {
 public:
  WheelCollider() = default;
  explicit WheelCollider(float radius, float suspensionDistance = 0.3f,
                         const Vector3& center = Vector3{0.0f});

  float radius() const { return m_Radius; }
  void SetRadius(float r);
  float suspensionDistance() const { return m_Suspension; }
  void SetSuspensionDistance(float d);
  // Top of the suspension travel, in the object's local space.
  Vector3 center() const { return m_Center; }
  void SetCenter(const Vector3& c) { m_Center = c; }
  // Degrees about the object's up axis.
  float steerAngle() const { return m_Steer; }
  void SetSteerAngle(float degrees) { m_Steer = degrees; }
  // Layers the wheel stands on.
  LayerMask groundMask() const { return m_Mask; }
  void SetGroundMask(LayerMask mask) { m_Mask = mask; }

  // The wheel's centre and rotation in world space, as the last step left them; before the first
  // step the ground is probed at once.
  void GetWorldPose(Vector3& position, Quaternion& rotation);
  // The position of GetWorldPose alone (the rotation's turns about the steering and the axle are
  // not worked out).
  Vector3 WorldPosition();
  bool isGrounded();
  // The ground under the wheel from the last probe; false when the wheel is in the air.
  bool GetGroundHit(RaycastHit& hit);
  // Revolutions per minute of the rolling wheel.
  float rpm() const { return m_Rpm; }

  // Called by the physics world after each step.
  void AfterStep(float interval);

 protected:
  void OnBecameLive() override;
  void OnStoppedLive() override;

 private:
  friend class PhysicsWorld;  // clears m_Physics when it goes before the wheel
  void Probe();
  // Probes from `top` (the centre in world space) along -`up`, standing on everything but `body`.
  void ProbeFrom(const Vector3& top, const Vector3& up, Rigidbody* body);
  // The nearest live rigid body on this object or a parent. Remembered while no body entered or
  // left any physics world and the chain of parents is the same.
  Rigidbody* LiveBody();

  float m_Radius = 0.5f;
  float m_Suspension = 0.3f;
  Vector3 m_Center{0.0f};
  float m_Steer = 0.0f;
  LayerMask m_Mask = kDefaultRaycastLayers;
  // State from the last probe.
  bool m_Probed = false;
  bool m_Grounded = false;
  float m_Travel = 0.0f;  // how far below the centre the wheel hangs
  float m_SpinDegrees = 0.0f;
  float m_Rpm = 0.0f;
  RaycastHit m_Hit;
  Ref<Collider> m_HitCollider;  // reads as none once the ground collider is gone
  bool m_Registered = false;
  PhysicsWorld* m_Physics = nullptr;  // while registered; the world clears it when it goes first
  // The remembered body and what it was found under.
  static constexpr int kChainLimit = 8;
  Rigidbody* m_Body = nullptr;
  std::uint64_t m_BodyEpoch = 0;  // 0: nothing remembered
  std::array<const Transform*, kChainLimit> m_BodyChain{};
  int m_BodyChainLength = 0;
};

}  // namespace engine
