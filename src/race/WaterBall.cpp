/*
 * Pushes the ball's own rigidbody when a racer touches it, and does nothing for other objects, for
 * a collision without an object or when there is no body.
 */
#include "race/WaterBall.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Physics.h"
#include "race/AIController.h"
#include "race/PlayerController.h"

void WaterBall::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (!other->GetComponentInParent<PlayerController>() && !other->GetComponentInParent<AIController>())
    return;
  if (engine::Rigidbody* body = m_Component.Get()) {
    body->AddForce(transform().forward() * force, engine::ForceMode::Impulse);
  }
}
