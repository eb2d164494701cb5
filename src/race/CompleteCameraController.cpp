/*
 * Moves the camera towards the player one axis at a time once following is switched on. The steps
 * run in the order x, y, z, each starting from the position the previous one wrote, and FollowXYZ
 * comes last, so it overrides them all.
 */
#include "race/CompleteCameraController.h"

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
[[maybe_unused]] const bool kOperations = engine::Operations::Define<CompleteCameraController>(
    {{"SetStartFollow", &CompleteCameraController::SetStartFollow}});
}  // namespace

void CompleteCameraController::Start() {
  if (engine::GameObject* p = player.Get()) {
    // LateUpdate adds this to the player's local position, so both places must use the same space.
    offset = transform().position() - p->transform().localPosition();
  }
}

void CompleteCameraController::LateUpdate() {
  if (!startFollow) return;
  engine::GameObject* p = player.Get();
  if (!p) {
    if (!m_WarnedNoPlayer) {
      engine::Log::Warning("CompleteCameraController '" + gameObject().name() + "': no player to follow.");
      m_WarnedNoPlayer = true;
    }
    return;
  }
  // With a player present the warning is armed again, so a later loss is also reported once.
  m_WarnedNoPlayer = false;

  engine::Transform& self = transform();
  const engine::Vector3 local = p->transform().localPosition();
  const float dt = engine::Time::deltaTime();
  using engine::Mathf::MoveTowards;

  if (FollowX) {
    engine::Vector3 pos = self.position();
    pos = MoveTowards(pos, {local.x + offset.x, pos.y, pos.z}, Xspeed * dt);
    // Applied after the step, so the limits win over the speed; with both left at 0, x is held at
    // 0.
    if (pos.x < Xmin) {
      pos.x = Xmin;
    } else if (pos.x > Xmax) {
      pos.x = Xmax;
    }
    self.SetPosition(pos);
  }
  if (FollowY) {
    const engine::Vector3 pos = self.position();
    self.SetPosition(MoveTowards(pos, {pos.x, local.y + offset.y, pos.z}, Yspeed * dt));
  }
  if (FollowZ) {
    const engine::Vector3 pos = self.position();
    self.SetPosition(MoveTowards(pos, {pos.x, pos.y, local.z + offset.z}, Zspeed * dt));
  }
  // Uses neither the offset, the speeds nor the x limits.
  if (FollowXYZ) self.SetPosition(p->transform().position());
}
