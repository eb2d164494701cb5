#pragma once
// The glider suit: sinks slowly forward from a height and skims just above the ground. Every frame
// tick it probes and sets its body's velocity by its height above ground; it ignores the pause
// flag. The player's glider entering the finish completes the level.

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "race/ShapeProbes.h"

namespace engine {
class Rigidbody;
}  // namespace engine

class GliderController : public engine::Component {
 public:
  // Designer data.
  float speed = 0.0f;  // world units per second
  engine::LayerMask IgnoreMe = 0;
  // The glider sinks at speed / ySpeedFactor.
  float ySpeedFactor = 4.0f;

  engine::Ref<engine::Rigidbody> rb;  // fetched when first active
  ProbeHit hitDown;
  ProbeHit hitForward;
  std::string cliff{"Cliff"};
  std::string finish{"FinishA"};

  static constexpr ProbeSpec kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 50.0f};
  static constexpr ProbeSpec kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  // Below this height it skims; above the upper one it glides down; in between it keeps going.
  static constexpr float kSkimHeight = 0.5f;
  static constexpr float kGlideHeight = 2.5f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
