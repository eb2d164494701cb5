/*
 * Flies the balloon by choosing a velocity from the wall ahead first and the height below second.
 */
#include "race/HotBallonController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"

void HotBallonController::Update() {
  Probe(kGroundProbe, kFrontProbe);

  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  engine::Transform& t = transform();
  if (hitForward.IsTagged(TerrainTag::Cliff)) {
    // At speed 15 it rises at 10 with no forward part, until the front probe no longer meets the
    // cliff.
    body->SetVelocity(t.up() * speed / 1.5f);
    return;
  }
  const float height = hitDown.hit() ? HeightAbove(t, hitDown) : 0.0f;
  if (hitDown.hit() && height < kClimbHeight) {
    // The sum is not normalised: speed 15 gives 10 up and 10 forward.
    body->SetVelocity((t.up() + t.forward()) * speed / 1.5f);
  } else if (!hitDown.hit() || height > kCruiseHeight) {
    body->SetVelocity(t.forward() * speed);
  }
}

void HotBallonController::OnTriggerEnter(engine::Collider& other) { CompleteLevelOnFinish(*this, other); }
