#include "race/TankController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "physics/Rigidbody.h"
#include "race/BreakableItem.h"
#include "race/PlayerFinish.h"

void TankController::Start() { rb = GetComponent<engine::Rigidbody>(); }

void TankController::OnEnable() { stopMoving = false; }

void TankController::PreventCarFromRollOver() {
  engine::Transform& t = transform();
  engine::Vector3 euler = t.localEulerAngles();
  euler.x = ClampAngle(euler.x, -maxAngleX, maxAngleX);
  t.SetLocalEulerAngles(euler);
}

void TankController::Update() {
  PreventCarFromRollOver();
  engine::Transform& t = transform();
  hitDown = CastDown(t, kGroundProbe, IgnoreMe);
  hitForward = CastForward(t, kFrontProbe, IgnoreMe);
  if (engine::GameObject* ground = hitDown.gameObject()) engine::Log::Info(ground->name());

  if (stopMoving) return;
  if (hitForward.IsTagged(cliff) || hitDown.IsTagged(slope)) {
    stopMoving = true;  // the velocity decays under physics
    return;
  }
  if (hitDown.hit()) {
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(t.forward() * speed);
  }
}

void TankController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(obstacle)) {
    if (BreakableItem* item = other->GetComponent<BreakableItem>()) item->Break();
    world().Destroy(*other, kObstacleLingerSeconds);
  } else if (other->CompareTag(bucket)) {
    if (engine::GameObject* paint = PaintEffect.Get()) {
      paint->transform().SetPosition(other->transform().position());
      paint->SetActive(true);
    }
    world().Destroy(*other);
  }
}

void TankController::OnTriggerEnter(engine::Collider& other) { CompleteLevelOnFinish(*this, other); }
