/*
 * Forwards the static physics calls to the PhysicsWorld of the current world, and answers the
 * convenience queries on hits and collisions. Each call finds its target through CurrentPhysics,
 * which remembers the last world and physics pair to save the lookup. Casts and getters never
 * create a physics world: without one, casts miss and getters return defaults. The setters do
 * create it, as the value needs a place to live.
 */
#include "physics/Physics.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/Collider.h"
#include "physics/PhysicsInternal.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace engine {

namespace {

// The physics of the world that asked last; the physics world forgets itself here as it goes.
struct LastAsked {
  const World* world = nullptr;
  PhysicsWorld* physics = nullptr;
};
LastAsked g_LastAsked;

// The current world's physics, created on first use only where a setting needs it.
PhysicsWorld* CurrentPhysics(bool create) {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  // The cached pair counts only for the same world pointer, so switching worlds leads to a new
  // lookup. A failed lookup is not stored, so a physics world created later is still found.
  if (g_LastAsked.world == w && g_LastAsked.physics) return g_LastAsked.physics;
  PhysicsWorld* p = create ? &w->System<PhysicsWorld>() : w->FindSystem<PhysicsWorld>();
  if (p) g_LastAsked = {w, p};
  return p;
}

}  // namespace

void ForgetPhysics(const PhysicsWorld& physics) {
  // Without this the cache would keep a dangling pointer, and a new world allocated at the old
  // address would match it. Comparing the physics pointer leaves the entry alone when a different
  // world's physics goes.
  if (g_LastAsked.physics == &physics) g_LastAsked = {};
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
  return &collider->transform();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// Prefers the body's object, unlike RaycastHit::gameObject(), which names the collider's own
// object.
GameObject* Collision::gameObject() const {
  if (rigidbody) return &rigidbody->gameObject();
  return collider ? &collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? &go->transform() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
  PhysicsWorld* p = CurrentPhysics(false);
  if (!p) return false;
  QueryFilter filter;
  filter.mask = mask;
  return p->Raycast(origin, direction, hit, maxDistance, filter);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask) {
  PhysicsWorld* p = CurrentPhysics(false);
  if (!p) return false;
  QueryFilter filter;
  filter.mask = mask;
  return p->SphereCast(origin, radius, direction, hit, maxDistance, filter);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* p = CurrentPhysics(false);
  return p ? p->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool on) {
  // With no current world there is nothing to store the setting in, and the call does nothing.
  if (PhysicsWorld* p = CurrentPhysics(true)) p->SetQueriesHitTriggers(on);
}

Vector3 Physics::gravity() {
  PhysicsWorld* p = CurrentPhysics(false);
  return p ? p->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* p = CurrentPhysics(true)) p->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* p = CurrentPhysics(false)) p->SyncTransforms();
}

}  // namespace engine
