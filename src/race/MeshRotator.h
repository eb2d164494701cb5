#pragma once
// Spins its object: every frame tick it turns about rotationDir, in the object's own axes, by
// rotationSpeed degrees per second of game time (the time scale slows it). Windmill blades, fans,
// signs.

#include "engine/Component.h"
#include "engine/Math.h"

class MeshRotator : public engine::Component {
 public:
  // Designer data: degrees per second, and the axis in the object's own space (need not be
  // normalised; a zero axis leaves the object still).
  float rotationSpeed = 30.0f;
  engine::Vector3 rotationDir{0.0f, 0.0f, 1.0f};

  void Update() override;
};
