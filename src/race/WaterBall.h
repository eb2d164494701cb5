#pragma once
// A ball floating on the water that racers push along. Each time a racer (an object with a
// PlayerController or an AIController on itself or a parent) collides with it, the ball gets one
// impulse of `force` along its own forward axis, whichever way the racer came from. Contacts
// arrive after the physics step that found them; the impulse changes the ball's velocity at once.

#include "core/BehaviourComponent.h"
#include "physics/Rigidbody.h"

class WaterBall : public Vorning::BehaviourComponent<engine::Rigidbody> {
 public:
  float force = 20.0f;

  void OnCollisionEnter(const engine::Collision& collision) override;
};
