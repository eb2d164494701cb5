#pragma once
// The physics share of a world: obtained with world.System<PhysicsWorld>() (the first body or
// collider to go live creates it). The engine calls PhysicsStep once per physics tick, after every
// FixedUpdate of that tick. One step:
//   1. bodies and colliders whose transforms were moved by code go to their new poses;
//   2. the world advances by exactly the tick interval;
//   3. every moved body's transform takes the body's pose;
//   4. trigger and collision contacts that ended are sent (exit), then those that began (enter),
//      ordered by the colliders' creation, each to the components of both sides (and of the body's
//      object when a collider sits on a child of it). Only live components (active and enabled)
//      hear them. A contact also ends, at once, when one of its colliders leaves the world
//      (disabled, its object deactivated, destroyed). Contacts need a body on at least one side;
//      a solid contact needs a body that is not kinematic.
// A contact counts from the moment the narrow phase keeps a contact point for the pair: from a
// separation of about 2 cm on (a little more between large shapes), the same points the solver
// uses, so a resting contact stays one contact.

#include <cstdint>
#include <memory>

#include "engine/World.h"
#include "physics/Physics.h"

namespace engine {

class WheelCollider;

// Which colliders a cast may report.
struct QueryFilter {
  LayerMask mask = kDefaultRaycastLayers;
  // The body whose colliders are skipped (a vehicle probing the ground under itself).
  const Rigidbody* ignoreBody = nullptr;
  // Whether trigger colliders count; by default the world's switch decides.
  enum class Triggers { UseGlobal, Hit, Ignore } triggers = Triggers::UseGlobal;
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void PhysicsStep(float interval) override;

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               const QueryFilter& filter = {});
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                  float maxDistance, const QueryFilter& filter = {});

  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool on);
  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  void SyncTransforms();

  World& world() const { return m_World; }
  // How many bodies and colliders are in the physics world now (for tests and diagnostics).
  int bodyCount() const;
  int colliderCount() const;

  // Counts since the physics world was made (for tests and diagnostics).
  struct Stats {
    // Bodies already in the world that were taken out and put back with their shape built anew:
    // a collider came, went, was resized, moved on the body or switched its trigger flag, or the
    // body's kinematic switch flipped. A rebuild drops the body's contact points (the solver starts
    // them afresh); moving or turning the body's object by code is a teleport, never a rebuild.
    std::uint64_t bodyRebuilds = 0;
  };
  const Stats& stats() const;

  struct State;
  State& state() { return *m_State; }

 private:
  World& m_World;
  std::unique_ptr<State> m_State;
};

}  // namespace engine
