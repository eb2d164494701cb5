#pragma once
// The world: every scene object, the clock, the routines and timed invocations, the systems of the
// other platform modules, and the frame loop. One world is current at a time (the latest one
// created that is still alive); game code reaches it through World::Current().
//
// Frame() is the whole frame, step by step. The world keeps its objects and their lifecycle
// itself; its other concepts are rooms of their own: the tick index (engine/TickIndex.h, which
// components are live and which ticks they have), the routines and timed calls
// (engine/Scheduler.h), the systems (engine/Systems.h), the templates (engine/Templates.h: the
// registry by name and instantiation), the scenes (engine/SceneIds.h: an id per root object) and
// the look-ups (engine/Lookups.h: FindObjectOfType, Find, FindWithTag, RootObjects).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Lookups.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneIds.h"
#include "engine/Scheduler.h"
#include "engine/Systems.h"
#include "engine/Templates.h"
#include "engine/TickIndex.h"
#include "engine/Time.h"

namespace engine {

class World {
 public:
  // The frame ticks a component's class overrides (Component::m_Ticks), and the flags of live
  // components the frame loop keeps beside them.
  static constexpr std::uint8_t kTickFixed = 1u << 1;
  static constexpr std::uint8_t kTickUpdate = 1u << 2;
  static constexpr std::uint8_t kTickLate = 1u << 3;
  static constexpr std::uint8_t kLive = 1u << 0;
  static constexpr std::uint8_t kUnstarted = 1u << 4;

  World();
  explicit World(std::unique_ptr<Clock> clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  TimeState& time() { return m_Time; }
  const TimeState& time() const { return m_Time; }
  void SetClock(std::unique_ptr<Clock> clock);

  // One frame, in the order of the platform (see the body: it is the list of steps).
  void Frame();
  // True from the clock advance of a frame to its removal step.
  bool InFrame() const { return m_InFrame; }
  // Runs frames until `seconds` of real (clock) time have passed.
  void RunFor(double seconds);
  void RunFrames(int frames);

  // Objects. A new object is active and belongs to the active scene (or its parent's).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Marks an object or a component; it is removed at the end of the frame (or, with a delay, at
  // the end of the frame in which that much game time has passed).
  void Destroy(Object* target, float delaySeconds = 0.0f);
  void Destroy(Object& target, float delaySeconds = 0.0f) { Destroy(&target, delaySeconds); }
  // Keeps a root object (with its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Builds objects without lifecycle callbacks until the last scope ends; then the new trees get
  // Awake and OnEnable in creation order, as if they had appeared at once.
  class ConstructionScope {
   public:
    explicit ConstructionScope(World& world);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    World& m_World;
  };
  bool IsConstructing() const { return m_Constructing > 0; }
  // True while the destructor takes the objects down.
  bool IsShuttingDown() const { return m_ShuttingDown; }

  // Templates: build a tree from a recipe at a pose, under an optional parent.
  GameObject& Instantiate(const Template& recipe, const Vector3& position = Vec3::zero,
                          const Quaternion& rotation = kIdentity, Transform* parent = nullptr);
  // By registered name; logs an error and returns nullptr when there is none.
  GameObject* Instantiate(std::string_view templateName, const Vector3& position = Vec3::zero,
                          const Quaternion& rotation = kIdentity, Transform* parent = nullptr);
  static void RegisterTemplate(std::string name, Template recipe) {
    Templates::Register(std::move(name), std::move(recipe));
  }
  static const Template* FindTemplate(std::string_view name) { return Templates::Find(name); }

  // Look-ups over the loaded scenes, in creation order; objects being destroyed are skipped.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return Lookups::FirstOfType<T>(m_Components, includeInactive);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    return Lookups::AllOfType<T>(m_Components, includeInactive);
  }
  // First active object with the tag.
  GameObject* FindWithTag(std::string_view tag) const { return Lookups::FirstWithTag(m_Objects, tag); }
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const {
    return Lookups::AllWithTag(m_Objects, tag);
  }
  // First active root object (or below) with that name.
  GameObject* Find(std::string_view name) const { return Lookups::FirstNamed(m_Objects, name); }
  // Root objects of the loaded scenes, in creation order (persistent ones included).
  std::vector<GameObject*> RootObjects() const { return Lookups::Roots(m_Objects); }
  std::size_t ObjectCount() const { return m_Objects.size(); }
  // Changes whenever an object is created or removed, a component attached or removed, or an
  // object re-parented: whoever caches something worked out from the hierarchy compares it.
  std::uint64_t structureVersion() const { return m_StructureVersion; }

