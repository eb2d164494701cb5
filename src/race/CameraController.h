#pragma once
// The race camera. One lives in the game scene; PlayerController points its follow target at the
// player's active shape and clears it at the finish. The camera's own motion (following, the pull
// back at level end) builds on this class.

#include "core/BehaviourSingleton.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class CameraController : public Vorning::BehaviourSingleton<CameraController> {
 public:
  // The transform followed; none while the camera does not follow anything.
  engine::Ref<engine::Transform> m_Target;
};
