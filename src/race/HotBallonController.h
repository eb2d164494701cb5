#pragma once
// The hot-air balloon: climbs until it is 12 to 13 units above the ground, rises straight up along
// walls tagged "Cliff", and flies level above that (or over a gap too deep to see the ground).
// Every frame tick it probes and sets its body's velocity; it ignores the pause flag. The player's
// balloon entering the finish completes the level.

#include "race/ShapeMotion.h"

class HotBallonController : public ShapeMotion {
 public:
  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 150.0f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 1.5f, 3.0f};
  // Below the lower height it climbs; above the upper one it flies level; in between it keeps on.
  static constexpr float kClimbHeight = 12.0f;
  static constexpr float kCruiseHeight = 13.0f;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
