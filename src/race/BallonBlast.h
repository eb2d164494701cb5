#pragma once
// A balloon obstacle on the track. The runner and the zombie truck burst it when they touch its
// collider tagged "Ball": every Blast spawns a fresh copy of the blast effect where the balloon
// stands (destroyed 2 s of game time later), plays the pop and hides the balloon's visible parts.
// It keeps no state; a second Blast does all of it again.

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {
class AudioSource;
}  // namespace engine

class BallonBlast : public engine::Component {
 public:
  // Designer data: the effect's recipe, the pop, and the parts hidden at the blast.
  engine::Template blastEffect;
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<engine::Ref<engine::GameObject>> meshes;

  static constexpr float kEffectSeconds = 2.0f;

  void Blast();
};
