/*
 * Holds the camera near a fixed offset from the player, with a small lag left over from the frame
 * before.
 */
#include "race/CamFollow.h"

#include "engine/Time.h"

void CamFollow::Start() {
  if (engine::Transform* p = player.Get()) offset = transform().position() - p->position();
}

void CamFollow::Update() {
  engine::Transform* p = player.Get();
  if (!p) return;
  engine::Transform& self = transform();
  const engine::Vector3 desired = p->position() + offset;
  // Speed 0.125 and a 0.02 s frame give 0.0025, so almost no lag is kept.
  const float f = engine::Mathf::Clamp01(speed * engine::Time::deltaTime());
  self.SetPosition(desired + (self.position() - desired) * f);
}
