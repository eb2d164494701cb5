#pragma once
// The army tank. Every frame tick it keeps its nose within ±maxAngleX and drives along its forward
// direction at full speed on any ground, water and bridges included. "StairSlope" underneath or a
// "Cliff" ahead stops it: its velocity is left to decay under physics (it coasts) until it is
// switched in again. It breaks obstacles it runs into (destroyed 3 s of game time later) and
// splashes buckets (destroyed at once, the paint effect shown where they stood).

#include "engine/Object.h"
#include "race/ClampAngle.h"
#include "race/ShapeMotion.h"

namespace engine {
class GameObject;
}  // namespace engine

class TankController : public ShapeMotion {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> PaintEffect;
  float maxAngleX = 60.0f;

  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 1.2f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  static constexpr float kObstacleLingerSeconds = 3.0f;

  static float ClampAngle(float current, float min, float max) { return ::ClampAngle(current, min, max); }

  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void PreventCarFromRollOver();
};
