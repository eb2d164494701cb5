/*
 * Supplies the motion controllers with their body, their two casts and the velocity kept across a
 * switch. StoreVelocity and RestoreVelocity do nothing while rb is empty, so a controller that may
 * run them before Start calls FetchBody first.
 */
#include "race/ShapeMotion.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"

void ShapeMotion::Start() { rb = GetComponent<engine::Rigidbody>(); }

engine::Rigidbody* ShapeMotion::FetchBody() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  return rb.Get();
}

void ShapeMotion::Probe(const ProbeSettings& ground, const ProbeSettings& front) {
  engine::Transform& t = transform();
  hitDown = CastDown(t, ground, IgnoreMe);
  hitForward = CastForward(t, front, IgnoreMe);
}

void ShapeMotion::StoreVelocity() {
  if (engine::Rigidbody* body = rb.Get()) {
    storedVelocity = body->velocity();
    storedAngularVelocity = body->angularVelocity();
  }
}

void ShapeMotion::RestoreVelocity() {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  body->SetVelocity(storedVelocity);
  const engine::Vector3 spin = body->angularVelocity();
  // The test reads the body's present spin, not the stored one; its squared length must reach
  // 1e-10, a spin of about 0.00001.
  if (glm::dot(spin, spin) >= 1e-10f) body->SetAngularVelocity(storedAngularVelocity);
  body->WakeUp();
}
