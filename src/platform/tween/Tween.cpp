/*
 * Implements the tween handle, the kinds of tweens and the functions that create them. A creating
 * function wraps a getter and a setter in a TweenCore subclass and hands it to the world's
 * TweenSystem, which owns it; the caller gets a handle with a weak reference. The system later
 * calls Begin once to read the start value, then Apply with eased progress, and last with atEnd
 * set. Transform tweens also watch their transform, because their lambdas hold a raw pointer to
 * it.
 */
#include "tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "tween/TweenSystem.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// The handle

std::shared_ptr<detail::TweenCore> TweenHandle::Live() const {
  // A finished core can stay in the system's list until the next compaction, so an expired pointer
  // is not the only sign of an ended tween; done is tested too. The returned shared_ptr keeps the
  // core alive while the caller uses it.
  auto core = m_Core.lock();
  return core && !core->done ? core : nullptr;
}

// The setters are const because they change the shared core, not the handle, so all copies of a
// handle see the new setting.
TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (auto c = Live()) c->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  // A negative delay counts as none. The system reads the delay only until the tween has started.
  if (auto c = Live()) c->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
  if (auto c = Live()) c->ignoreTimeScale = ignoreTimeScale;
  return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snapping) const {
  if (auto c = Live()) c->snapping = snapping;
  return *this;
}

TweenHandle TweenHandle::SetTarget(const Object& target) const {
  if (auto c = Live()) {
    c->target = Ref<Object>(const_cast<Object*>(&target));
    // Kept apart from the reference so that a null target can be told from one never set: with
    // this flag, null means the object is gone and the tween must stop.
    c->hasTarget = true;
  }
  return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
  if (auto c = Live()) c->onUpdate = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
  if (auto c = Live()) c->onComplete = std::move(fn);
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  // Finish marks the core done but leaves it in the list, so killing from inside a callback does
  // not disturb the system's loop.
  if (auto c = Live()) TweenSystem::Finish(*c, complete);
}

bool TweenHandle::IsActive() const {
  auto c = Live();
  // Alive is asked as well, because a tween whose object was destroyed is marked done only when
  // the next update reaches it.
  return c && c->Alive();
}

float TweenHandle::Elapsed() const {
  // Locks directly instead of using Live, so an ended tween still reports its time until its core
  // is released.
  auto c = m_Core.lock();
  return c ? static_cast<float>(std::min<double>(c->elapsed, c->duration)) : 0.0f;
}

