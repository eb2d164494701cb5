#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.
// World values are derived from the parents, and remembered until this transform or one of its
// parents changes (the same answers as working them out again).

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform* parent() const { return m_Parent; }
  // worldPositionStays keeps the world pose; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_Children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& other) const;  // true for itself too

  // A direct child by name, or a "a/b/c" path below this transform; inactive objects included.
  Transform* Find(std::string_view path) const;

  // Depth-first pre-order walk of this transform and everything below it.
  void Walk(const std::function<void(Transform&)>& visit);

  Vector3 localPosition() const { return m_LocalPosition; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return m_LocalRotation; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localScale() const { return m_LocalScale; }
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;

  // Turns the forward axis towards a point (world up by default).
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);
  // Moves by `delta` in world axes (or the transform's own axes when `local` is set).
  void Translate(const Vector3& delta, bool local = false);
  // Rotates by Euler angles about the transform's own axes.
  void Rotate(const Vector3& eulerDegrees);

  // Bumped on every change of this transform's own values or parent; lets systems that mirror
  // transforms (physics) notice a move made by code.
  std::uint64_t version() const { return m_Version; }
  // Changes each time this transform or a parent changes after this transform's world values
  // were read: the same number means the world values read since are still the same.
  std::uint64_t worldVersion() const { return m_WorldVersion; }

 private:
  friend class GameObject;
  friend class World;
  friend class Component;
  void Touch() {
    ++m_Version;
    m_LocalKept = false;
    if (m_Cached | m_CachedBelow) Forget();
    if (m_Watched) NotifyWatcher();
  }
  void NotifyWatcher();
  // The remembered world values (bits of m_Cached), dropped here and below on every change.
  enum : std::uint8_t { kWorldMatrix = 1, kWorldPosition = 2, kWorldRotation = 4, kWorldScale = 8 };
  void Forget();
  void Remember(std::uint8_t bit) const;
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  Vector3 m_LocalPosition{0.0f};
  Quaternion m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 m_LocalScale{1.0f};
  std::uint64_t m_Version = 0;
  std::uint64_t m_WorldVersion = 0;
  bool m_Watched = false;
  mutable std::uint8_t m_Cached = 0;
  // Something below remembers a world value (set on every parent up from it).
  mutable bool m_CachedBelow = false;
  mutable Matrix4 m_WorldMatrix{1.0f};
  // The local matrix (position, rotation and scale), kept until this transform's own values change:
  // a parent's move asks only for the product with the parent's world matrix again.
  mutable bool m_LocalKept = false;
  mutable Matrix4 m_LocalMatrix{1.0f};
  mutable Vector3 m_WorldPosition{0.0f};
  mutable Quaternion m_WorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vector3 m_WorldScale{1.0f};
  Ref<Component> m_Watcher;  // see Component::WatchTransform
};

}  // namespace engine
