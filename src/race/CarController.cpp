#include "race/CarController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"
#include "race/PlayerFinish.h"

void CarController::Awake() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rb.Get()) m_lastRbDrag = body->drag();
}

void CarController::Start() { rb = GetComponent<engine::Rigidbody>(); }

void CarController::OnEnable() {
  stopMoving = false;
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  body->SetDrag(m_lastRbDrag);
  body->SetVelocity(storedVelocity);
  const engine::Vector3 spin = body->angularVelocity();
  if (glm::dot(spin, spin) >= 1e-10f) body->SetAngularVelocity(storedAngularVelocity);
  body->WakeUp();
}

void CarController::OnDisable() {
  if (engine::Rigidbody* body = rb.Get()) {
    storedVelocity = body->velocity();
    storedAngularVelocity = body->angularVelocity();
  }
}

void CarController::PreventCarFromRollOver() {
  engine::Transform& t = transform();
  engine::Vector3 euler = t.localEulerAngles();
  euler.x = ClampAngle(euler.x, minAngleX, maxAngleX);
  t.SetLocalEulerAngles(euler);
}

void CarController::FixedUpdate() {
  PreventCarFromRollOver();
  engine::Transform& t = transform();
  hitDown = CastDown(t, kGroundProbe, IgnoreMe);
  hitForward = CastForward(t, kFrontProbe, IgnoreMe);

  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  const float dt = engine::Time::deltaTime();
  if (!hitDown.hit()) {
    // Airborne: ease the nose back to level.
    const engine::Vector3 euler = t.localEulerAngles();
    const engine::Vector3 level{ClampAngle(euler.x, 0.0f, 0.0f), euler.y, euler.z};
    t.SetLocalEulerAngles(engine::Mathf::SmoothDamp(euler, level, rotVelRef, kLevelSmoothTime, dt));
  } else {
    body->AddForce(engine::Vector3{0.0f, -1.0f, 0.0f} * downForce * dt, engine::ForceMode::Force);
  }

  if (stopMoving) return;
  if (hitForward.IsTagged(cliff) || hitDown.IsTagged(slope)) {
    stopMoving = true;
    body->SetVelocity(body->velocity() * 0.25f);
  } else if (hitDown.IsTagged(water) || hitDown.IsTagged(bridge)) {
    body->SetVelocity(t.forward() * speed / 10.0f);
  } else if (hitDown.hit()) {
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
  if (other.gameObject().CompareTag(cliff)) stopMoving = true;
  CompleteLevelOnFinish(*this, other);
}

void CarController::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(cliff)) stopMoving = false;
}
