#include "engine/World.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "engine/Log.h"
#include "engine/Operations.h"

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
// Waits are given in float seconds; deadlines within this of the clock count as reached.
constexpr double kTimeEpsilon = 1e-5;

std::map<std::string, Template, std::less<>>& TemplateRegistry() {
  static std::map<std::string, Template, std::less<>> r;
  return r;
}
}  // namespace

struct World::RoutineEntry {
  std::uint64_t id;
  Ref<Component> owner;
  const Component* ownerPtr;
  const GameObject* object;
  Routine::Handle handle;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

struct World::Invocation {
  Ref<Component> target;
  const Component* targetPtr;
  std::string operation;
  double due;
  std::uint64_t seq;
};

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
  for (auto& r : m_Routines) {
    if (r->handle) r->handle.destroy();
  }
  m_Routines.clear();
  m_SystemLookups.clear();
  m_Systems.clear();
  m_SystemLookups.clear();
  m_Objects.clear();
  s_Current = previous == this ? m_Previous : previous;
  if (s_Current == this) s_Current = m_Previous;
}

World& World::Current() { return *s_Current; }
World* World::CurrentOrNull() { return s_Current; }

void World::SetClock(std::unique_ptr<Clock> clock) { m_Clock = std::move(clock); }

// ---------------------------------------------------------------------------------------------
// The frame

template <class... A>
void World::EachSystem(void (Subsystem::*step)(A...), A... args) {
  const std::size_t n = m_Systems.size();
  for (std::size_t i = 0; i < n; ++i) (m_Systems[i].get()->*step)(args...);
}

void World::Frame() {
  World* outer = s_Current;
  s_Current = this;
  m_InFrame = true;
  AdvanceClock();
  // clang-format off
  RunPendingStarts();                                     // 1. first-active callbacks
  RunPhysicsTicks();                                      // 2. ticks, steps, contacts
  EachSystem(&Subsystem::Input);                          // 3. input
  TickAll(&Component::Update, kTickUpdate);               // 4. frame ticks
  ResumeRoutines(false);                                  // 5. routines whose wait is over,
  RunDueInvocations();                                    //    due timed invocations
  RunDelayedDestroys();                                   //    (and delayed destroys)
  EachSystem(&Subsystem::TweenUpdate);                    // 6. tweens and delayed calls
  EachSystem(&Subsystem::AnimationUpdate);                // 7. animation
  TickAll(&Component::LateUpdate, kTickLate);             // 8. after-frame ticks
  if (m_Rendering) {
    EachSystem(&Subsystem::Render);                       // 9. rendering
  }
  ResumeRoutines(true);                                   // 10. end-of-frame waits
  RemoveDestroyed();                                      // 11. removal
  m_InFrame = false;
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {    // then: scene loads take effect
    m_Systems[i]->FrameEnd();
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
    m_LiveFlags[c.m_Index] &= static_cast<std::uint8_t>(~kUnstarted);
  }
  c.Start();
}

void World::MarkBlock(std::size_t block, std::uint8_t flags) {
  const std::uint64_t bit = std::uint64_t{1} << (block & 63);
  for (int b = 0; flags; ++b, flags >>= 1) {
    if (flags & 1u) m_BlockBits[b][block >> 6] |= bit;
  }
}

void World::RecountBlock(std::size_t block) {
  const std::size_t start = block << kFlagBlockShift;
  const std::size_t end = std::min(start + kFlagBlock, m_LiveFlags.size());
  std::uint8_t all = 0;
  for (std::size_t k = start; k < end; ++k) all |= m_LiveFlags[k];
  const std::uint64_t bit = std::uint64_t{1} << (block & 63);
  for (auto& bits : m_BlockBits) bits[block >> 6] &= ~bit;
  MarkBlock(block, all);
}

std::uint64_t World::BlockWord(std::size_t w, std::uint8_t mask) const {
  std::uint64_t word = 0;
  for (int b = 0; mask; ++b, mask >>= 1) {
    if (mask & 1u) word |= m_BlockBits[b][w];
  }
  return word;
}

void World::SetFlags(std::size_t i, std::uint8_t flags) {
  m_LiveFlags[i] = flags;
  MarkBlock(i >> kFlagBlockShift, flags);
}

