#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {

// Which of the three ticks a component's own class overrides. GCC can say which function a
// virtual call on an object would reach (a bound member pointer converted to a function pointer);
// elsewhere every component counts as having all three, which is correct, only slower.
std::uint8_t TicksOf(Component& c) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  using Target = void (*)(Component*);
  static Component plain;
  static const Target fixedBase = reinterpret_cast<Target>(plain.*(&Component::FixedUpdate));
  static const Target updateBase = reinterpret_cast<Target>(plain.*(&Component::Update));
  static const Target lateBase = reinterpret_cast<Target>(plain.*(&Component::LateUpdate));
  std::uint8_t ticks = 0;
  if (reinterpret_cast<Target>(c.*(&Component::FixedUpdate)) != fixedBase) ticks |= World::kTickFixed;
  if (reinterpret_cast<Target>(c.*(&Component::Update)) != updateBase) ticks |= World::kTickUpdate;
  if (reinterpret_cast<Target>(c.*(&Component::LateUpdate)) != lateBase) ticks |= World::kTickLate;
  return ticks;
#pragma GCC diagnostic pop
#else
  return World::kTickFixed | World::kTickUpdate | World::kTickLate;
#endif
}

}  // namespace

namespace {
thread_local World* s_Current = nullptr;
// Delayed destroys are due within this of the clock (as routines' and timed calls' deadlines).
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

struct World::DelayedDestroy {
  Ref<Object> target;
  double due;
};

// ---------------------------------------------------------------------------------------------
// Construction and the current world

World::World() : World(std::make_unique<ManualClock>()) {}

World::World(std::unique_ptr<Clock> clock) : m_Clock(std::move(clock)) {
  m_Previous = s_Current;
  s_Current = this;
}

World::~World() {
  World* previous = s_Current;
  s_Current = this;
  m_ShuttingDown = true;
  // Every object goes the normal way (OnDisable, OnDestroy) so that subscriptions on assets that
  // outlive the world are undone.
  for (auto& go : m_Objects) {
    if (!go->m_Transform->parent() && !go->m_Removed) MarkDestroyed(*go);
  }
  RemoveDestroyed();
  m_Routines.Clear();
  m_Systems.Clear();
  m_Objects.clear();
  s_Current = previous == this ? m_Previous : previous;
  if (s_Current == this) s_Current = m_Previous;
}

World& World::Current() { return *s_Current; }
World* World::CurrentOrNull() { return s_Current; }

void World::SetClock(std::unique_ptr<Clock> clock) { m_Clock = std::move(clock); }

// ---------------------------------------------------------------------------------------------
// The frame

void World::Frame() {
  World* outer = s_Current;
  s_Current = this;
  m_InFrame = true;
  AdvanceClock();
  // clang-format off
  RunPendingStarts();                                     // 1. first-active callbacks
  RunPhysicsTicks();                                      // 2. ticks, steps, contacts
  m_Systems.Each(&Subsystem::Input);                      // 3. input
  TickAll(&Component::Update, kTickUpdate);               // 4. frame ticks
  m_Routines.Resume(false, m_Time);                       // 5. routines whose wait is over,
  m_TimedCalls.RunDue(m_Time);                            //    due timed invocations
  RunDelayedDestroys();                                   //    (and delayed destroys)
  m_Systems.Each(&Subsystem::TweenUpdate);                // 6. tweens and delayed calls
  m_Systems.Each(&Subsystem::AnimationUpdate);            // 7. animation
  TickAll(&Component::LateUpdate, kTickLate);             // 8. after-frame ticks
  if (m_Rendering) {
    m_Systems.Each(&Subsystem::Render);                   // 9. rendering
  }
  m_Routines.Resume(true, m_Time);                        // 10. end-of-frame waits
  RemoveDestroyed();                                      // 11. removal
  m_InFrame = false;
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {    // then: scene loads take effect
    m_Systems[i].FrameEnd();
  }
  // clang-format on
  s_Current = outer;
}

void World::RunFor(double seconds) {
  double end = m_Time.unscaledTime + seconds - 1e-9;
  while (m_Time.unscaledTime < end) Frame();
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void World::AdvanceClock() {
  double udt = m_Clock->NextFrame(m_Time.targetFrameRate);
  if (udt < 0.0) udt = 0.0;
  m_Time.frameCount += 1;
  m_Time.unscaledDeltaTime = static_cast<float>(udt);
  m_Time.unscaledTime += udt;
  double dt = std::min(udt * m_Time.timeScale, static_cast<double>(m_Time.maximumDeltaTime));
  m_Time.deltaTime = static_cast<float>(dt);
  m_Time.frameDeltaTime = m_Time.deltaTime;
  m_Time.time += dt;
}

void World::EnsureStarted(Component& c) {
  if (c.m_Started || !c.m_Live) return;
  c.m_Started = true;
  if (c.m_Index < m_Components.size() && m_Components[c.m_Index] == &c) {
    m_TickIndex.Clear(c.m_Index, kUnstarted);
  }
  c.Start();
}

void World::RunPendingStarts() {
  for (std::size_t i = 0;
       (i = m_TickIndex.NextFlagged(i, m_Components.size(), kUnstarted)) < m_Components.size(); ++i) {
    Component* c = m_Components[i];
    if (c && c->m_Live && !c->m_Started && !c->m_PendingDestroy) EnsureStarted(*c);
  }
}

void World::RunPhysicsTicks() {
  const double eps = 1e-9;
  while (m_Time.timeScale > 0.0f && m_Time.fixedTime + m_Time.fixedDeltaTime <= m_Time.time + eps) {
    float interval = m_Time.fixedDeltaTime;  // a change made during the tick applies to the next
    m_Time.inPhysicsTick = true;
    m_Time.deltaTime = interval;
    TickAll(&Component::FixedUpdate, kTickFixed);
    m_Systems.Each(&Subsystem::PhysicsStep, interval);
    m_Time.fixedTime += interval;
    m_Time.inPhysicsTick = false;
    m_Time.deltaTime = m_Time.frameDeltaTime;
  }
}

void World::TickAll(void (Component::*tick)(), std::uint8_t flag) {
  const std::size_t n = m_Components.size();  // components added during the pass wait a pass
  // Most components of a big scene are not live, and most live ones do not have this tick
  // (calling it would do nothing); those still to be started are visited for their Start.
  const auto mask = static_cast<std::uint8_t>(flag | kUnstarted);
  for (std::size_t i = 0; (i = m_TickIndex.NextFlagged(i, n, mask)) < n; ++i) {
    Component* c = m_Components[i];
    if (!c || !c->m_Live || c->m_PendingDestroy) continue;
    if (!c->m_Started) EnsureStarted(*c);
    if (!c->m_Live || c->m_PendingDestroy) continue;
    if (c->m_Ticks & flag) (c->*tick)();
  }
}

// ---------------------------------------------------------------------------------------------
// Routines and timed invocations (engine/Scheduler.h holds them)

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (!owner.gameObject().m_Live || owner.m_PendingDestroy) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Log::Warning("Routine not started: '" + owner.gameObject().name() + "' is inactive.");
    h.destroy();
    return {};
  }
  return m_Routines.Start(owner, std::move(routine));
}

