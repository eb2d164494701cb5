#include "tween/TweenSystem.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {
namespace detail {

bool TweenCore::TargetAlive() const {
  if (!hasTarget) return true;
  Object* o = target.Get();
  if (!o) return false;
  // Marked for removal at the end of this frame counts as gone: nothing more is written to it.
  if (auto* go = dynamic_cast<GameObject*>(o)) return !go->IsPendingDestroy();
  if (auto* c = dynamic_cast<Component*>(o)) return !c->IsPendingDestroy();
  return true;
}

}  // namespace detail

namespace {
// Durations and delays are floats; time reaching them within this counts as reached.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

TweenSystem::TweenSystem(World& world) : m_World(world) {}
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(std::shared_ptr<detail::TweenCore> tween) {
  TweenHandle h{tween};
  m_Tweens.push_back(std::move(tween));
  return h;
}

void TweenSystem::TweenUpdate() {
  const TimeState& time = m_World.time();
  const double scaled = time.frameDeltaTime;
  const double real = time.unscaledDeltaTime;
  ++m_Updating;
  const std::size_t n = m_Tweens.size();  // tweens made during this pass start next frame
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> t = m_Tweens[i];  // a callback may grow the list
    if (t->done) continue;
    if (!t->Alive()) {
      t->done = true;  // silently: its object is gone
      continue;
    }
    Step(*t, t->ignoreTimeScale ? real : scaled);
  }
  --m_Updating;
  if (m_Updating == 0) Compact();
}

void TweenSystem::Step(detail::TweenCore& t, double dt) {
  if (!t.started) {
    if (t.delayElapsed + kTimeEpsilon < t.delay) {
      t.delayElapsed += dt;
      if (t.delayElapsed + kTimeEpsilon < t.delay) return;
      dt = std::max(0.0, t.delayElapsed - static_cast<double>(t.delay));  // the rest of the frame plays
    }
    t.started = true;
    t.Begin();
  }
  t.elapsed += dt;
  if (t.elapsed + kTimeEpsilon >= t.duration) {
    Finish(t, true);
    return;
  }
  t.Apply(EaseValue(t.ease, static_cast<float>(t.elapsed / t.duration)), false);
  if (t.onUpdate && !t.done && t.Alive()) {
    auto fn = t.onUpdate;  // the callback may replace or drop its own tween's callbacks
    fn();
  }
}

void TweenSystem::Finish(detail::TweenCore& t, bool complete) {
  if (t.done) return;
  t.done = true;
  if (!complete || !t.Alive()) return;
  if (!t.started) {
    t.started = true;
    t.Begin();
  }
  t.elapsed = t.duration;
  t.Apply(1.0f, true);
  if (t.onUpdate && t.Alive()) {
    auto fn = t.onUpdate;
    fn();
  }
  if (t.onComplete && t.Alive()) {
    auto fn = std::move(t.onComplete);
    fn();
  }
}

int TweenSystem::Kill(const Object& target, bool complete) {
  int count = 0;
  ++m_Updating;
  const std::size_t n = m_Tweens.size();  // tweens made by the completions are not this kill's
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> t = m_Tweens[i];
    if (t->done || !t->hasTarget || t->target.Get() != &target) continue;
    Finish(*t, complete);
    ++count;
  }
  --m_Updating;
  if (m_Updating == 0) Compact();
  return count;
}

std::size_t TweenSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_Tweens.begin(), m_Tweens.end(), [](const auto& t) { return !t->done && t->Alive(); }));
}

void TweenSystem::Compact() {
  std::erase_if(m_Tweens, [](const std::shared_ptr<detail::TweenCore>& t) { return t->done; });
}

}  // namespace engine
