#pragma once
// The zombie truck. Every frame tick it eases its speed back towards the designer's speed and
// drives along its forward direction: a quarter of its speed on "Water" or "Bridge", full speed
// elsewhere. "StairSlope" underneath or a "Cliff" ahead stops it (it keeps a quarter of its
// velocity) until it is switched in again, when it restarts at half speed. It bursts balloons:
// a "Ball" halves its speed and pops the balloon; balls it collides with are smashed.

#include "engine/Object.h"
#include "race/ShapeMotion.h"

namespace engine {
class GameObject;
}  // namespace engine

class ZombieTruckController : public ShapeMotion {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> particleEffect;

  // The designer's speed, captured when created; `speed` eases back to it.
  float initialSpeed = 0.0f;
  float smoothSpeedDampVelRef = 0.0f;

  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 1.2f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  static constexpr float kSpeedSmoothTime = 0.5f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void HideEffect();
};
