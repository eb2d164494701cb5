#pragma once
// The glider suit: sinks slowly forward from a height and skims just above the ground. Every frame
// tick it probes and sets its body's velocity by its height above ground; it ignores the pause
// flag. The player's glider entering the finish completes the level.

#include "race/ShapeMotion.h"

class GliderController : public ShapeMotion {
 public:
  // Designer data: the glider sinks at speed / ySpeedFactor.
  float ySpeedFactor = 4.0f;

  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 50.0f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 1.0f};
  // Below this height it skims; above the upper one it glides down; in between it keeps going.
  static constexpr float kSkimHeight = 0.5f;
  static constexpr float kGlideHeight = 2.5f;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