float TweenHandle::Duration() const {
  auto c = m_Core.lock();
  return c ? c->duration : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Kinds of tweens

namespace {

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float Snap(float v) { return std::round(v); }
Vector2 Snap(const Vector2& v) { return glm::round(v); }
Vector3 Snap(const Vector3& v) { return glm::round(v); }

// A value of type V read by `get` at the start and written by `set`.
template <class V>
class ValueTween : public detail::TweenCore {
 public:
  ValueTween(std::function<V()> get, std::function<void(V)> set, V end)
      : m_Get(std::move(get)), m_Set(std::move(set)), m_To(end) {}
  void Begin() override {
    // Without a getter the tween starts from the default value, 0 for a float.
    if (m_Get) m_From = m_Get();
  }
  void Apply(float e, bool atEnd) override {
    // The end value is used as given, since adding the scaled difference to the start could miss
    // it by a rounding error. Before that, going from 2 to 10 at e = 0.25 gives 4.
    V v = atEnd ? m_To : m_From + (m_To - m_From) * e;
    // Also applies to the end value: with snapping, an end of 2.6 is written as 3.
    if (snapping) v = Snap(v);
    if (m_Set) m_Set(v);
  }

 protected:
  std::function<V()> m_Get;
  std::function<void(V)> m_Set;
  V m_From{};
  V m_To;
};

class IntTween : public detail::TweenCore {
 public:
  IntTween(std::function<int()> get, std::function<void(int)> set, int end)
      : m_Get(std::move(get)), m_Set(std::move(set)), m_To(end) {}
  void Begin() override {
    if (m_Get) m_From = m_Get();
  }
  void Apply(float e, bool atEnd) override {
    // Computed in double because the difference of two ints can overflow int, and a float cannot
    // hold every large int exactly. From 0 to 5 at e = 0.5 this is 2.5, which lround turns into 3.
    double v = static_cast<double>(m_From) + (static_cast<double>(m_To) - m_From) * e;
    int whole = atEnd ? m_To : static_cast<int>(std::lround(v));
    if (m_Set) m_Set(whole);
  }

 private:
  std::function<int()> m_Get;
  std::function<void(int)> m_Set;
  int m_From = 0;
  int m_To;
};

// A tween writing to a transform: it stops with the transform's object.
template <class Base>
class OnTransform : public Base {
 public:
  template <class... Args>
  OnTransform(Transform& t, Args&&... args) : Base(std::forward<Args>(args)...), m_Subject(t) {}
  // The system asks this, through Alive, before it steps or completes a tween. Without it, the
  // setters would write through a pointer to a destroyed transform.
  bool SubjectAlive() const override {
    Transform* t = m_Subject.Get();
    return t && !t->IsPendingDestroy();
  }

 private:
  Ref<Transform> m_Subject;
};

// Euler angles, each axis the shortest way from the start.
class RotateTween : public ValueTween<Vector3> {
 public:
  using ValueTween<Vector3>::ValueTween;
  void Begin() override {
    ValueTween<Vector3>::Begin();
    m_Path = m_From;
    // The path may leave the usual range of angles: from 350 to 10 the difference is 20, so the
    // path ends at 370 and never swings back through 180.
    for (int i = 0; i < 3; ++i) m_Path[i] = m_From[i] + Mathf::DeltaAngle(m_From[i], m_To[i]);
  }
  void Apply(float e, bool atEnd) override {
    // Ends on the requested angles rather than on the path's end, so 10 is written in that
    // example, not 370.
    Vector3 v = atEnd ? m_To : m_From + (m_Path - m_From) * e;
    if (snapping) v = Snap(v);
    m_Set(v);
  }

 private:
  Vector3 m_Path{0.0f};
};

class PunchTween : public ValueTween<Vector3> {
 public:
  PunchTween(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float cycles,
             float elasticity)
      : ValueTween<Vector3>(std::move(get), std::move(set), Vector3{0.0f}),
        m_Punch(punch),
        m_Cycles(cycles),
        m_Elasticity(elasticity) {}
  void Begin() override {
    ValueTween<Vector3>::Begin();
    // The end is only known here, as a punch returns to wherever it started.
    m_To = m_From;
  }
  void Apply(float e, bool atEnd) override {
    Vector3 v = m_From;
    if (!atEnd) {
      // A sine of m_Cycles periods under a linearly falling envelope: 0 at both ends, out towards
      // the punch first; the swings back past the start are scaled by the elasticity.
      float wave = std::sin(2.0f * std::numbers::pi_v<float> * m_Cycles * e);
      // With start 1, punch 0.5, one cycle and elasticity 0.5, e = 0.25 gives 1 + 0.5 * 0.75 =
      // 1.375, and e = 0.75 gives 1 - 0.5 * 0.5 * 0.25 = 0.9375. An elasticity of 0 never passes
      // the start.
      if (wave < 0.0f) wave *= m_Elasticity;
      v = m_From + m_Punch * (wave * (1.0f - e));
    }
    // The last write is not rounded, so a fractional start scale is restored exactly.
    if (snapping && !atEnd) v = Snap(v);
    m_Set(v);
  }

 private:
  Vector3 m_Punch;
  float m_Cycles;
  float m_Elasticity;
};

TweenSystem& SystemOf(World& world) { return world.System<TweenSystem>(); }

template <class T, class... Args>
TweenHandle Make(World& world, float duration, Args&&... args) {
  auto t = std::make_shared<T>(std::forward<Args>(args)...);
  // A negative duration becomes 0, which completes in the first update after the delay.
  t->duration = std::max(0.0f, duration);
  return SystemOf(world).Add(std::move(t));
}

template <class T, class... Args>
TweenHandle MakeOn(Transform& tr, float duration, Args&&... args) {
  // The transform goes first among the constructor arguments: OnTransform keeps it as the subject
  // and forwards the rest to T.
  TweenHandle h = Make<OnTransform<T>>(tr.world(), duration, tr, std::forward<Args>(args)...);
  // A later SetTarget by the caller replaces only this target; the subject stays the transform.
  return h.SetTarget(tr);
}

enum class Space { World, Local };

TweenHandle Move(Transform& t, Space space, const Vector3& to, float duration) {
  Transform* p = &t;
  if (space == Space::World) {
    return MakeOn<ValueTween<Vector3>>(
        t, duration, [p] { return p->position(); }, [p](Vector3 v) { p->SetPosition(v); }, to);
  }
  return MakeOn<ValueTween<Vector3>>(
      t, duration, [p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, to);
}

TweenHandle MoveAxis(Transform& t, Space space, int axis, float to, float duration) {
  Transform* p = &t;
  if (space == Space::World) {
    return MakeOn<ValueTween<float>>(
        t, duration, [p, axis] { return p->position()[axis]; },
        [p, axis](float v) {
          // Reads the position afresh on each write, so movement of the other two axes by other
          // code is kept. Storing the whole vector at the start would undo it.
          Vector3 pos = p->position();
          pos[axis] = v;
          p->SetPosition(pos);
        },
        to);
  }
  return MakeOn<ValueTween<float>>(
      t, duration, [p, axis] { return p->localPosition()[axis]; },
      [p, axis](float v) {
        Vector3 pos = p->localPosition();
        pos[axis] = v;
        p->SetLocalPosition(pos);
      },
      to);
}

World& CurrentWorld() { return World::Current(); }

}  // namespace

TweenHandle DOMove(Transform& t, const Vector3& to, float d) { return Move(t, Space::World, to, d); }
TweenHandle DOMoveX(Transform& t, float to, float d) { return MoveAxis(t, Space::World, 0, to, d); }
TweenHandle DOMoveY(Transform& t, float to, float d) { return MoveAxis(t, Space::World, 1, to, d); }
TweenHandle DOMoveZ(Transform& t, float to, float d) { return MoveAxis(t, Space::World, 2, to, d); }
TweenHandle DOLocalMove(Transform& t, const Vector3& to, float d) { return Move(t, Space::Local, to, d); }
TweenHandle DOLocalMoveX(Transform& t, float to, float d) { return MoveAxis(t, Space::Local, 0, to, d); }
TweenHandle DOLocalMoveY(Transform& t, float to, float d) { return MoveAxis(t, Space::Local, 1, to, d); }
TweenHandle DOLocalMoveZ(Transform& t, float to, float d) { return MoveAxis(t, Space::Local, 2, to, d); }

TweenHandle DORotate(Transform& t, const Vector3& euler, float d) {
  Transform* p = &t;
  return MakeOn<RotateTween>(
      t, d, [p] { return p->eulerAngles(); }, [p](Vector3 v) { p->SetEulerAngles(v); }, euler);
}

TweenHandle DOLocalRotate(Transform& t, const Vector3& euler, float d) {
  Transform* p = &t;
  return MakeOn<RotateTween>(
      t, d, [p] { return p->localEulerAngles(); }, [p](Vector3 v) { p->SetLocalEulerAngles(v); }, euler);
}

TweenHandle DOScale(Transform& t, const Vector3& to, float d) {
  Transform* p = &t;
  return MakeOn<ValueTween<Vector3>>(
      t, d, [p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, to);
}

TweenHandle DOScale(Transform& t, float to, float d) { return DOScale(t, Vector3{to}, d); }

TweenHandle DOPunchScale(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
  Transform* p = &t;
  // Vibrato is per second, so 10 over 0.35 seconds gives 3.5 cycles. Short or weak punches are
  // raised to one full cycle: 2 over 0.25 seconds would be only half a swing.
  float cycles = std::max(1.0f, static_cast<float>(std::max(0, vibrato)) * std::max(0.0f, d));
  return MakeOn<PunchTween>(
      t, d, [p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, punch, cycles,
      std::clamp(elasticity, 0.0f, 1.0f));
}

namespace Tweens {

// Has no object to take a world from, so the tween joins the current world.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Make<ValueTween<float>>(CurrentWorld(), duration, std::move(getter), std::move(setter), end);
}

TweenHandle ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  return Make<IntTween>(CurrentWorld(), duration, std::move(getter), std::move(setter), end);
}

TweenHandle ToVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration) {
  return Make<ValueTween<Vector2>>(CurrentWorld(), duration, std::move(getter), std::move(setter), end);
}

TweenHandle ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
  return Make<ValueTween<Vector3>>(CurrentWorld(), duration, std::move(getter), std::move(setter), end);
}

TweenHandle DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  // A tween of nothing whose length is the delay; the call is its completion.
  auto t = std::make_shared<detail::TweenCore>();
  t->duration = std::max(0.0f, delay);
  t->ignoreTimeScale = ignoreTimeScale;
  t->onComplete = std::move(fn);
  // Add only queues the tween, so even a zero delay waits for an update.
  return SystemOf(CurrentWorld()).Add(std::move(t));
}

int Kill(const Object& target, bool complete) {
  // The current world is only the fallback for other kinds of objects; a game object or component
  // is looked up in its own world, which may be a different one.
  World* world = World::CurrentOrNull();
  if (auto* go = dynamic_cast<const GameObject*>(&target)) world = &go->world();
  if (auto* c = dynamic_cast<const Component*>(&target)) world = &c->world();
  if (!world) return 0;
  // FindSystem may return null, which means there is nothing to stop and the count is 0.
  TweenSystem* system = world->FindSystem<TweenSystem>();
  // Targets are compared by identity, so passing a game object does not stop tweens whose target
  // is its transform.
  return system ? system->Kill(target, complete) : 0;
}

}  // namespace Tweens

}  // namespace engine
