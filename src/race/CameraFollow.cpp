/*
 * Eases the camera towards the target plus a world-axis offset and then turns it to the target;
 * isFollowing pauses both.
 */
#include "race/CameraFollow.h"

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Time.h"

namespace {
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<CameraFollow>({{"IsFollowing", &CameraFollow::IsFollowing}});
}  // namespace

void CameraFollow::IsFollowing(bool val) { isFollowing = val; }

void CameraFollow::Start() { engine::Time::SetTargetFrameRate(60); }

void CameraFollow::LateUpdate() {
  if (!isFollowing) return;
  engine::Transform* followed = target.Get();
  if (!followed) {
    engine::Log::Warning("Target is not assigned for camera follow.");
    return;
  }
  engine::Transform& self = transform();
  const engine::Vector3 aim = followed->position();
  // Speed 5 and a 0.02 s frame cover a tenth of the way; from 0.2 s on, the camera arrives at
  // once.
  const float f = engine::Mathf::Clamp01(smoothSpeed * engine::Time::deltaTime());
  self.SetPosition(engine::Mathf::Lerp(self.position(), aim + offset, f));
  // Turned after the move, so the view direction fits the new position.
  self.LookAt(aim, engine::Vec3::up);
}
