/*
 * Each Update eases the speed, probes the terrain and sets the body's velocity from what the
 * probes hit. Awake must store the designer's speed before OnEnable halves it, since OnEnable and
 * the smoothing both start from that copy. Any trigger or collision hides the smash effect, and a
 * collision with a ball then shows it again at the ball's place.
 */
#include "race/ZombieTruckController.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "physics/Rigidbody.h"
#include "race/BallonBlast.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"

void ZombieTruckController::Awake() { initialSpeed = speed; }

void ZombieTruckController::OnEnable() {
  stopMoving = false;
  speed = initialSpeed * 0.5f;
}

void ZombieTruckController::Update() {
  speed = engine::Mathf::SmoothDamp(speed, initialSpeed, smoothSpeedDampVelRef, kSpeedSmoothTime,
                                    engine::Time::deltaTime());
  Probe(kGroundProbe, kFrontProbe);

  engine::Rigidbody* body = rb.Get();
  if (stopMoving || !body) return;
  if (hitForward.IsTagged(TerrainTag::Cliff) || hitDown.IsTagged(TerrainTag::StairSlope)) {
    stopMoving = true;
    // stopMoving makes later ticks return early, so the velocity is cut just once: 8 becomes 2 and
    // stays out of this method's hands.
    body->SetVelocity(body->velocity() * 0.25f);
  } else if (hitDown.IsTagged(TerrainTag::Water) || hitDown.IsTagged(TerrainTag::Bridge)) {
    body->SetVelocity(transform().forward() * speed * 0.25f);
  } else if (hitDown.hit()) {
    // With nothing underneath no velocity is set, so the body keeps the one it has.
    body->SetVelocity(transform().forward() * speed);
  }
}

void ZombieTruckController::HideEffect() {
  if (engine::GameObject* effect = particleEffect.Get()) effect->SetActive(false);
}

void ZombieTruckController::OnTriggerEnter(engine::Collider& other) {
  HideEffect();
  if (other.CompareTag(TerrainTag::Ball)) {
    speed /= 2.0f;  // the smoothing brings it back
    if (BallonBlast* balloon = other.GetComponentInParent<BallonBlast>()) balloon->Blast();
  }
  CompleteLevelOnFinish(*this, other);
}

void ZombieTruckController::OnCollisionEnter(const engine::Collision& collision) {
  HideEffect();
  engine::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(TerrainTag::Ball)) return;
  if (engine::GameObject* effect = particleEffect.Get()) {
    effect->transform().SetPosition(other->transform().position());
    effect->SetActive(true);
  }
  world().Destroy(*other);
}
