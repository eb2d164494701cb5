#pragma once
// A wheeled vehicle (the jeep, and whichever other ground vehicle the scene gives it). Each
// physics tick it keeps its nose within ±60°, pulls itself onto the ground (or levels its nose in
// the air), and drives along its forward direction: a tenth of its speed on "Water" or "Bridge",
// full speed elsewhere. "StairSlope" underneath or a "Cliff" ahead stops it (it keeps a quarter of
// its velocity) until it is switched in again or leaves a "Cliff" trigger volume; while stopped
// its drag grows by the elapsed time every frame. It keeps its velocity across being switched out.

#include "engine/Math.h"
#include "race/ClampAngle.h"
#include "race/ShapeMotion.h"

class CarController : public ShapeMotion {
 public:
  // The body's drag when created; restored whenever the car moves.
  float m_lastRbDrag = 0.0f;
  // Smoothing state of the nose levelling in the air.
  engine::Vector3 rotVelRef{0.0f};
  float downForce = 5.0f;
  float maxAngleX = 60.0f;
  float minAngleX = -60.0f;

  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 1.2f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  static constexpr float kLevelSmoothTime = 0.5f;

  static float ClampAngle(float current, float min, float max) { return ::ClampAngle(current, min, max); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void PreventCarFromRollOver();
};
