/*
 * Steers the glider by setting its body's whole velocity from two probes, one down and one ahead.
 */
#include "race/GliderController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"

void GliderController::Update() {
  Probe(kGroundProbe, kFrontProbe);
  if (engine::GameObject* ground = hitDown.gameObject()) engine::Log::Debug(ground->name());

  engine::Rigidbody* body = rb.Get();
  // The cliff test comes before the height rules, so neither of them applies there.
  if (!body || hitForward.IsTagged(TerrainTag::Cliff)) return;  // against a cliff it keeps its velocity

  engine::Transform& t = transform();
  const float height = hitDown.hit() ? HeightAbove(t, hitDown) : 0.0f;
  if (hitDown.hit() && height < kSkimHeight) {
    // With speed 12 it skims forward at 5; gliding at the default ySpeedFactor of 4, it moves
    // forward at 12 and sinks at 3.
    body->SetVelocity(t.forward() * speed / 2.4f);
  } else if (!hitDown.hit() || height > kGlideHeight) {
    body->SetVelocity(t.forward() * speed - t.up() * (speed / ySpeedFactor));
  }
}

void GliderController::OnTriggerEnter(engine::Collider& other) { CompleteLevelOnFinish(*this, other); }
