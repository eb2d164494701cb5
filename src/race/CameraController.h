#pragma once
// The race camera. One lives in the game scene, on the camera object. It trails the player's
// active shape: the height and the distance behind the shape that it had in the scene are kept,
// height and distance are smoothed, the z target never runs more than one unit ahead of (or
// behind) the camera, and the sideways position is left alone. PlayerController points m_Target
// at the player's active shape after every completed switch and clears it at the finish; the
// level-complete channel then pulls the camera back along the track.
//
// Moments: the offsets are measured once, when the camera is created (Awake), from m_Target as the
// scene set it; the follow runs after every frame tick (LateUpdate) on the frame's game time; the
// pull-back is a tween on game time, 1.5 s long.

#include "core/BehaviourSingleton.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

// The designer's choice of follow. Stored only: the follow after every frame tick is always the
// smooth one (LerpFollow and SimpleFollow are kept for scenes or scripts that call them).
enum class CameraType : int { Smooth = 0, Lerp = 1, Simple = 2 };

class CameraController : public Vorning::BehaviourSingleton<CameraController> {
 public:
  // The transform followed; none while the camera does not follow anything. Must be set in the
  // scene before the camera is created (the offsets are measured from it).
  engine::Ref<engine::Transform> m_Target;

  // Designer data.
  float smooth = 20.0f;        // smoothing time of the follow along z, seconds
  float ySmooth = 1.0f;        // smoothing time of the follow in height, seconds
  float m_ZZoomOutDis = 3.0f;  // pull-back along z at level complete, world units
  engine::Ref<Vorning::VoidEventChannelSO> m_OnLevelComplete;
  float followSpeed = 20.0f;  // speed of LerpFollow and SimpleFollow
  CameraType cameraType = CameraType::Smooth;

  // Measured at creation: target minus camera, along z and in height.
  float m_ZOffSet = 0.0f;
  float m_YOffSet = 0.0f;
  // Velocity state of the two smoothings, kept across frames and target changes.
  float smoothRef = 0.0f;
  float smoothRefY = 0.0f;
  // Working values of the follow steps.
  float targetZ = 0.0f;
  float targetY = 0.0f;
  float zDifference = 0.0f;
  float zDeadzone = 1.0f;
  engine::Vector3 targetPos{0.0f};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // The level-complete handler: tweens the camera's z back by m_ZZoomOutDis over 1.5 s, linear.
  void OnLevelComplete();

  // Follow steps nothing calls by itself, both towards (camera x, target height, target z) with
  // the measured offsets, using this frame's delta time. LerpFollow covers the fraction
  // clamp(followSpeed * dt, 0, 1) of the way; SimpleFollow moves straight there by at most
  // followSpeed * dt units. Both do nothing without a live target.
  void LerpFollow();
  void SimpleFollow();

 private:
  void MeasureOffsets(const engine::Transform& target);
  bool UpdateTargetPos();
  bool m_OffsetsMeasured = false;
};
