#pragma once
// Colliders: box, sphere and capsule. A collider belongs to the nearest rigid body in the world on
// its object or a parent and moves with it; without one it is static. Sizes are in the object's
// local space and scale with the object's lossy scale. A trigger collider reports overlaps
// (OnTriggerEnter/Exit) instead of blocking; the flag can change at any time, also every frame.
//
// Changes (size, centre, trigger flag, enabling) reach the physics world before the next cast or
// step; a static collider moved by code follows at the start of the next step.

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return m_IsTrigger; }
  void SetTrigger(bool trigger);
  // Centre in the object's local space.
  Vector3 center() const { return m_Center; }
  void SetCenter(const Vector3& c);
  // The body this collider moves with, or nullptr for a static collider (and while the collider is
  // out of the world).
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in the physics world (its object is active, it is enabled).
  bool isInWorld() const;

  // The physics module's own state of the collider (opaque outside the module).
  struct Impl;
  Impl& impl() const { return *m_Impl; }

 protected:
  Collider();
  void OnBecameLive() override;
  void OnStoppedLive() override;
  // The size changed: rebuild the shape in the physics world.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool m_IsTrigger = false;
  Vector3 m_Center{0.0f};
  std::unique_ptr<Impl> m_Impl;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3{0.0f});
  // Full edge lengths.
  Vector3 size() const { return m_Size; }
  void SetSize(const Vector3& s);

 private:
  Vector3 m_Size{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vector3& center = Vector3{0.0f});
  float radius() const { return m_Radius; }
  void SetRadius(float r);

 private:
  float m_Radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  enum Axis { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Axis axis = Y, const Vector3& center = Vector3{0.0f});
  float radius() const { return m_Radius; }
  void SetRadius(float r);
  // Full height, end to end, including both caps (never less than twice the radius).
  float height() const { return m_Height; }
  void SetHeight(float h);
  Axis direction() const { return m_Axis; }
  void SetDirection(Axis a);

 private:
  float m_Radius = 0.5f;
  float m_Height = 2.0f;
  Axis m_Axis = Y;
};

}  // namespace engine