std::size_t World::NextFlagged(std::size_t i, std::size_t end, std::uint8_t mask) {
  const std::uint64_t wanted = 0x0101010101010101ull * mask;
  const std::size_t words = m_BlockBits[0].size();
  while (i < end) {
    // The next block at or after i's that may hold a flag of `mask`.
    std::size_t block = i >> kFlagBlockShift;
    std::size_t w = block >> 6;
    std::uint64_t word = BlockWord(w, mask) & (~std::uint64_t{0} << (block & 63));
    while (!word) {
      if (++w >= words) return end;
      word = BlockWord(w, mask);
    }
    block = (w << 6) + static_cast<std::size_t>(std::countr_zero(word));
    const std::size_t blockStart = block << kFlagBlockShift;
    if (blockStart >= end) return end;
    const std::size_t from = std::max(i, blockStart);
    const std::size_t blockEnd = std::min(blockStart + kFlagBlock, m_LiveFlags.size());
    const std::size_t stop = std::min(blockEnd, end);
    // Eight flags at a time through the runs that have none (renderers without ticks).
    std::size_t j = from;
    while (j + 8 <= stop) {
      std::uint64_t eight;
      std::memcpy(&eight, m_LiveFlags.data() + j, sizeof eight);
      if (eight & wanted) break;
      j += 8;
    }
    while (j < stop && !(m_LiveFlags[j] & mask)) ++j;
    if (j < stop) return j;
    // The whole block holds nothing of `mask`: forget what it no longer holds.
    if (from == blockStart && stop == blockEnd) RecountBlock(block);
    i = stop;
  }
  return end;
}

void World::RunPendingStarts() {
  for (std::size_t i = 0; (i = NextFlagged(i, m_Components.size(), kUnstarted)) < m_Components.size(); ++i) {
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
    EachSystem(&Subsystem::PhysicsStep, interval);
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
  for (std::size_t i = 0; (i = NextFlagged(i, n, mask)) < n; ++i) {
    Component* c = m_Components[i];
    if (!c || !c->m_Live || c->m_PendingDestroy) continue;
    if (!c->m_Started) EnsureStarted(*c);
    if (!c->m_Live || c->m_PendingDestroy) continue;
    if (c->m_Ticks & flag) (c->*tick)();
  }
}

// ---------------------------------------------------------------------------------------------
// Routines and timed invocations

namespace detail {
double NowScaled() { return World::Current().time().time; }
double NowReal() { return World::Current().time().unscaledTime; }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an exception");
  }
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.gameObject().m_Live || owner.m_PendingDestroy) {
    Log::Warning("Routine not started: '" + owner.gameObject().name() + "' is inactive.");
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = m_NextRoutineId++;
  entry->owner = Ref<Component>(owner);
  entry->ownerPtr = &owner;
  entry->object = &owner.gameObject();
  entry->handle = h;
  RoutineEntry* e = entry.get();
  m_Routines.push_back(std::move(entry));
  RoutineHandle result{e->id};
  // Runs at once up to its first wait.
  e->running = true;
  h.resume();
  e->running = false;
  if (h.done()) e->done = true;
  if (e->done || e->stopped) {
    e->handle.destroy();
    e->handle = {};
    e->done = true;
  }
  return result;
}

