/*
 * Follows the target in height and along z by smoothing towards its position minus offsets
 * measured once. Awake measures them when a target is set; otherwise the first follow step that
 * finds one does, which is why each follow path checks m_OffsetsMeasured. The level-complete
 * handler tweens the same z that LateUpdate writes, so the pull-back needs the target to be
 * cleared by then.
 */
#include "race/CameraController.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "tween/Tween.h"

namespace {

[[maybe_unused]] const bool kOperations = engine::Operations::Define<CameraController>({
    {"OnLevelComplete", &CameraController::OnLevelComplete},
    {"LerpFollow", &CameraController::LerpFollow},
    {"SimpleFollow", &CameraController::SimpleFollow},
});

constexpr float kZoomOutSeconds = 1.5f;

}  // namespace

void CameraController::Awake() {
  BehaviourSingleton::Awake();
  if (engine::Transform* target = m_Target.Get()) {
    MeasureOffsets(*target);
  } else {
    // Without a target the offsets would put the camera inside the first shape it follows;
    // measure them from that shape instead, the first time the follow sees one.
    engine::Log::Warning(
        "CameraController '" + gameObject().name() +
        "': no target at creation; the offsets are measured from the first target followed.");
  }
}

void CameraController::MeasureOffsets(const engine::Transform& target) {
  const engine::Vector3 self = transform().position();
  const engine::Vector3 aim = target.position();
  // A target at z 10 with the camera at z 4 gives 6; when the target reaches 50, the camera is
  // wanted at 44.
  m_ZOffSet = aim.z - self.z;
  m_YOffSet = aim.y - self.y;
  m_OffsetsMeasured = true;
}

void CameraController::OnEnable() {
  if (auto* channel = m_OnLevelComplete.Get()) {
    channel->OnEventRaised += Vorning::Handler<>(this, &CameraController::OnLevelComplete);
  }
}

void CameraController::OnDisable() {
  if (auto* channel = m_OnLevelComplete.Get()) {
    // Mirrors OnEnable, so a disabled camera does not react and enabling it again does not add a
    // second handler.
    channel->OnEventRaised -= Vorning::Handler<>(this, &CameraController::OnLevelComplete);
  }
}

void CameraController::LateUpdate() {
  engine::Transform* target = m_Target.Get();
  if (!target) return;
  if (!m_OffsetsMeasured) MeasureOffsets(*target);

  engine::Transform& self = transform();
  const engine::Vector3 camera = self.position();
  const engine::Vector3 aim = target->position();
  targetZ = aim.z - m_ZOffSet;
  targetY = aim.y - m_YOffSet;

  // The z target stays within one unit of the camera, so a far target is closed in on gradually.
  zDifference = targetZ - camera.z;
  zDeadzone = 1.0f;
  // With the camera at z 0 and the goal at 5, the smoothing is given 1; a goal at 0.4 is passed on
  // unchanged.
  if (std::abs(targetZ - camera.z) > zDeadzone) {
    targetZ = zDifference >= 0.0f ? camera.z + zDeadzone : camera.z - zDeadzone;
  }

  const float dt = engine::Time::deltaTime();
  // Height has no such limit. Both calls carry their velocity over in the smoothRef fields, so
  // resetting those in mid-follow would make the movement jerk.
  const float y = engine::Mathf::SmoothDamp(camera.y, targetY, smoothRefY, ySmooth, dt);
  const float z = engine::Mathf::SmoothDamp(camera.z, targetZ, smoothRef, smooth, dt);
  self.SetPosition({camera.x, y, z});
}

void CameraController::OnLevelComplete() {
  engine::Transform& self = transform();
  // The end point is taken from the z at the time of the call, so a repeated call pulls back
  // further from wherever the camera is.
  engine::DOMoveZ(self, self.position().z - m_ZZoomOutDis, kZoomOutSeconds).SetEase(engine::Ease::Linear);
}

// Works out the unsmoothed goal for LerpFollow and SimpleFollow. On false, targetPos still holds
// its old value and must not be used.
bool CameraController::UpdateTargetPos() {
  engine::Transform* target = m_Target.Get();
  if (!target) return false;
  if (!m_OffsetsMeasured) MeasureOffsets(*target);
  const engine::Vector3 aim = target->position();
  targetPos = {transform().position().x, aim.y - m_YOffSet, aim.z - m_ZOffSet};
  return true;
}

void CameraController::LerpFollow() {
  if (!UpdateTargetPos()) return;
  engine::Transform& self = transform();
  // At followSpeed 20, a frame of 0.05 s or longer gives 1 and lands on the goal; the clamp
  // prevents overshoot.
  const float f = engine::Mathf::Clamp01(followSpeed * engine::Time::deltaTime());
  self.SetPosition(engine::Mathf::Lerp(self.position(), targetPos, f));
}

void CameraController::SimpleFollow() {
  if (!UpdateTargetPos()) return;
  engine::Transform& self = transform();
  self.SetPosition(
      engine::Mathf::MoveTowards(self.position(), targetPos, followSpeed * engine::Time::deltaTime()));
}
