/*
 * Keeps weak references to the animators and advances them once per frame, skipping those that are
 * disabled or going.
 */
#include "animation/AnimationSystem.h"

#include <algorithm>

#include "animation/Animator.h"

namespace engine {

void AnimationSystem::Register(Animator& animator) {
  for (const auto& a : m_Animators) {
    if (a.Get() == &animator) return;
  }
  m_Animators.emplace_back(animator);
}

void AnimationSystem::AnimationUpdate() {
  const float dt = m_World.time().frameDeltaTime;
  // The count is fixed before the loop: a callback in Advance may register an animator, which
  // waits for the next frame. Indexing stays valid when the vector grows.
  const std::size_t n = m_Animators.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = m_Animators[i].Get();
    if (!a || a->IsPendingDestroy() || !a->isActiveAndEnabled()) continue;
    a->Advance(dt);
  }
  // Dropped only after the loop, so no index shifts during it.
  std::erase_if(m_Animators, [](const Ref<Animator>& a) { return a.IsNone(); });
}

std::size_t AnimationSystem::AnimatorCount() const {
  return static_cast<std::size_t>(std::count_if(m_Animators.begin(), m_Animators.end(),
                                                [](const Ref<Animator>& a) { return !a.IsNone(); }));
}

}  // namespace engine