void World::StopRoutine(RoutineHandle handle) { m_Routines.Stop(handle); }
void World::StopRoutines(const Component& owner) { m_Routines.StopAll(owner); }
void World::StopRoutines(const GameObject& object) { m_Routines.StopAll(object); }
bool World::IsRunning(RoutineHandle handle) const { return m_Routines.IsRunning(handle); }
std::size_t World::RoutineCount() const { return m_Routines.Count(); }

void World::Invoke(Component& target, std::string operation, float seconds) {
  m_TimedCalls.Invoke(target, std::move(operation), m_Time.time + std::max(0.0f, seconds));
}

void World::CancelInvoke(const Component& target, std::string_view operation) {
  m_TimedCalls.Cancel(target, operation);
}

bool World::IsInvoking(const Component& target, std::string_view operation) const {
  return m_TimedCalls.IsInvoking(target, operation);
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

GameObject& World::CreateObject(std::string name, Transform* parent) {
  ++m_StructureVersion;
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& go = *owned;
  go.m_Order = m_NextOrder++;
  m_Scenes.Join(go);
  go.m_Building = m_Constructing > 0;
  m_Objects.push_back(std::move(owned));
  auto t = std::make_unique<Transform>();
  t->m_GameObject = &go;
  t->m_Order = m_NextOrder++;
  go.m_Transform = t.get();
  go.m_Components.push_back(std::move(t));
  if (parent) {
    go.m_Transform->m_Parent = parent;
    parent->m_Children.push_back(go.m_Transform);
  }
  if (go.m_Building) {
    m_Building.push_back(&go);
  } else {
    RefreshActivation(go);
  }
  return go;
}

void World::OnComponentAttached(Component& c) {
  ++m_StructureVersion;
  c.m_Order = m_NextOrder++;
  c.m_Ticks = TicksOf(c);
  c.m_Index = m_Components.size();
  m_Components.push_back(&c);
  m_TickIndex.Add();
  GameObject& go = c.gameObject();
  if (go.m_Live && !go.m_Building) {
    c.m_Awoken = true;
    c.Awake();
    if (c.m_Enabled && go.m_Live && !c.m_PendingDestroy) GoLive(c);
  }
}

void World::SetLive(Component& c, bool live) {
  c.m_Live = live;
  if (c.m_Index < m_Components.size() && m_Components[c.m_Index] == &c) {
    m_TickIndex.Set(c.m_Index,
                    live ? static_cast<std::uint8_t>(kLive | c.m_Ticks | (c.m_Started ? 0 : kUnstarted)) : 0);
  }
}

void World::GoLive(Component& c) {
  if (c.m_Live) return;
  SetLive(c, true);
  c.OnBecameLive();
  c.OnEnable();
}

void World::StopLive(Component& c) {
  if (!c.m_Live) return;
  SetLive(c, false);
  c.OnDisable();
  c.OnStoppedLive();
}

void World::StopLive(GameObject& go) {
  std::vector<Component*> stopped;
  for (std::size_t i = 0; i < go.m_Components.size(); ++i) {
    Component& c = *go.m_Components[i];
    if (!c.m_Live) continue;
    SetLive(c, false);
    c.OnDisable();
    stopped.push_back(&c);
  }
  for (Component* c : stopped) c->OnStoppedLive();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  c.m_Enabled = enabled;
  GameObject& go = c.gameObject();
  if (!go.m_Live || c.m_PendingDestroy) return;
  if (enabled) {
    GoLive(c);
  } else {
    StopLive(c);
  }
}

void World::RefreshActivation(GameObject& root) {
  GameObject* roots[] = {&root};
  RefreshActivation(roots);
}

void World::RefreshActivation(std::span<GameObject* const> roots) {
  // Work out the new state of every object below the roots, mark them all, then deliver the
  // callbacks in pre-order (so an Awake can already find every object that turns live with it).
  // A callback may change things again; each object is re-checked before its turn.
  std::vector<GameObject*> turningOff, turningOn;
  for (GameObject* root : roots) {
    if (root->m_Building || root->m_Removed) continue;
    const Transform* parent = root->m_Transform->parent();
    bool parentLive = !parent || parent->gameObject().m_Live;
    std::vector<std::pair<Transform*, bool>> stack{{root->m_Transform, parentLive}};
    while (!stack.empty()) {
      auto [t, above] = stack.back();
      stack.pop_back();
      GameObject& go = t->gameObject();
      if (go.m_Removed || go.m_Building) continue;
      bool live = above && go.m_ActiveSelf;
      if (live != go.m_Live) (live ? turningOn : turningOff).push_back(&go);
      const auto& kids = t->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, live});
    }
  }
  for (GameObject* go : turningOff) {
    if (!go->m_Live) continue;
    go->m_Live = false;
    StopLive(*go);
    StopRoutines(*go);
  }
  for (GameObject* go : turningOn) go->m_Live = true;
  for (GameObject* go : turningOn) {
    if (!go->m_Live || go->m_PendingDestroy) continue;
    // Platform components first (a body re-enters the world before anyone's OnEnable).
    const std::size_t count = go->m_Components.size();
    std::vector<char> prepared(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      Component& c = *go->m_Components[i];
      if (c.m_Enabled && !c.m_Live && !c.m_PendingDestroy) {
        c.OnBecameLive();
        prepared[i] = 1;
      }
    }
    for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
      if (!go->m_Live) break;
      Component& c = *go->m_Components[i];
      if (c.m_PendingDestroy || c.m_Removed) continue;
      if (!c.m_Awoken) {
        c.m_Awoken = true;
        c.Awake();
        if (!go->m_Live) break;
      }
      if (c.m_Enabled && !c.m_Live && !c.m_PendingDestroy) {
        SetLive(c, true);
        if (i >= count || !prepared[i]) c.OnBecameLive();
        c.OnEnable();
      }
    }
    // A callback above may have deactivated the object, disabled or destroyed a component: undo
    // the preparation of every component that did not go live after all.
    for (std::size_t i = 0; i < count && i < go->m_Components.size(); ++i) {
      Component& c = *go->m_Components[i];
      if (prepared[i] && !c.m_Live) c.OnStoppedLive();
    }
  }
}

