#pragma once
// The army tank. Every frame tick it keeps its nose within ±maxAngleX and drives along its forward
// direction at full speed on any ground, water and bridges included. "StairSlope" underneath or a
// "Cliff" ahead stops it: its velocity is left to decay under physics (it coasts) until it is
// switched in again. It breaks obstacles it runs into (destroyed 3 s of game time later) and
// splashes buckets (destroyed at once, the paint effect shown where they stood).

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "race/ClampAngle.h"
#include "race/ShapeProbes.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

class TankController : public engine::Component {
 public:
  // Designer data.
  float speed = 0.0f;  // world units per second
  engine::LayerMask IgnoreMe = 0;
  engine::Ref<engine::GameObject> PaintEffect;

  engine::Ref<engine::Rigidbody> rb;  // when first active
  ProbeHit hitDown;
  ProbeHit hitForward;
  bool stopMoving = false;
  std::string slope{"StairSlope"};
  std::string cliff{"Cliff"};
  std::string finish{"FinishA"};
  std::string obstacle{"Obstacle"};
  std::string bucket{"Bucket"};
  float maxAngleX = 60.0f;

  static constexpr ProbeSpec kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 1.2f};
  static constexpr ProbeSpec kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  static constexpr float kObstacleLingerSeconds = 3.0f;

  static float ClampAngle(float current, float min, float max) { return ::ClampAngle(current, min, max); }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void PreventCarFromRollOver();
};
