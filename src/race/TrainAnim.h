#pragma once
// The level crossing: its trigger volume spans the track where the rails cross it. When one of the
// player's shapes enters (a collider of a shape object whose parent, the racer, carries the
// PlayerController), the whistle and the train noise start; when the player's shape has left
// again, both stop. The AI racers' shapes never set it off.
//
// Contacts arrive after the physics step that found them. A shape with several colliders counts as
// inside while any of them is; a shape switched away inside the volume leaves it (the incoming one
// enters anew and starts the sounds again). Disabled, the crossing falls silent.

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

class TrainAnim : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::AudioSource> whistleSound;
  engine::Ref<engine::AudioSource> trainSound;

  // Whether a collider of the player's shapes is inside the volume now.
  bool playerInside() const { return !m_Inside.empty(); }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

 private:
  static bool IsPlayerShape(const engine::Collider& other);
  void SetSounds(bool on);
  std::vector<const engine::Collider*> m_Inside;
};
