#pragma once
// A component belongs to one scene object and gets the fixed moments of the frame. Override the
// callbacks you need; the world calls them in the order of World::Frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *m_GameObject; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // The component's object is active in the hierarchy and the component is enabled.
  bool isActiveAndEnabled() const;
  bool IsPendingDestroy() const { return m_PendingDestroy; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines run on this component; they stop when its object is deactivated or destroyed.
  // Starting one on an inactive object logs a warning and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;

  // Timed invocation of a registered operation of this component, after `seconds` of game time.
  void Invoke(std::string operation, float seconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

  // The fixed moments.
  // Once, when the object is first active in the hierarchy; other components of objects built in
  // the same step already exist, but may not have had theirs yet.
  virtual void Awake() {}
  // Each time the component becomes active and enabled.
  virtual void OnEnable() {}
  // Once, before the first physics or frame tick, only while enabled.
  virtual void Start() {}
  // Every physics tick; Time::deltaTime() is the tick interval.
  virtual void FixedUpdate() {}
  virtual void Update() {}
  // After every frame tick and the animation update.
  virtual void LateUpdate() {}
  // Each time the component stops being active and enabled (also before OnDestroy).
  virtual void OnDisable() {}
  // Once, when the component is removed (only for components that had Awake).
  virtual void OnDestroy() {}
  // Contacts, delivered after the physics step that found them.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  // The window was minimised or lost focus (true), or came back (false).
  virtual void OnApplicationPause(bool paused) {}

 protected:
  // For platform components (bodies, colliders): run just before the object's components get
  // OnEnable, and just after they got OnDisable.
  virtual void OnBecameLive() {}
  virtual void OnStoppedLive() {}
  // For platform components that mirror their object's Transform (a UI rect): once the component
  // called WatchTransform(), OnTransformChanged runs right after every change of the Transform's
  // own values or parent (by anyone). One watcher per Transform; a later call takes over.
  void WatchTransform();
  virtual void OnTransformChanged() {}

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  friend class Lookups;
  GameObject* m_GameObject = nullptr;
  std::uint64_t m_Order = 0;
  std::size_t m_Index = 0;   // place in the world's component list
  std::uint8_t m_Ticks = 0;  // World::kTick* of the ticks its class overrides
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Live = false;  // OnEnable delivered and not yet undone
  bool m_Started = false;
  bool m_PendingDestroy = false;
  bool m_Removed = false;
};

}  // namespace engine
