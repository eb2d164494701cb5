#pragma once
// The boat: floats 0.3 above the origin of the water object below it and is pushed `speed` units
// along the world's forward axis every frame (so its pace follows the frame rate; the player's
// controller sets 60 frames per second). Off the water, or with a "BoatStopper" ahead, it stops:
// from the next frame it is heavy (mass 1000), under gravity and solid, until water is found below
// it again. It ignores the pause flag and has no finish handling.

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "race/ShapeProbes.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class Rigidbody;
}  // namespace engine

class BoatController : public engine::Component {
 public:
  // Designer data.
  float speed = 0.0f;  // world units per frame
  engine::LayerMask IgnoreMe = 0;
  // Bubble trail, shown while the boat floats.
  engine::Ref<engine::GameObject> waterBubblesParticle;

  engine::Ref<engine::Rigidbody> rb;                // when first active, or enabled if empty
  engine::Ref<engine::CapsuleCollider> m_Collider;  // when first active
  ProbeHit hitDown;
  ProbeHit hitForward;
  std::string water{"Water"};
  std::string boatStopper{"BoatStopper"};
  // Not on open water.
  bool stopMoving = false;
  bool emitWaterParticles = false;

  static constexpr ProbeSpec kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.7f, 2.0f};
  static constexpr ProbeSpec kFrontProbe{{0.0f, 3.0f, -0.5f}, 0.0f, 1.9f};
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
