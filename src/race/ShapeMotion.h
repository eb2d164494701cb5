#pragma once
// What every shape's motion controller shares: the designer's speed and ignore mask, the body it
// moves, the two probes of each tick and what they found, the stop flag, and the velocity kept
// across being switched out and back in. Each controller (runner, car, tank, zombie truck,
// glider, balloon, boat) adds only its own rules and probe sizes; the tags it reads are in
// race/TerrainTags.h.
//
// The base has no tick of its own: each controller moves in the tick it overrides (physics or
// frame), so the world only ticks what moves.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "race/ShapeProbes.h"

namespace engine {
class Rigidbody;
}  // namespace engine

class ShapeMotion : public engine::Component {
 public:
  // Designer data.
  float speed = 0.0f;  // world units per second (the boat's: per frame)
  engine::LayerMask IgnoreMe = 0;

  // The shape's body: fetched when first active (Start), and by the controllers that need it
  // earlier when still empty.
  engine::Ref<engine::Rigidbody> rb;
  // What the last tick's probes found; kept between ticks.
  ProbeHit hitDown;
  ProbeHit hitForward;
  // Stopped by the terrain (stairs, a cliff, dry land for the boat) until switched in again or
  // the controller's own rule lets it go; the glider and the balloon never stop.
  bool stopMoving = false;
  // The body's velocity when last switched out (the controllers that keep it).
  engine::Vector3 storedVelocity{0.0f};
  engine::Vector3 storedAngularVelocity{0.0f};

  void Start() override;

 protected:
  // The body, fetched first if still empty.
  engine::Rigidbody* FetchBody();
  // The ground probe along minus the shape's up vector, the front probe along its forward.
  void Probe(const ProbeSettings& ground, const ProbeSettings& front);
  // Switched out: remember the body's velocities. Switched in: give them back (the spin only
  // when the body still turns) and wake the body.
  void StoreVelocity();
  void RestoreVelocity();
};
