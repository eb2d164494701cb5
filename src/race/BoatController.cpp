/*
 * Moves the boat according to the two probes taken at the start of each Update. Afloat, the
 * transform is moved directly and gravity is off; stopped without water below, SinkIntoPhysics
 * leaves the boat to the physics. The gravity flag left by one frame decides in the next whether
 * the hull is a trigger.
 */
#include "race/BoatController.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/TerrainTags.h"

void BoatController::Start() {
  ShapeMotion::Start();
  m_Collider = GetComponent<engine::CapsuleCollider>();
}

void BoatController::OnEnable() {
  // The body must be fetched before SinkIntoPhysics, which does nothing without one.
  FetchBody();
  stopMoving = false;
  emitWaterParticles = false;
  // Switched in where the last look below found no water: start as a heavy body under gravity.
  if (!hitDown.IsTagged(TerrainTag::Water)) SinkIntoPhysics();
}

void BoatController::SinkIntoPhysics() {
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetMass(kLandMass);
    body->SetUseGravity(true);
  }
}

void BoatController::Update() {
  Probe(kGroundProbe, kFrontProbe);

  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  // Afloat the hull passes through the water; on land it is solid.
  if (engine::CapsuleCollider* hull = m_Collider.Get()) hull->SetTrigger(!body->useGravity());
  if (engine::GameObject* bubbles = waterBubblesParticle.Get()) bubbles->SetActive(emitWaterParticles);

  const bool onWater = hitDown.IsTagged(TerrainTag::Water);
  if (stopMoving) {
    if (!onWater) {
      SinkIntoPhysics();
      return;
    }
    // Water is below again, so the boat can float in this same frame unless a stopper is ahead.
    stopMoving = false;
  }
  if (!onWater || hitForward.IsTagged(TerrainTag::BoatStopper)) {
    stopMoving = true;
    // Over water with a stopper ahead, each frame clears stopMoving and sets it again here, so the
    // boat is held without SinkIntoPhysics being called.
    body->SetVelocity(engine::Vec3::zero);
    return;
  }

  emitWaterParticles = true;
  body->SetMass(kFloatMass);
  body->SetUseGravity(false);
  engine::Transform& t = transform();
  const engine::Vector3 p = t.position();
  const float waterLevel = hitDown.collider->transform().position().y;
  t.SetPosition({p.x, waterLevel + kRideHeight, p.z + speed});
}