void World::StopRoutine(RoutineHandle handle) {
  for (auto& r : m_Routines) {
    if (r->id != handle.id || r->done) continue;
    r->stopped = true;
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

void World::StopRoutines(const Component& owner) {
  for (auto& r : m_Routines) {
    if (r->ownerPtr != &owner || r->done) continue;
    r->stopped = true;
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

void World::StopRoutines(const GameObject& object) {
  for (auto& r : m_Routines) {
    if (r->object != &object || r->done) continue;
    r->stopped = true;
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

bool World::IsRunning(RoutineHandle handle) const {
  for (auto& r : m_Routines) {
    if (r->id == handle.id) return !r->done;
  }
  return false;
}

std::size_t World::RoutineCount() const {
  std::size_t n = 0;
  for (auto& r : m_Routines) n += r->done ? 0 : 1;
  return n;
}

void World::ResumeRoutines(bool endOfFrame) {
  const std::size_t n = m_Routines.size();  // routines started during this pass wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = m_Routines[i].get();
    if (e->done || e->running) continue;
    auto& wait = e->handle.promise().wait;
    bool ready = false;
    bool isEnd = std::holds_alternative<WaitForEndOfFrame>(wait);
    if (isEnd != endOfFrame) continue;
    if (isEnd || std::holds_alternative<NextFrame>(wait)) {
      ready = true;
    } else if (auto* s = std::get_if<detail::ScaledDeadline>(&wait)) {
      ready = m_Time.time + kTimeEpsilon >= s->at;
    } else if (auto* r = std::get_if<detail::RealDeadline>(&wait)) {
      ready = m_Time.unscaledTime + kTimeEpsilon >= r->at;
    } else if (auto* u = std::get_if<WaitUntil>(&wait)) {
      ready = !u->predicate || u->predicate();
    } else if (auto* o = std::get_if<WaitForOperation>(&wait)) {
      ready = !o->operation || o->operation->isDone;
    }
    if (!ready || e->done) continue;
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (e->handle.done() || e->stopped) {
      e->handle.destroy();
      e->handle = {};
      e->done = true;
    }
  }
  // Forget finished routines (new ones may have been appended meanwhile).
  std::erase_if(m_Routines, [](const std::unique_ptr<RoutineEntry>& r) { return r->done; });
}

void World::Invoke(Component& target, std::string operation, float seconds) {
  static std::uint64_t seq = 0;
  m_Invocations.push_back(
      {Ref<Component>(target), &target, std::move(operation), m_Time.time + std::max(0.0f, seconds), ++seq});
}

void World::CancelInvoke(const Component& target, std::string_view operation) {
  std::erase_if(m_Invocations, [&](const Invocation& i) {
    return i.targetPtr == &target && (operation.empty() || i.operation == operation);
  });
}

bool World::IsInvoking(const Component& target, std::string_view operation) const {
  return std::any_of(m_Invocations.begin(), m_Invocations.end(), [&](const Invocation& i) {
    return i.targetPtr == &target && (operation.empty() || i.operation == operation);
  });
}

void World::RunDueInvocations() {
  if (m_Invocations.empty()) return;
  std::vector<Invocation> due;
  for (auto it = m_Invocations.begin(); it != m_Invocations.end();) {
    if (m_Time.time + kTimeEpsilon >= it->due) {
      due.push_back(std::move(*it));
      it = m_Invocations.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& inv : due) {
    Component* c = inv.target.Get();
    if (!c || c->m_PendingDestroy) continue;
    if (!Operations::Call(*c, inv.operation)) {
      Log::Warning("Invoke: '" + inv.operation + "' is not an operation of '" + c->name() + "'.");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

GameObject& World::CreateObject(std::string name, Transform* parent) {
  ++m_StructureVersion;
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& go = *owned;
  go.m_Order = m_NextOrder++;
  go.m_Scene = m_ActiveScene;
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
  m_LiveFlags.push_back(0);
  const std::size_t blocks = (m_LiveFlags.size() + kFlagBlock - 1) / kFlagBlock;
  if (m_BlockBits[0].size() < (blocks + 63) / 64) {
    for (auto& bits : m_BlockBits) bits.push_back(0);
  }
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
    SetFlags(c.m_Index,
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
  GameObject* root;
  {
    ConstructionScope scope(*this);
    root = &recipe(*this, parent);
    if (parent && root->m_Transform->parent() != parent) root->m_Transform->SetParent(parent, false);
    root->m_Transform->SetPositionAndRotation(position, rotation);
  }
  return *root;
}

GameObject* World::Instantiate(std::string_view templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
  const Template* t = FindTemplate(templateName);
  if (!t) {
    Log::Error("No template named '" + std::string(templateName) + "'.");
    return nullptr;
  }
  return &Instantiate(*t, position, rotation, parent);
}

void World::RegisterTemplate(std::string name, Template recipe) {
  TemplateRegistry()[std::move(name)] = std::move(recipe);
}

const Template* World::FindTemplate(std::string_view name) {
  auto& r = TemplateRegistry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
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

void World::DontDestroyOnLoad(GameObject& object) {
  Transform& root = object.m_Transform->root();
  if (&root != object.m_Transform) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + object.name() + "' keeps its scene.");
    return;
  }
  object.m_Scene = kPersistentScene;
}

void World::DestroyScene(int scene) {
  for (auto& go : m_Objects) {
    if (!go->m_Removed && !go->m_Transform->parent() && go->m_Scene == scene) MarkDestroyed(*go);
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
      m_LiveFlags[kept] = m_LiveFlags[i];
      ++kept;
    }
    m_Components.resize(kept);
    m_LiveFlags.resize(kept);
    const std::size_t blocks = (kept + kFlagBlock - 1) / kFlagBlock;
    for (auto& bits : m_BlockBits) bits.assign((blocks + 63) / 64, 0);
    for (std::size_t b = 0; b < blocks; ++b) RecountBlock(b);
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
    EachSystem(&Subsystem::AfterRemoval);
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

bool World::Findable(const Component* c, bool includeInactive) {
  if (!c || c->m_Removed || c->m_PendingDestroy) return false;
  return includeInactive || c->m_GameObject->m_Live;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& go : m_Objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->m_Tag == tag) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& go : m_Objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->m_Tag == tag) out.push_back(go.get());
  }
  return out;
}

GameObject* World::Find(std::string_view name) const {
  for (auto& go : m_Objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->name() == name) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : m_Objects) {
    if (!go->m_Removed && !go->m_PendingDestroy && !go->m_Transform->parent()) out.push_back(go.get());
  }
  return out;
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