  // Scenes: objects are grouped by scene id; the scene loader (prefs/scene module) drives these.
  int activeScene() const { return m_Scenes.active(); }
  void SetActiveScene(int scene) { m_Scenes.SetActive(scene); }
  // Marks every root object of `scene` for removal.
  void DestroyScene(int scene);
  // Removes what is marked for destruction now instead of at the end of the frame. Only between
  // frames (inside one it logs an error and does nothing, since the frame is iterating).
  void FlushDestroyed();

  // Sends the paused (true) or resumed (false) notification to every live component.
  void SendApplicationPause(bool paused);

  // Systems of the platform modules.
  template <class T>
  T& System() {
    if (T* found = m_Systems.Find<T>()) return *found;
    return m_Systems.Add(std::make_unique<T>(*this));
  }
  template <class T>
  T* FindSystem() const {
    return m_Systems.Find<T>();
  }
  // Whether step 9 runs (a window is attached).
  void SetRendering(bool on) { m_Rendering = on; }
  bool rendering() const { return m_Rendering; }

  // Routines and invocations (components call these through their own methods).
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& owner);
  void StopRoutines(const GameObject& object);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RoutineCount() const;
  void Invoke(Component& target, std::string operation, float seconds);
  void CancelInvoke(const Component& target, std::string_view operation = {});
  bool IsInvoking(const Component& target, std::string_view operation) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct DelayedDestroy;

  void AdvanceClock();
  void RunPendingStarts();
  void RunPhysicsTicks();
  void TickAll(void (Component::*tick)(), std::uint8_t flag);
  void RunDelayedDestroys();
  void RemoveDestroyed();
  void EnsureStarted(Component& c);

  // Lifecycle.
  void OnComponentAttached(Component& c);
  void RefreshActivation(GameObject& root);
  void RefreshActivation(std::span<GameObject* const> roots);
  void SetComponentEnabled(Component& c, bool enabled);
  // Sets c.m_Live and its flags in the tick index.
  void SetLive(Component& c, bool live);
  void GoLive(Component& c);
  void StopLive(Component& c);
  // An object leaving the hierarchy: every component's OnDisable, then the platform components
  // leave their systems (so a body still has its velocity in OnDisable).
  void StopLive(GameObject& go);
  void MarkDestroyed(GameObject& go);
  void MarkDestroyed(Component& c);
  void RemoveObject(GameObject& go);
  void EndConstruction();

  std::unique_ptr<Clock> m_Clock;
  TimeState m_Time;
  std::vector<std::unique_ptr<GameObject>> m_Objects;  // creation order
  std::vector<Component*> m_Components;                // creation order
  // Per entry of m_Components, read without touching the component: 0 when it is not live, else
  // kLive, the ticks its class has and kUnstarted until its Start ran.
  TickIndex m_TickIndex;
  std::vector<GameObject*> m_Building;  // created inside a construction scope
  SystemList m_Systems;
  SceneIds m_Scenes;
  RoutineScheduler m_Routines;
  TimedCalls m_TimedCalls;
  std::vector<DelayedDestroy> m_DelayedDestroys;
  std::uint64_t m_NextOrder = 1;
  std::uint64_t m_StructureVersion = 0;
  int m_Constructing = 0;
  bool m_Rendering = false;
  bool m_HasPendingDestroy = false;
  bool m_ShuttingDown = false;
  bool m_InFrame = false;
  World* m_Previous = nullptr;
};

}  // namespace engine
