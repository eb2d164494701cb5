#pragma once
// The animation step of the frame (step 7): advances every active and enabled animator of the
// world by the frame's scaled delta time, in the order they were created. Animators register
// themselves when created; an animator created during the step plays from the next frame.

#include <cstddef>
#include <vector>

#include "engine/World.h"

namespace engine {

class Animator;

class AnimationSystem : public Subsystem {
 public:
  explicit AnimationSystem(World& world) : m_World(world) {}

  void AnimationUpdate() override;
  void Register(Animator& animator);
  // Animators that still exist.
  std::size_t AnimatorCount() const;

 private:
  World& m_World;
  std::vector<Ref<Animator>> m_Animators;
};

}  // namespace engine