World::ConstructionScope::ConstructionScope(World& world) : m_World(world) { ++m_World.m_Constructing; }
World::ConstructionScope::~ConstructionScope() {
  if (--m_World.m_Constructing == 0) m_World.EndConstruction();
}

void World::EndConstruction() {
  auto built = std::move(m_Building);
  m_Building.clear();
  // The roots of the new trees (objects whose parent was not built in this scope), all at once.
  // Exactly the objects built in the scope still carry m_Building.
  std::vector<GameObject*> roots;
  for (GameObject* go : built) {
    if (go->m_Removed) continue;
    Transform* p = go->m_Transform->parent();
    const bool parentBuilt = p && p->gameObject().m_Building;
    if (!parentBuilt) roots.push_back(go);
  }
  for (GameObject* go : built) go->m_Building = false;
  RefreshActivation(roots);
}

GameObject& World::Instantiate(const Template& recipe, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  return Templates::Instantiate(*this, recipe, position, rotation, parent);
}

GameObject* World::Instantiate(std::string_view templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
  return Templates::Instantiate(*this, templateName, position, rotation, parent);
}

void World::Destroy(Object* target, float delaySeconds) {
  if (!target || !target->IsAlive()) return;
  if (delaySeconds > 0.0f) {
    m_DelayedDestroys.push_back({Ref<Object>(target), m_Time.time + delaySeconds});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    MarkDestroyed(*go);
  } else if (auto* t = dynamic_cast<Transform*>(target)) {
    MarkDestroyed(t->gameObject());  // a transform cannot leave its object; take the object
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    MarkDestroyed(*c);
  }
}

