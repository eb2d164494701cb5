#pragma once
// The boat: floats 0.3 above the origin of the water object below it and is pushed `speed` units
// along the world's forward axis every frame (so its pace follows the frame rate; the player's
// controller sets 60 frames per second). Off the water, or with a "BoatStopper" ahead, it stops:
// from the next frame it is heavy (mass 1000), under gravity and solid, until water is found below
// it again (`stopMoving` says it is not on open water). It ignores the pause flag and has no
// finish handling.

#include "engine/Object.h"
#include "race/ShapeMotion.h"

namespace engine {
class CapsuleCollider;
class GameObject;
}  // namespace engine

class BoatController : public ShapeMotion {
 public:
  // Designer data: the bubble trail, shown while the boat floats.
  engine::Ref<engine::GameObject> waterBubblesParticle;

  engine::Ref<engine::CapsuleCollider> m_Collider;  // when first active
  bool emitWaterParticles = false;

  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.7f, 2.0f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 3.0f, -0.5f}, 0.0f, 1.9f};
  // Riding height above the water object's origin; the mass on land and afloat.
  static constexpr float kRideHeight = 0.3f;
  static constexpr float kLandMass = 1000.0f;
  static constexpr float kFloatMass = 1.0f;

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SinkIntoPhysics();
};
