/*
 * Moves the tank from its frame tick: limit the nose angle, probe, then either latch a stop or set
 * the forward velocity. While latched the tick still levels and probes but writes no velocity, and
 * OnEnable releases it. Collisions with obstacles and buckets are handled apart from the driving.
 */
#include "race/TankController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "physics/Rigidbody.h"
#include "race/BreakableItem.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"

void TankController::OnEnable() { stopMoving = false; }

void TankController::PreventCarFromRollOver() {
  engine::Transform& t = transform();
  engine::Vector3 euler = t.localEulerAngles();
  euler.x = ClampAngle(euler.x, -maxAngleX, maxAngleX);
  t.SetLocalEulerAngles(euler);
}

void TankController::Update() {
  // Runs first so that the probes and the drive direction use the limited angle.
  PreventCarFromRollOver();
  Probe(kGroundProbe, kFrontProbe);
  if (engine::GameObject* ground = hitDown.gameObject()) engine::Log::Debug(ground->name());

  if (stopMoving) return;
  if (hitForward.IsTagged(TerrainTag::Cliff) || hitDown.IsTagged(TerrainTag::StairSlope)) {
    stopMoving = true;  // the velocity decays under physics
    return;
  }
  // With no ground below nothing is written, since setting the velocity would replace the falling
  // part that physics has built up.
  if (hitDown.hit()) {
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(transform().forward() * speed);
  }
}

void TankController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(TerrainTag::Obstacle)) {
    if (BreakableItem* item = other->GetComponent<BreakableItem>()) item->Break();
    world().Destroy(*other, kObstacleLingerSeconds);
  } else if (other->CompareTag(TerrainTag::Bucket)) {
    if (engine::GameObject* paint = PaintEffect.Get()) {
      // The position is read before the bucket is destroyed, and the effect is placed before it is
      // shown.
      paint->transform().SetPosition(other->transform().position());
      paint->SetActive(true);
    }
    world().Destroy(*other);
  }
}

void TankController::OnTriggerEnter(engine::Collider& other) { CompleteLevelOnFinish(*this, other); }