void World::RunDelayedDestroys() {
  if (m_DelayedDestroys.empty()) return;
  auto list = std::move(m_DelayedDestroys);
  m_DelayedDestroys.clear();
  for (auto& d : list) {
    if (m_Time.time + kTimeEpsilon >= d.due) {
      if (Object* o = d.target.Get()) Destroy(o);
    } else {
      m_DelayedDestroys.push_back(std::move(d));
    }
  }
}

void World::MarkDestroyed(GameObject& go) {
  if (go.m_PendingDestroy) return;
  go.m_Transform->Walk([](Transform& t) {
    t.gameObject().m_PendingDestroy = true;
    for (auto& c : t.gameObject().m_Components) c->m_PendingDestroy = true;
  });
  m_HasPendingDestroy = true;
}

void World::MarkDestroyed(Component& c) {
  c.m_PendingDestroy = true;
  m_HasPendingDestroy = true;
}

void World::DontDestroyOnLoad(GameObject& object) { SceneIds::KeepAcrossLoads(object); }

void World::DestroyScene(int scene) {
  for (auto& go : m_Objects) {
    if (SceneIds::IsRootOf(*go, scene)) MarkDestroyed(*go);
  }
}

void World::FlushDestroyed() {
  if (m_InFrame) {
    Log::Error("FlushDestroyed called during a frame; removal waits for the end of the frame.");
    return;
  }
  World* outer = s_Current;
  s_Current = this;
  RemoveDestroyed();
  s_Current = outer;
}

