#pragma once
// A simple follow camera for scenes that do not use the race camera: after every frame tick it
// moves a fraction of the way towards the target's position plus an offset and looks at the
// target. The fraction is clamp(smoothSpeed * frame time, 0, 1), on game time.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class CameraFollow : public engine::Component {
 public:
  // Designer data.
  bool isFollowing = true;
  engine::Ref<engine::Transform> target;
  float smoothSpeed = 5.0f;
  engine::Vector3 offset{0.0f, 3.0f, -10.0f};

  // For designer-wired response lists.
  void IsFollowing(bool val);

  // Asks for 60 frames per second.
  void Start() override;
  // Warns "Target is not assigned for camera follow." on every frame without a target.
  void LateUpdate() override;
};
