/*
 * Drives the body along its nose according to the terrain the probes find. FixedUpdate limits the
 * pitch, probes, levels the nose or presses the car down, and then sets the velocity; Update
 * handles only the drag. Both share stopMoving, which cuts the drive but not the pitch limit or
 * the down force.
 */
#include "race/CarController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"

void CarController::Awake() {
  // Read before Update can raise the drag, since this value is what gets restored later.
  if (engine::Rigidbody* body = FetchBody()) m_lastRbDrag = body->drag();
}

void CarController::OnEnable() {
  stopMoving = false;
  engine::Rigidbody* body = FetchBody();
  if (!body) return;
  // The car may have been switched out while stopped, with its drag still raised.
  body->SetDrag(m_lastRbDrag);
  RestoreVelocity();
}

void CarController::OnDisable() { StoreVelocity(); }

void CarController::PreventCarFromRollOver() {
  engine::Transform& t = transform();
  engine::Vector3 euler = t.localEulerAngles();
  euler.x = ClampAngle(euler.x, minAngleX, maxAngleX);
  t.SetLocalEulerAngles(euler);
}

void CarController::FixedUpdate() {
  PreventCarFromRollOver();
  Probe(kGroundProbe, kFrontProbe);

  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  engine::Transform& t = transform();
  const float dt = engine::Time::deltaTime();
  if (!hitDown.hit()) {
    // Airborne: ease the nose back to level.
    const engine::Vector3 euler = t.localEulerAngles();
    // The zero-width arc gives 0 or 360, whichever is nearer: from 350 the nose turns 10 degrees
    // to 360, not 350 degrees back.
    const engine::Vector3 level{ClampAngle(euler.x, 0.0f, 0.0f), euler.y, euler.z};
    t.SetLocalEulerAngles(engine::Mathf::SmoothDamp(euler, level, rotVelRef, kLevelSmoothTime, dt));
  } else {
    body->AddForce(engine::Vector3{0.0f, -1.0f, 0.0f} * downForce * dt, engine::ForceMode::Force);
  }

  if (stopMoving) return;
  if (hitForward.IsTagged(TerrainTag::Cliff) || hitDown.IsTagged(TerrainTag::StairSlope)) {
    stopMoving = true;
    // Happens once per stop, as the check above returns while stopMoving is set: a velocity of 20
    // drops to 5.
    body->SetVelocity(body->velocity() * 0.25f);
  } else if (hitDown.IsTagged(TerrainTag::Water) || hitDown.IsTagged(TerrainTag::Bridge)) {
    body->SetVelocity(t.forward() * speed / 10.0f);
  } else if (hitDown.hit()) {
    // With nothing below, no branch applies and the velocity is left to the physics.
    body->SetVelocity(t.forward() * speed);
  }
}

void CarController::Update() {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  // Standing still, it brakes harder the longer it stands.
  body->SetDrag(stopMoving ? body->drag() + engine::Time::deltaTime() : m_lastRbDrag);
}

void CarController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(TerrainTag::Cliff)) stopMoving = true;
  CompleteLevelOnFinish(*this, other);
}

void CarController::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(TerrainTag::Cliff)) stopMoving = false;
}