void World::RemoveDestroyed() {
  // Nothing marked, nothing removed: only this pass sets m_Removed, and it drops what it removed
  // before it returns, so the scans below would find nothing (most frames destroy nothing).
  if (!m_HasPendingDestroy) return;
  // OnDisable and OnDestroy may destroy more; loop until nothing is pending.
  int guard = 0;
  while (m_HasPendingDestroy && guard++ < 64) {
    m_HasPendingDestroy = false;
    // Objects: every marked root of a marked subtree, in creation order.
    std::vector<GameObject*> roots;
    for (auto& go : m_Objects) {
      if (!go->m_PendingDestroy || go->m_Removed) continue;
      Transform* p = go->m_Transform->parent();
      if (!p || !p->gameObject().m_PendingDestroy) roots.push_back(go.get());
    }
    for (GameObject* go : roots) RemoveObject(*go);
    // Single components marked on live objects.
    for (auto& go : m_Objects) {
      if (go->m_Removed) continue;
      for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
        Component& c = *go->m_Components[i];
        if (!c.m_PendingDestroy || c.m_Removed || dynamic_cast<Transform*>(&c)) continue;
        StopLive(c);
        StopRoutines(c);
        CancelInvoke(c);
        if (c.m_Awoken) c.OnDestroy();
        c.m_Removed = true;
        go->ForgetLookups();
        c.ExpireReferences();
      }
    }
  }
  // Drop what was removed.
  bool any = false;
  for (Component*& c : m_Components) {
    if (c && c->m_Removed) {
      c = nullptr;
      any = true;
    }
  }
  if (any) {
    // Compact the list and its live flags together; every component learns its new place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
      Component* c = m_Components[i];
      if (!c) continue;
      c->m_Index = kept;
      m_Components[kept] = c;
      m_TickIndex.Move(i, kept);
      ++kept;
    }
    m_Components.resize(kept);
    m_TickIndex.Truncate(kept);
  }
  for (auto& go : m_Objects) {
    if (go->m_Removed) continue;
    auto& comps = go->m_Components;
    if (std::any_of(comps.begin(), comps.end(), [](auto& c) { return c->m_Removed; })) {
      std::erase_if(comps, [](auto& c) { return c->m_Removed; });
    }
  }
  ++m_StructureVersion;
  std::size_t before = m_Objects.size();
  std::erase_if(m_Objects, [](auto& go) { return go->m_Removed; });
  if (any || before != m_Objects.size()) {
    m_Systems.Each(&Subsystem::AfterRemoval);
  }
}

void World::RemoveObject(GameObject& root) {
  std::vector<GameObject*> subtree;
  root.m_Transform->Walk([&](Transform& t) { subtree.push_back(&t.gameObject()); });
  // Disabled callbacks first (children after parents, as in deactivation), then destroyed ones.
  for (GameObject* go : subtree) {
    if (go->m_Live) {
      go->m_Live = false;
      StopLive(*go);
    }
    StopRoutines(*go);
  }
  for (GameObject* go : subtree) {
    for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
      Component& c = *go->m_Components[i];
      CancelInvoke(c);
      if (c.m_Awoken && !c.m_Removed) c.OnDestroy();
    }
  }
  for (GameObject* go : subtree) {
    for (auto& c : go->m_Components) {
      c->m_Removed = true;
      c->ExpireReferences();
    }
    go->ForgetLookups();
    go->m_Removed = true;
    go->ExpireReferences();
  }
  // Unhook the subtree from a surviving parent.
  if (Transform* p = root.m_Transform->parent()) std::erase(p->m_Children, root.m_Transform);
  root.m_Transform->m_Parent = nullptr;
}

void World::SendApplicationPause(bool paused) {
  World* outer = s_Current;
  s_Current = this;
  const std::size_t n = m_Components.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = m_Components[i];
    if (c && c->m_Live && !c->m_PendingDestroy) c->OnApplicationPause(paused);
  }
  s_Current = outer;
}

}  // namespace engine
